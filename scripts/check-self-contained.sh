#!/usr/bin/env bash
# Checks that every source file of the game, its tools and its tests compiles
# on its own. The builds compile in batches (TAVO_UNITY_BUILD), and a batch
# hides a file that uses what only an earlier file of its batch declares: a
# header it does not include, or another file's own helper. The test suites'
# precompiled header hides a missing standard or GoogleTest include too.
#
# It configures a build folder of its own (default build-alone) file by file,
# then parses each file as that build compiles it, less the precompiled
# header, without generating code (-fsyntax-only). Each file then parses the
# standard library's headers and ours for itself: the check costs about half
# of what compiling the files one by one costs. A file whose text, options
# and headers have not changed since it last passed is not parsed again (nor,
# through ccache where it is installed, in another build folder or clone).
#
#   scripts/check-self-contained.sh [build folder] [jobs]
#
# CXX chooses the compiler (clang++ unless set: it parses faster than g++).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-alone}
jobs=${2:-$(nproc)}

# Only the configuration is needed: its list of compile commands.
# The benchmarks and fuzz targets are one file each, compiled alone anyway.
CXX=${CXX:-clang++} CC=${CC:-clang} cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVO_UNITY_BUILD=OFF \
  -DTAVO_BENCH=OFF -DTAVO_FUZZ=OFF -DTAVO_SANITIZE=OFF >/dev/null

# compile_commands.json as CMake writes it: one "directory", "command" and
# "file" line per entry. Each command becomes one edge of a Ninja file, so
# that the parses run side by side and each failure prints whole.
dir=$(cd "$dir" && pwd)
commands="$dir/compile_commands.json"
out="$dir/self-contained"
mkdir -p "$out"
ninja_file="$out/build.ninja"
# Generated sources (under the build folder) are left out. Ninja reads "$"
# itself.
awk -v out="$out" -v launcher="$(command -v ccache || true)" -v build="$dir/" -v source="$PWD/" '
  BEGIN {
    print "rule parse"
    print "  command = cd $dir && $cmd"
    print "  description = Parsing $in alone"
    print "  depfile = $out.d"
    print "  deps = gcc\n"
  }
  function value(line) {
    sub(/^[^:]*: "/, "", line); sub(/",?$/, "", line)
    gsub(/\\\\/, "\001", line); gsub(/\\"/, "\"", line); gsub(/\001/, "\\", line)
    return line
  }
  # The folders named in a definition (the demo and test data) matter not to
  # a parse, and would make each clone'"'"'s parses differ for ccache.
  function unrooted(text,   n, i, word, result) {
    n = split(text, words, " ")
    result = ""
    for (i = 1; i <= n; i++) {
      word = words[i]
      if (word ~ /^-D/) { word = without(word, build); word = without(word, source) }
      result = result (i > 1 ? " " : "") word
    }
    return result
  }
  function without(text, part,   at) {
    while ((at = index(text, part)) > 0) text = substr(text, 1, at - 1) substr(text, at + length(part))
    return text
  }
  /^ *"directory": "/ { directory = value($0) }
  /^ *"command": "/ { command = value($0) }
  /^ *"file": "/ {
    file = value($0)
    if (index(file, build) == 1) next
    # Not the object file, not the precompiled header (the -include of it,
    # or clang'"'"'s -Xclang pairs): only parsing, with its own dependencies.
    match(command, / -o [^ ]+/)
    stamp = out "/" substr(command, RSTART + 4, RLENGTH - 4)
    sub(/\.o$/, ".ok", stamp)
    sub(/ -o [^ ]+/, "", command)
    gsub(/ -Winvalid-pch/, "", command)
    gsub(/ -include [^ ]*cmake_pch[^ ]*/, "", command)
    gsub(/ -Xclang -include-pch -Xclang [^ ]+/, "", command)
    gsub(/ -Xclang -include -Xclang [^ ]*cmake_pch[^ ]*/, "", command)
    command = unrooted(command)
    gsub(/\$/, "$$", command)
    if (launcher != "") command = launcher " " command
    print "build " stamp ": parse " file
    print "  dir = " directory
    print "  cmd = " command " -w -fsyntax-only -MD -MT " stamp " -MF " stamp ".d && touch " stamp
  }' "$commands" >"$ninja_file.new"
# An unchanged file keeps Ninja's record of what passed.
if cmp -s "$ninja_file.new" "$ninja_file"; then rm "$ninja_file.new"; else mv "$ninja_file.new" "$ninja_file"; fi
if ! grep -q '^build ' "$ninja_file"; then
  echo "No compile commands in $commands"
  exit 1
fi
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
echo "Every source file compiles on its own ($(grep -c '^build ' "$ninja_file") files)."
