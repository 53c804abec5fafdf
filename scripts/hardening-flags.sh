# Debian's build flags with every hardening feature (dpkg-buildflags: stack
# protector, fortified functions, read-only relocations bound at once), for
# a build whose binaries go into the package. Sourced by package.sh and by
# test.sh's package stage; sets CFLAGS, CXXFLAGS and LDFLAGS (not exported).
hardening_flags() {
  local cppflags
  cppflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)
  CFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CFLAGS) $cppflags"
  CXXFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS) $cppflags"
  LDFLAGS=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)
}
hardening_flags
