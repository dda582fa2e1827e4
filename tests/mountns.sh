# Sourced by the tests that mount: sets mount_namespace to the command that runs
# another in a mount namespace of its own, whose mounts reach no other (as root
# unshare itself, otherwise through a user namespace), or leaves it empty where
# none can be made so: in a chroot whose root is not a mount point the mounts
# cannot be made private, and a user namespace is refused there.
mount_namespace=()
if [ "$(id -u)" -eq 0 ]; then
    mount_namespace_candidate=(unshare --mount --propagation private)
else
    mount_namespace_candidate=(unshare --map-root-user --mount --propagation private)
fi
if "${mount_namespace_candidate[@]}" true 2>/dev/null; then
    mount_namespace=("${mount_namespace_candidate[@]}")
fi
