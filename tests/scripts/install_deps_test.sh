#!/usr/bin/env bash
# The README's commands start with scripts/install-deps.sh. On a fresh Debian
# machine as root there is no sudo: the script must call apt-get itself; as a
# user it must go through sudo. Commands are stand-ins that record their calls.
set -euo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

stub() {  # stub NAME BODY
  printf '#!/usr/bin/env bash\n%s\n' "$2" > "$work/bin/$1"
  chmod +x "$work/bin/$1"
}
mkdir -p "$work/bin"
stub dpkg-query 'exit 1'                                  # nothing is installed
stub apt-get 'echo "apt-get $*" >> "$LOG"'
stub grep 'exec /bin/grep "$@"'
# Only the stand-ins and the shell itself are on PATH: no sudo unless stubbed.
for tool in bash env cat; do ln -s "$(command -v $tool)" "$work/bin/$tool"; done

run_as() {  # run_as UID: runs the script with `id -u` answering UID
  stub id "echo $1"
  : > "$work/log"
  LOG="$work/log" PATH="$work/bin" bash "$script" > /dev/null
}

fail() { echo "FAIL: $*" >&2; exit 1; }

run_as 0 || fail "as root without sudo the script failed"
grep -q '^apt-get update' "$work/log" || fail "as root: no apt-get update"
grep -q '^apt-get install .*qt6-base-dev' "$work/log" || fail "as root: no apt-get install"

stub sudo 'echo "sudo $*" >> "$LOG"'
run_as 1000 || fail "as a user the script failed"
grep -q '^sudo apt-get update' "$work/log" || fail "as a user: apt-get update not through sudo"
grep -q '^sudo apt-get install' "$work/log" || fail "as a user: apt-get install not through sudo"
echo "install-deps: root runs apt-get itself, a user goes through sudo"
