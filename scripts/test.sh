#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the server-library
# and wcadmin tests twice, on file bases and on a throwaway PostgreSQL server
# started for the run and removed after it. Then the checked stages: the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/, built with -O1), beside a throwaway PostgreSQL of its own,
# and a short run of every fuzzing harness (scripts/fuzz.sh, FUZZ_SECONDS
# each, default 25).
# WREN_SKIP_CHECKED=1 skips the checked stages on a developer's machine; CI
# always runs them. In CI (CI=true) a stage before them packs the build into
# a .deb, installs it on the machine, checks the installed programs in /usr
# and removes the package again, whether the checks pass or not.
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

# The package installed on this machine: only in CI, and only when no
# wrenmsg package is installed already (removing it would change the machine).
# A subshell, so that its exit trap removes the package however it ends.
deb_stage() (
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  if dpkg-query -W -f='${Status}' wrenmsg 2>/dev/null | grep -q "install ok installed"; then
    echo "Package stage skipped: a wrenmsg package is installed already."
    exit 0
  fi
  (cd build && cpack -G DEB >/dev/null)
  deb=$(ls -t build/wrenmsg_*_amd64.deb | head -n1)
  trap "$sudo rm -f /usr/bin/wrenmsg-install-probe; $sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq wrenmsg >/dev/null 2>&1 || true" EXIT
  trap "exit 1" INT TERM
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >/dev/null
  # The same checks as the build's install test, against /usr.
  $sudo bash tests/install/installed_test.sh --prefix /usr --probe build/tests/install/install_probe \
    --version "$(cat build/tests/install/version.txt)" --docs docs --plugin "$(cat build/tests/install/plugin.txt)"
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
