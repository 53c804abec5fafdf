#!/usr/bin/env bash
# Checks an installed WrenMSG.
#   installed_test.sh --build DIR ...    installs the build DIR into a staging
#                                        tree (DESTDIR), moves the tree to
#                                        another folder and checks it there
#   installed_test.sh --prefix DIR ...   checks what is installed under DIR
#                                        (/usr after installing the package)
# with --probe FILE (tests/install/install_probe), --version V, --docs DIR
# (the source tree's docs, which only a build tree may use) and --plugin NAME
# (the plugin's file name; empty when the build has no plugin).
# The installed wrenmsg answers --version without a display; wcadmin builds a
# demo base and lists its conferences; the probe, copied beside the installed
# programs, finds the help files and the plugin inside the installed tree.
set -euo pipefail
build="" prefix="" probe="" version="" docs="" plugin=""
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2 ;;
    --prefix) prefix=$2 ;;
    --probe) probe=$2 ;;
    --version) version=$2 ;;
    --docs) docs=$2 ;;
    --plugin) plugin=$2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done

fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
placed_probe=""
cleanup() {
  [ -z "$placed_probe" ] || rm -f "$placed_probe"
  rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config WRENMSG_HOME=$work/home

if [ -n "$build" ]; then
  # A build tree finds the source tree's docs.
  [ "$("$probe" | head -n1)" = "$(cd "$docs" && pwd -P)" ] || fail "the build tree does not find $docs"
  DESTDIR=$work/stage cmake --install "$build" --prefix /usr >/dev/null
  # The staging tree moved into place: nothing may depend on the prefix.
  mv "$work/stage/usr" "$work/moved"
  prefix=$work/moved
fi
prefix=$(cd "$prefix" && pwd -P)
bin=$prefix/bin

for f in bin/wrenmsg bin/wcadmin share/applications/wrenmsg.desktop \
         share/metainfo/io.github.wrenmsg.WrenMSG.metainfo.xml share/icons/hicolor/scalable/apps/wrenmsg.svg \
         share/man/man1/wrenmsg.1.gz share/man/man1/wcadmin.1.gz \
         share/wrenmsg/help/index.html share/wrenmsg/help/contexts.map share/wrenmsg/MSGNew.html \
         share/wrenmsg/AutoCorrect.txt; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
if [ -n "$plugin" ]; then
  for f in bin/wstools-send share/man/man1/wstools-send.1.gz; do
    [ -f "$prefix/$f" ] || fail "$f is not installed"
  done
fi

out=$("$bin/wrenmsg" --version) || fail "wrenmsg --version failed"
grep -qF "$version" <<<"$out" || fail "wrenmsg --version says \"$out\", not $version"

"$bin/wcadmin" --base "$work/demo.wcdb" demo --seed 3 --conferences 5 --messages 40 >/dev/null \
  || fail "wcadmin demo failed"
confs=$("$bin/wcadmin" --base "$work/demo.wcdb" conf list) || fail "wcadmin conf list failed"
[ "$(grep -c . <<<"$confs")" -ge 5 ] || fail "wcadmin conf list shows too few conferences: $confs"

# The probe finds files the way the installed program does: from its own folder.
placed_probe=$bin/wrenmsg-install-probe
cp "$probe" "$placed_probe"
found=$("$placed_probe") || fail "the probe failed"
data=$(head -n1 <<<"$found")
[ "$data" = "$prefix/share/wrenmsg" ] || fail "the installed program finds its files in \"$data\", not $prefix/share/wrenmsg"
if [ -n "$plugin" ]; then
  at=""
  while read -r dir; do
    if [ -f "$dir/$plugin" ]; then at=$dir; break; fi
  done < <(tail -n +2 <<<"$found")
  case $at in
    "$prefix"/lib*/wrenmsg/plugins) ;;
    *) fail "the installed program does not find its plugin $plugin in $prefix (searched: $(tail -n +2 <<<"$found" | tr '\n' ' '))" ;;
  esac
fi

if [ -n "$build" ]; then
  # Without its own files the installed tree finds none: the build tree it
  # was installed from is neither searched nor named.
  builddir=$(cd "$build" && pwd -P)
  rm -rf "$prefix/share/wrenmsg"
  data=$("$placed_probe" | head -n1)
  [ -z "$data" ] || fail "the installed program, without its files, reads \"$data\""
  if [ -n "$plugin" ]; then
    find "$prefix" -path '*/wrenmsg/plugins/*' -name "$plugin" -delete
    if said=$("$bin/wstools-send" --show-plugin 2>&1); then
      fail "the installed wstools-send, without its plugin, took $said"
    fi
    if grep -qF "$builddir" <<<"$said"; then
      fail "the installed wstools-send names the build tree: $said"
    fi
  fi
fi
echo "installed tree at $prefix: programs run, help files${plugin:+ and plugin} found, the build tree never used"
