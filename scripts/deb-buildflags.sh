# Sourced by scripts/release.sh, scripts/bench.sh and tests/package.sh.
# deb_buildflags SOURCE-DIR sets deb_cxxflags and deb_ldflags to the flags Debian
# builds its own packages with, hardening included: stack protector, fortified
# functions, relro and immediate binding, and the source folder mapped to "."
# in what is compiled.
deb_buildflag() { # SOURCE-DIR NAME
    (cd "$1" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$2")
}
deb_buildflags() { # SOURCE-DIR
    # shellcheck disable=SC2034 # read by the script that sources this
    deb_cxxflags="$(deb_buildflag "$1" CPPFLAGS) $(deb_buildflag "$1" CXXFLAGS)"
    # shellcheck disable=SC2034
    deb_ldflags=$(deb_buildflag "$1" LDFLAGS)
}
