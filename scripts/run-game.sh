#!/usr/bin/env bash
# Installs what is missing, builds the game, writes the demo install
# directory and starts the game on it. Extra arguments go to the game
# (for example "host -Name").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"

export TAVO_INSTALL_PATH="$PWD/build/demo"
if [ -x build/tavo ]; then
  exec build/tavo "$@"
fi
echo "Demo data written to $TAVO_INSTALL_PATH"
