#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once with gcc, once
# with clang under the address and undefined-behaviour sanitizers, then the
# fuzz targets for a bounded time they share.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each part says what it took, so that a slow run shows where its time went.
started=$SECONDS
took() { echo "== $1 took $((SECONDS - started)) s"; started=$SECONDS; }
bash scripts/setup-debian.sh
took "set-up"

export CCACHE_BASEDIR="$PWD"
jobs=$(nproc)
# The fuzz targets share one budget (TAVO_FUZZ_BUDGET seconds, 180 unless
# set), so that a new target does not lengthen the run; each gets at least
# 10 s. TAVO_FUZZ_SECONDS sets the time of each target instead.
fuzz_budget=${TAVO_FUZZ_BUDGET:-180}

# Every source file compiles on its own, not only beside the others of its
# batch: the files changed since the record of those that did are parsed
# alone (see the script).
bash scripts/check-self-contained.sh build-alone "$jobs"
took "files compiled alone"

# The benchmarks are not tests: the test command leaves them out of its
# build (a build folder of its own makes them; see the README).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVO_BENCH=OFF >/dev/null
cmake --build build -j "$jobs"
took "gcc build"

# Line tables are all the sanitizers' reports need, and cost less to build
# than full debugging information. The demo data takes the cover caches the
# first build cast where they pass the game's check, instead of casting them
# again under the sanitizers. This build batches its sources in the reverse
# order of the first, so that a file that compiles only after another of its
# batch fails in one of the two.
CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DTAVO_SANITIZE=ON -DTAVO_FUZZ=ON -DTAVO_BENCH=OFF \
  -DTAVO_UNITY_REVERSED=ON -DTAVO_DEMO_SEED_DIR="$PWD/build/demo" >/dev/null
# The sanitizer build compiles while the gcc suite runs: the suite's linked
# games spend much of their time waiting on each other and on the clock, and
# the compiler takes the cores they leave. Its output follows the suite's.
sanitize_log=$(mktemp)
cmake --build build-sanitize -j "$jobs" >"$sanitize_log" 2>&1 &
sanitize_build=$!
trap 'kill "$sanitize_build" 2>/dev/null || true' EXIT
gcc_tests=0
ctest --test-dir build --output-on-failure -j "$jobs" || gcc_tests=$?
took "gcc tests (the sanitizer build beside them)"
sanitize_built=0
wait "$sanitize_build" || sanitize_built=$?
trap - EXIT
cat "$sanitize_log"
rm -f "$sanitize_log"
took "sanitizer build (what was left of it)"
if (( gcc_tests != 0 )); then echo "The gcc suite failed."; exit 1; fi
if (( sanitize_built != 0 )); then echo "The sanitizer build failed."; exit 1; fi
# Linked games wait on each other and on the wall clock for much of their
# time: the suite runs a few more entries than there are cores, so that the
# cores a waiting entry leaves are used.
# The picture checks (label "pictures": every control's word in every state
# on every screen, the contact sheet) read what the demo-data tool drew,
# which is the same in both builds: they run in the first build only; the
# screens they walk run under the sanitizers in the tour and the program's
# tests. So does the check of the kept cover caches against a cast of every
# row of the demo worlds (label "cover-seeds"): it casts only a cache whose
# key is not in its record (tools/demodata/seed/verified.txt), nothing while
# the record is current, but a cast costs hours of a core's time under the
# sanitizers, and the gcc run has cast the same code on the same ground
# already; the caster's own tests run under the sanitizers anyway.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$(( jobs + (jobs + 1) / 2 ))" -LE 'pictures|cover-seeds'
took "sanitizer tests"

# Each fuzz target starts from its committed seeds in a scratch copy, so the
# run never changes the tree; a finding fails the run.
targets=(build-sanitize/fuzz/fuzz_*)
fuzz_seconds=${TAVO_FUZZ_SECONDS:-$(( fuzz_budget / ${#targets[@]} ))}
if (( fuzz_seconds < 10 )) && [ -z "${TAVO_FUZZ_SECONDS:-}" ]; then fuzz_seconds=10; fi
# The targets run side by side, one a core, each for its own time.
fuzz_one() {
  local target=$1 name work
  name=$(basename "$target"); name=${name#fuzz_}
  work=$(mktemp -d)
  if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$work/"; fi
  echo "Fuzzing $name for ${fuzz_seconds}s"
  "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -artifact_prefix="$work/" \
    -print_final_stats=0 "$work" 2>"$work.log" || { tail -n 60 "$work.log"; echo "fuzz_$name found a fault"; return 1; }
  rm -rf "$work" "$work.log"
}
running=0
fuzz_failed=0
for target in "${targets[@]}"; do
  [ -x "$target" ] || continue
  fuzz_one "$target" &
  running=$((running + 1))
  if (( running >= jobs )); then
    wait -n || fuzz_failed=1
    running=$((running - 1))
  fi
done
while (( running > 0 )); do
  wait -n || fuzz_failed=1
  running=$((running - 1))
done
(( fuzz_failed == 0 )) || exit 1
took "fuzzing"
echo "All tests and fuzz runs passed."
