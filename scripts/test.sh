#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the server-library
# and wcadmin tests twice, on file bases and on a throwaway PostgreSQL server
# started for the run and removed after it. Then the checked stages: the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/, built with -O1), beside a throwaway PostgreSQL of its own,
# and a short run of every fuzzing harness (scripts/fuzz.sh, FUZZ_SECONDS
# each, default 25).
# WREN_SKIP_CHECKED=1 skips the checked stages on a developer's machine; CI
# always runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
start=$SECONDS
bash scripts/build.sh
echo "build: $((SECONDS - start)) s"
export QT_QPA_PLATFORM=offscreen
start=$SECONDS
bash scripts/with-postgres.sh ctest --test-dir build --output-on-failure -j"$(nproc)"
echo "tests: $((SECONDS - start)) s"

if [ "${WREN_SKIP_CHECKED:-0}" = 1 ] && [ "${CI:-}" != true ]; then
  echo "Sanitizer and fuzzing stages skipped (WREN_SKIP_CHECKED=1)."
  exit 0
fi

start=$SECONDS
bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DWREN_SANITIZE=ON
echo "sanitizer build: $((SECONDS - start)) s"
start=$SECONDS
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  bash scripts/with-postgres.sh ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
echo "sanitizer tests: $((SECONDS - start)) s"

start=$SECONDS
bash scripts/fuzz.sh "${FUZZ_SECONDS:-25}"
echo "fuzzing: $((SECONDS - start)) s"
