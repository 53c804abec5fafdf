#!/usr/bin/env bash
# Builds the fuzzing harnesses of fuzz/ with clang in build-fuzz/ and runs
# each of them, one after the other, for SECONDS seconds (default 60).
# Seeds come from the shared real-world fixtures ($WREN_FIXTURES_DIR, else
# ../shared/fixtures beside the checkout; skipped when absent) and from small
# inputs fuzz_seeds makes. What a run learns stays in build-fuzz/fuzz/corpus/
# for the next run. A finding stops the script with its input saved in
# build-fuzz/fuzz/findings/ (replay: build-fuzz/fuzz/HARNESS FILE).
#
#   bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
bash scripts/install-deps.sh clang libclang-rt-dev
CC=clang CXX=clang++ WREN_BUILD_TARGET=wren_fuzzers bash scripts/build.sh build-fuzz -DWREN_FUZZ=ON -DBUILD_TESTING=OFF

out=build-fuzz/fuzz
fixtures="${WREN_FIXTURES_DIR:-../shared/fixtures}"
rm -rf "$out/seeds"
"$out/fuzz_seeds" "$out/seeds" "$fixtures"
mkdir -p "$out/findings"

# Leaks are not findings here: the harnesses keep one base open for the run.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1"
summary=()
for harness in "$out"/fuzz_*; do
  name="$(basename "$harness")"
  [ "$name" = fuzz_seeds ] && continue
  [ -x "$harness" ] || continue
  mkdir -p "$out/corpus/$name" "$out/seeds/$name"
  log="$out/$name.log"
  echo "== $name: $seconds s"
  if ! "$harness" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$out/findings/$name-" \
      "$out/corpus/$name" "$out/seeds/$name" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz: $name found a fault; its input is in $out/findings/" >&2
    exit 1
  fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  summary+=("$name: ${runs:-?} runs in $seconds s, corpus $(find "$out/corpus/$name" -type f | wc -l) inputs")
done
printf '%s\n' "${summary[@]}"
