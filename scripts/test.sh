#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the server-library
# and wcadmin tests twice, on file bases and on a throwaway PostgreSQL server
# started for the run and removed after it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
bash scripts/with-postgres.sh ctest --test-dir build --output-on-failure -j"$(nproc)"
