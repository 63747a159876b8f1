#!/usr/bin/env bash
# Builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh play
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -x build/frontend/sandtomb ]; then
  exec build/frontend/sandtomb "$@"
fi
# Until the desktop game exists: the headless runner on the sample level,
# by default along a winning line (MOVES=... or --moves ... to try others).
exec build/cli/sandtomb-cli sim content/levels/sample.level --moves "${MOVES:-RWRRRRRD}" "$@"
