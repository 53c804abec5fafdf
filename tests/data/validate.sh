#!/usr/bin/env bash
# Checks one shipped file with the tool its format has:
#   validate.sh desktop FILE    desktop-file-validate, no errors, warnings or hints
#   validate.sh metainfo FILE   appstreamcli validate (errors and warnings fail)
#   validate.sh man FILE        man --warnings renders it without a complaint
# A tool missing on a developer's machine skips the test (exit 77); in CI
# (CI=true), where scripts/install-deps.sh installs them, it fails.
set -uo pipefail
kind=$1 file=$2
case $kind in
  desktop) tool=desktop-file-validate ;;
  metainfo) tool=appstreamcli ;;
  man) tool=man ;;
  *) echo "unknown kind $kind" >&2; exit 2 ;;
esac
if ! command -v "$tool" >/dev/null 2>&1; then
  if [ "${CI:-}" = true ]; then
    echo "$tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
  echo "$tool is missing: skipped"
  exit 77
fi
case $kind in
  desktop)
    out=$(desktop-file-validate "$file" 2>&1); rc=$?
    [ -z "$out" ] || rc=1 ;;
  metainfo)
    out=$(appstreamcli validate --no-net --explain "$file" 2>&1); rc=$? ;;
  man)
    # Only the complaints are kept; the page itself goes nowhere.
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null); rc=$?
    [ -z "$out" ] || rc=1 ;;
esac
[ -n "$out" ] && echo "$out"
exit $rc
