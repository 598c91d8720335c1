#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds (default 60),
# starting from the seeds in fuzz/seeds/<target> and those tools/fuzz-seeds.js makes from the test
# fixtures (build-fuzz/seeds/<target>), and keeping what it finds in build-fuzz/corpus.
# Crash inputs are written to build-fuzz/crashes; copy them into fuzz/regressions/<target> to keep them.
#   bash tools/fuzz.sh [SECONDS] [TARGET...]
# SECONDS 0 replays the seeds and regression inputs once each, without exploring.
# KEEP_GOING=1 runs each target in a forked worker that goes on after a finding (for long runs by hand,
# one core per target: start several targets as separate background runs).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTLE_FUZZ=ON -DVANTLE_TESTS=OFF >/dev/null
cmake --build build-fuzz -j8
mkdir -p build-fuzz/crashes
node tools/fuzz-seeds.js build-fuzz/seeds
status=0
for binary in build-fuzz/fuzz/fuzz_*; do
  name=$(basename "$binary")
  [ $# -gt 0 ] && [[ ! " $* " == *" $name "* ]] && continue
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=()
  for dir in fuzz/seeds/$name build-fuzz/seeds/$name fuzz/regressions/$name; do [ -d "$dir" ] && seeds+=("$dir"); done
  echo "== $name for ${seconds}s"
  limit=(-max_total_time="$seconds")
  [ "$seconds" = 0 ] && limit=(-runs=0)
  keep_going=()
  [ "${KEEP_GOING:-0}" = 1 ] && keep_going=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  if ! "$binary" "${keep_going[@]}" "$corpus" "${seeds[@]}" "${limit[@]}" -timeout=10 -rss_limit_mb=4096 \
       -artifact_prefix=build-fuzz/crashes/"$name"- -print_final_stats=1 2>build-fuzz/"$name".log; then
    status=1
    tail -40 build-fuzz/"$name".log
  fi
  grep -E 'stat::number_of_executed_units|Done' build-fuzz/"$name".log | tail -2 || true
done
exit $status
