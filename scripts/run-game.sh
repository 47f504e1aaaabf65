#!/usr/bin/env bash
# Installs what is missing, builds the game, writes the demo install
# directory and starts the game on it. Extra arguments go to the game
# (for example "host -Name").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"

if [ ! -x build/tavo ]; then
  echo "run-game.sh: the build made no program build/tavo" >&2
  exit 1
fi
export TAVO_INSTALL_PATH="$PWD/build/demo"
exec build/tavo "$@"
