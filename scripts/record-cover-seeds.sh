#!/usr/bin/env bash
# Writes anew the record of the cover caches kept with the sources
# (tools/demodata/seed/models/world/*.cov) that were held against a cast of
# every row of their demo worlds and found equal.
#
# The check (the CTest entry tools_kept_cover_seeds) casts a world only when
# its key is not in the record: the key holds the kept cache's bytes, the
# world's ground as the caster reads it and the text of the caster's code
# (tests/tools/CoverSeedKey.h). It runs the entry; when every cache passes,
# the record holds the key of each. Run it after changing a kept cache, the
# demo worlds' ground or element table, or the caster, and commit the record
# with the change, or the test command casts those worlds again (a minute
# or so of every core of a small machine).
#
#   scripts/record-cover-seeds.sh [build folder]
#
# The build folder is build unless given; it is configured as the test
# command configures it when it has not been.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
record=tools/demodata/seed/verified.txt

if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVO_BENCH=OFF >/dev/null
fi
# The suite and the demo install it compares the kept caches with.
cmake --build "$dir" --target tools_tests demo_data

log=$(mktemp)
written=$(mktemp)
trap 'rm -f "$log" "$written"' EXIT
if ! ctest --test-dir "$dir" -R '^tools_kept_cover_seeds$' --verbose >"$log" 2>&1; then
  cat "$log"
  echo "The kept cover caches are not all the demo worlds' own (see above): $record is left as it was."
  exit 1
fi
# The test prints "verified: <key> <cache>" for each cache that passed,
# whether cast now or found in the record (CTest puts the entry's number
# before each line of its output).
{
  cat <<'EOF'
# The cover caches kept beside this file (models/world/*.cov) that were held
# against a cast of every row of their demo worlds and found equal, one a
# line: "<key> <cache>". The key holds the cache's bytes, the world's ground
# as the caster reads it and the text of the caster's code
# (tests/tools/CoverSeedKey.h); the check (tests/tools/CoverCacheSeedTest.cpp)
# casts again only a cache whose key is not here. Written by
# scripts/record-cover-seeds.sh once every cache passed: run it after a
# change to any of these, and commit this file with the change.
EOF
  sed -n 's/^\([0-9]*: \)\{0,1\}verified: //p' "$log" | LC_ALL=C sort
} >"$written"
caches=$(grep -vc '^#' "$written" || true)
if (( caches == 0 )); then
  cat "$log"
  echo "The check printed no cache it verified: $record is left as it was."
  exit 1
fi
if cmp -s "$written" "$record"; then
  echo "The record $record is current ($caches caches)."
else
  cp "$written" "$record"
  echo "The record $record is written anew ($caches caches): commit it with the change."
fi
