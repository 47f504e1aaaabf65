#!/usr/bin/env bash
# Checks that every source file of the game, its tools and its tests compiles
# on its own. The builds compile in batches (TAVO_UNITY_BUILD), and a batch
# hides a file that uses what only an earlier file of its batch declares: a
# header it does not include, or another file's own helper. The test suites'
# precompiled header hides a missing standard or GoogleTest include too.
#
# It configures a build folder of its own (default build-alone) file by file,
# then parses each file as that build compiles it, less the precompiled
# header, without generating code (-fsyntax-only).
#
# Parsing them all costs about as much as compiling the game, so the record
# scripts/self-contained.txt keeps, for each file that passed, a key of
# everything its parse depends on (its text, its command, the compiler and
# the text of every header of the tree it reaches; tools/selfcontained). Only
# the files whose key is not in the record are parsed: those changed, added
# or reaching a changed header. When every file passes, the record is written
# anew: commit it with the change, or the test command parses those files
# again. --all parses every file whatever the record says. A file whose text,
# options and headers have not changed since it last passed in this build
# folder is not parsed again either (nor, through ccache where it is
# installed, in another build folder or clone).
#
#   scripts/check-self-contained.sh [--all] [build folder] [jobs]
#
# CXX chooses the compiler (clang++ unless set: it parses faster than g++).
set -euo pipefail
cd "$(dirname "$0")/.."
all=()
if [ "${1:-}" = "--all" ]; then
  all=(--all)
  shift
fi
dir=${1:-build-alone}
jobs=${2:-$(nproc)}
record=scripts/self-contained.txt

# Only the configuration is needed (its list of compile commands), and the
# tool that plans the parses. The benchmarks and fuzz targets are one file
# each, compiled alone anyway.
export CXX=${CXX:-clang++} CC=${CC:-clang}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVO_UNITY_BUILD=OFF \
  -DTAVO_BENCH=OFF -DTAVO_FUZZ=OFF -DTAVO_SANITIZE=OFF >/dev/null
cmake --build "$dir" --target selfcontained >/dev/null

dir=$(cd "$dir" && pwd)
out="$dir/self-contained"
compiler=$("$CXX" --version | head -n 1)
"$dir/tools/selfcontained" "$dir/compile_commands.json" "$PWD" "$dir" "$record" "$out" "$compiler" \
  "${all[@]}" "$(command -v ccache || true)"

# Ninja ends the parses it started when this script is ended.
ninja -C "$out" -j "$jobs" -k 0 >"$out/log" 2>&1 &
parses=$!
trap 'kill "$parses" 2>/dev/null || true' EXIT
parsed=0
wait "$parses" || parsed=$?
trap - EXIT
if (( parsed != 0 )); then
  grep -v '^\[[0-9]*/[0-9]*\] Parsing' "$out/log" || true
  echo "Some files compile only beside others: each must include what it uses (see above)."
  exit 1
fi
if ! cmp -s "$out/record.txt" "$record"; then
  cp "$out/record.txt" "$record"
  echo "The record $record is written anew: commit it with the change."
fi
echo "Every source file compiles on its own ($(wc -l <"$record") files)."
