#!/usr/bin/env bash
# Configures and builds WrenMSG, WSTools, wcadmin, the tests and the benchmarks in build/.
# Uses ccache when the machine has it (developers' machines; CI builds without).
#   bash scripts/build.sh [DIR [CMAKE OPTIONS...]]
# builds in DIR instead, configured with the options given (the checked
# builds of test.sh and fuzz.sh); WREN_BUILD_TARGET builds one target only.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
[ $# -gt 0 ] && shift
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$(cd .. && pwd)"
  # Debug information would tie each cached object to its build folder; a
  # fresh clone elsewhere reuses the objects of this one.
  export CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
target=()
[ -n "${WREN_BUILD_TARGET:-}" ] && target=(--target "$WREN_BUILD_TARGET")
cmake --build "$dir" "${target[@]}" -j"$(nproc)"
