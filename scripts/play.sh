#!/usr/bin/env bash
# Builds the desktop game and starts it: installs what playing needs
# (scripts/deps.sh play), builds the game alone in build/ (no tests, no
# benchmarks, no command-line tools) and runs build/frontend/sandtomb with
# the options given.
#   scripts/play.sh [GAME OPTIONS]    e.g. scripts/play.sh --level 1-1
# build/frontend/sandtomb --help lists the game's options.
set -euo pipefail
. "$(dirname "$0")/lib/help.bash"
help_if_asked "$@"
cd "$(dirname "$0")/.."
scripts/deps.sh play
# A fresh build folder leaves the tests and benchmarks out; one that is set
# up already (by scripts/test.sh, say) keeps its settings.
lean=()
[ -f build/CMakeCache.txt ] || lean=(-DSANDTOMB_TESTS=OFF -DSANDTOMB_BENCH=OFF)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANDTOMB_FRONTEND=ON "${lean[@]}" >/dev/null
cmake --build build --target sandtomb -j "$(nproc)"
exec build/frontend/sandtomb "$@"
