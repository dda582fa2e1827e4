# Sourced by scripts/release.sh and tests/package.sh. deb_buildflags SOURCE-DIR
# sets deb_cxxflags and deb_ldflags to the flags Debian builds its own packages
# with, hardening included: stack protector, fortified functions, relro and
# immediate binding, and the source folder mapped to "." in what is compiled.
deb_buildflags() {
    local get
    get() { (cd "$1" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$2"); }
    deb_cxxflags="$(get "$1" CPPFLAGS) $(get "$1" CXXFLAGS)"
    deb_ldflags=$(get "$1" LDFLAGS)
}
