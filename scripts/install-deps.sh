#!/usr/bin/env bash
# Installs the Debian packages WrenMSG needs to build, test and run, when
# missing, and any further packages named as arguments. librsvg2-bin renders
# the icon's PNG sizes; desktop-file-utils, appstream and man-db check the
# desktop entry, the AppStream data and the manual pages; crashmail and binkd
# are the FidoNet tosser and mailer the round-trip tests talk to.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libsqlite3-dev libsodium-dev libpq-dev postgresql
  libhunspell-dev hunspell-en-us hunspell-en-gb
  fonts-dejavu-core xvfb xauth xdg-utils poppler-utils
  librsvg2-bin desktop-file-utils appstream man-db
  crashmail binkd
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
