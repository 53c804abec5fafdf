#!/usr/bin/env bash
# Builds the Debian package build-package/wrenmsg_VERSION_amd64.deb and runs
# lintian on it (its errors fail the script).
#   bash scripts/package.sh
# The build uses Debian's hardening flags (dpkg-buildflags) and the /usr
# prefix; the package's dependencies come from dpkg-shlibdeps.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh dpkg-dev lintian
source scripts/hardening-flags.sh
export CFLAGS CXXFLAGS LDFLAGS
WREN_BUILD_TARGET=package bash scripts/build.sh build-package \
  -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release
deb=$(ls -t build-package/wrenmsg_*_amd64.deb | head -n1)
echo "Built $deb"
dpkg-deb --info "$deb" | sed -n '/Depends/p;/Recommends/p'
# Errors fail the script; warnings are shown.
lintian --fail-on error --info "$deb"
