#!/usr/bin/env bash
# Installs a built wrenmsg package into a fresh minimal Debian 12 root and
# checks it there as a new user would. As root (it makes a chroot):
#   bash scripts/fresh-debian-check.sh build/wrenmsg_VERSION_amd64.deb
# The root comes from debootstrap --variant=minbase, from the archive apt
# uses on this machine, and nothing is added to it but what the package pulls
# in. It is made once and kept as a tarball in $WREN_CI_CACHE (default
# /var/cache/wrenmsg-ci) with the packages downloaded for it, so each run
# unpacks a clean root and downloads nothing it fetched before. In the root,
# as a new unprivileged user: `wcadmin demo` makes the default base,
# `wrenmsg --version` and `wcadmin --version` answer, `wrenmsg --check`
# starts WrenMSG on the demo base (on an Xvfb display of this machine, from
# xvfb-run) and finds its help and its plugin, `wrenmsg --register-mailto`
# then `xdg-open mailto:...` opens a new-message window, `apt-get purge`
# removes exactly the package's files and adds none, and removing what it
# pulled in leaves the root as it was (but for files systemd's and netbase's
# own scripts make).
set -euo pipefail
export LC_ALL=C  # one sort order for the file lists compared
cd "$(dirname "$0")/.."
[ $# -eq 1 ] || { echo "usage: $0 PACKAGE.deb" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "$0: run it as root (it makes a chroot)" >&2; exit 2; }
deb=$(realpath "$1")

# The whole check runs with an X display of its own; -ac lets the programs
# in the root use it without this machine's authority file.
if [ -z "${WREN_FRESH_DISPLAY:-}" ]; then
  bash scripts/install-deps.sh debootstrap x11-utils xvfb xauth
  exec env WREN_FRESH_DISPLAY=1 xvfb-run -a -s "-ac -screen 0 1280x1024x24" bash "$PWD/scripts/fresh-debian-check.sh" "$deb"
fi

start=$SECONDS
version=$(dpkg-deb -f "$deb" Version)
cache=${WREN_CI_CACHE:-/var/cache/wrenmsg-ci}
mkdir -p "$cache/archives"
# One run at a time on this machine: they share the cache.
exec 9>"$cache/lock"
flock 9

fail() { echo "FAIL: $*" >&2; exit 1; }

# The archive apt uses here for bookworm: the URIs of the first deb822 source
# serving that suite, else a one-line source, else Debian's own.
mirror=$(awk '
  /^URIs:/ { uris = $2 }
  /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == "bookworm") found = uris }
  /^$/ { if (found != "") { print found; exit } uris = "" }
  END { if (found != "") print found }' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n1)
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
  mirror=$(awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' /etc/apt/sources.list)
fi
mirror=${mirror:-http://deb.debian.org/debian}

tarball=$cache/bookworm-minbase.tar
if [ ! -f "$tarball" ]; then
  echo "Making the minimal Debian 12 root from $mirror (once; kept in $tarball)"
  made=$(mktemp -d "$cache/root.XXXXXX")
  debootstrap --variant=minbase --cache-dir="$cache/archives" bookworm "$made" "$mirror" >/dev/null
  tar --numeric-owner -C "$made" -cf "$tarball.new" .
  mv "$tarball.new" "$tarball"
  rm -rf --one-file-system "$made"
fi

root=$(mktemp -d /var/tmp/wrenmsg-fresh.XXXXXX)
desk=""
cleanup() {
  set +e
  [ -z "$desk" ] || kill -- -"$desk" 2>/dev/null
  for m in tmp/.X11-unix var/cache/apt/archives dev sys proc; do
    mountpoint -q "$root/$m" && umount -l "$root/$m"
  done
  # Only a root with nothing mounted in it is removed.
  if ! grep -q " $root/" /proc/mounts; then
    rm -rf --one-file-system "$root"
  else
    echo "left $root: something is still mounted in it" >&2
  fi
}
trap cleanup EXIT
trap "exit 1" INT TERM

tar --numeric-owner -C "$root" -xpf "$tarball"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
mkdir -p "$root/tmp/.X11-unix"
mount --bind -o ro /tmp/.X11-unix "$root/tmp/.X11-unix"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The same archive as this machine (with its updates and security suites).
if ls /etc/apt/sources.list.d/*.sources >/dev/null 2>&1; then
  cp /etc/apt/sources.list.d/*.sources "$root/etc/apt/sources.list.d/"
  rm -f "$root/etc/apt/sources.list"
fi
# Services are not started in the root.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
user=newcomer
in_root useradd --create-home --shell /bin/bash "$user"
ids="$(in_root id -u "$user"):$(in_root id -g "$user")"
as_user() {
  chroot --userspec="$ids" "$root" env -i HOME="/home/$user" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    USER="$user" DISPLAY="$DISPLAY" "$@"
}
# Every file of the root but the user's home and what apt and dpkg keep of
# their own work (lists, logs, caches, their databases).
files() {
  in_root find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path /run -o -path /var/tmp \
    -o -path /home -o -path /root -o -path /var/cache -o -path /var/log -o -path /var/lib/apt -o -path /var/lib/dpkg \) \
    -prune -o -print | sort
}

in_root apt-get update -qq
files >"$root/tmp/before.txt"
in_root dpkg-query -W -f='${Package}\n' | sort >"$root/tmp/packages-before.txt"

cp "$deb" "$root/tmp/"
in_root apt-get install -y -qq "/tmp/$(basename "$deb")" >"$root/tmp/install.log" 2>&1 \
  || { cat "$root/tmp/install.log" >&2; fail "apt-get install of $(basename "$deb") failed"; }
pulled=$(( $(in_root dpkg-query -W -f='${Package}\n' | wc -l) - $(wc -l <"$root/tmp/packages-before.txt") ))
echo "installed $(basename "$deb") into a fresh Debian 12 root: $pulled packages"

# A new user's first steps.
as_user wcadmin demo --messages 300 >/dev/null || fail "wcadmin demo failed for a new user"
[ -f "$root/home/$user/.local/share/wcsrv/default.wcdb" ] || fail "wcadmin demo made no default base"
out=$(as_user wrenmsg --version) || fail "wrenmsg --version failed"
[ "$out" = "WrenMSG $version" ] || fail "wrenmsg --version says \"$out\", not $version"
out=$(as_user wcadmin --version) || fail "wcadmin --version failed"
[ "$out" = "wcadmin $version" ] || fail "wcadmin --version says \"$out\", not $version"

out=$(as_user wrenmsg --check 2>"$root/tmp/check.err") \
  || { cat "$root/tmp/check.err" >&2; fail "wrenmsg --check: $out"; }
echo "$out" | sed 's/^/  /'
grep -q "^help pages: /usr/share/wrenmsg/help/" <<<"$out" || fail "the help pages are not found in /usr/share/wrenmsg"
grep -Eq "^plugin: /usr/lib/(.*/)?wrenmsg/plugins/" <<<"$out" || fail "the plugin is not found in /usr/lib"

out=$(as_user wrenmsg --register-mailto) || fail "wrenmsg --register-mailto failed: $out"
[ "$out" = "mailto: links open with /usr/share/applications/wrenmsg.desktop" ] \
  || fail "the registration says \"$out\""
[ ! -e "$root/home/$user/.local/share/applications/wrenmsg.desktop" ] || fail "the registration wrote a copy of the entry"
# xdg-open waits for the program it starts; it runs in a process group of
# its own, ended once the window was seen.
setsid chroot --userspec="$ids" "$root" env -i HOME="/home/$user" PATH=/usr/bin:/bin LANG=C.UTF-8 \
  USER="$user" DISPLAY="$DISPLAY" xdg-open mailto:x@y.example >"$root/tmp/open.log" 2>&1 &
desk=$!
seen=""
for _ in $(seq 60); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"New Message in Conference: '; then seen=1; break; fi
  kill -0 "$desk" 2>/dev/null || break
  sleep 0.5
done
[ -n "$seen" ] || { cat "$root/tmp/open.log" >&2; fail "xdg-open mailto:x@y.example opened no new-message window"; }
kill -- -"$desk" 2>/dev/null || true
wait "$desk" 2>/dev/null || true
desk=""
echo "  xdg-open mailto:x@y.example: a new-message window opened"

# The purge: what the package installed goes, down to its folders, and it
# adds nothing; a file it owned stays only when it was there before it came.
files >"$root/tmp/installed.txt"
in_root dpkg-query -L wrenmsg | sort -u >"$root/tmp/owned.txt"
in_root apt-get purge -y -qq wrenmsg >/dev/null 2>&1
files >"$root/tmp/purged.txt"
! in_root dpkg-query -W wrenmsg >/dev/null 2>&1 || fail "dpkg still knows wrenmsg after the purge"
added=$(comm -13 "$root/tmp/installed.txt" "$root/tmp/purged.txt")
[ -z "$added" ] || fail "the purge added files: $added"
# (A folder another installed package owns as well stays, as it should.)
strays=""
while read -r path; do
  [ -d "$root$path" ] && in_root dpkg-query -S "$path" >/dev/null 2>&1 && continue
  strays+=" $path"
done < <(comm -12 "$root/tmp/owned.txt" "$root/tmp/purged.txt" | comm -23 - "$root/tmp/before.txt")
[ -z "$strays" ] || fail "the purge left the package's files:$strays"
removed=$(comm -23 "$root/tmp/installed.txt" "$root/tmp/purged.txt" | comm -23 - "$root/tmp/owned.txt")
[ -z "$removed" ] || fail "the purge removed files the package did not own: $removed"

# Then what it pulled in can go again: apt removes every package it brought
# (by default apt also keeps what any package left suggests, such as perl),
# and only files the system's own set-up made stay (systemd's and netbase's
# scripts make these on installation and leave them on purpose).
in_root apt-get autoremove --purge -y -qq -o APT::AutoRemove::SuggestsImportant=false \
  -o APT::AutoRemove::RecommendsImportant=false >/dev/null 2>&1
files >"$root/tmp/after.txt"
in_root dpkg-query -W -f='${Package}\n' | sort >"$root/tmp/packages-after.txt"
diff -u "$root/tmp/packages-before.txt" "$root/tmp/packages-after.txt" >&2 \
  || fail "removing what the package pulled in left packages installed or removed some"
left=$(comm -13 "$root/tmp/before.txt" "$root/tmp/after.txt" |
  grep -vxE '/etc/(hosts|machine-id|mtab)|/var/lib/private|/var/lib/systemd/(coredump|pstore)' || true)
gone=$(comm -23 "$root/tmp/before.txt" "$root/tmp/after.txt")
[ -z "$left$gone" ] || fail "after removing what the package pulled in, files differ: ${left:+left: $left }${gone:+gone: $gone}"
echo "fresh Debian 12 check passed in $((SECONDS - start)) s"
