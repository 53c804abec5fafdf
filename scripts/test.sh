#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the server-library
# and wcadmin tests twice, on file bases and on a throwaway PostgreSQL server
# started for the run and removed after it. Then the checked stages: the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/, built with -O1), beside a throwaway PostgreSQL of its own,
# and a short run of every fuzzing harness (scripts/fuzz.sh, FUZZ_SECONDS
# each, default 25).
# WREN_SKIP_CHECKED=1 skips the checked stages on a developer's machine; CI
# always runs them. In CI (CI=true) the build uses Debian's hardening flags,
# and a stage before the checked ones packs it into a .deb, runs lintian on
# it and installs it into a fresh minimal Debian 12 root, where a new user's
# first steps are checked and a purge must leave nothing
# (scripts/fresh-debian-check.sh; its bare root is cached on the machine).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_options=()
if [ "${CI:-}" = true ]; then
  # The binaries tested are the ones packed, built as Debian builds them.
  bash scripts/install-deps.sh dpkg-dev lintian
  source scripts/hardening-flags.sh
  build_options=(build -DCMAKE_C_FLAGS="$CFLAGS" -DCMAKE_CXX_FLAGS="$CXXFLAGS"
    -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" -DCMAKE_MODULE_LINKER_FLAGS="$LDFLAGS")
fi
start=$SECONDS
bash scripts/build.sh "${build_options[@]}"
echo "build: $((SECONDS - start)) s"
export QT_QPA_PLATFORM=offscreen
start=$SECONDS
bash scripts/with-postgres.sh ctest --test-dir build --output-on-failure -j"$(nproc)"
echo "tests: $((SECONDS - start)) s"

# The package: built from the build above, checked with lintian (errors and
# any hardening note fail), then installed into a fresh Debian 12 root.
deb_stage() (
  (cd build && cpack -G DEB >/dev/null)
  deb=$(ls -t build/wrenmsg_*_amd64.deb | head -n1)
  report=$(lintian --fail-on error --display-info "$deb") || { echo "$report"; exit 1; }
  echo "$report"
  if grep -q "hardening-" <<<"$report"; then
    echo "lintian: the package's programs are built without all of Debian's hardening" >&2
    exit 1
  fi
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo bash scripts/fresh-debian-check.sh "$deb"
)
if [ "${CI:-}" = true ]; then
  start=$SECONDS
  deb_stage
  echo "package stage: $((SECONDS - start)) s"
fi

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
