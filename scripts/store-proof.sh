#!/usr/bin/env bash
# Runs the settings store's proof (kill trials, fault injection, corruption,
# concurrency) at full length, or at SCALE times the default run's counts,
# and prints its figures. Usage: scripts/store-proof.sh [full|SCALE] [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/lib/help.bash"
help_if_asked "$@"
cd "$(dirname "$0")/.."
scale=${1:-full}
dir=${2:-build}
[ -f "$dir/CMakeCache.txt" ] || cmake -S . -B "$dir" -G Ninja
cmake --build "$dir" -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target store_tests
SANDTOMB_PROOF_SCALE=$scale "$dir/engine/store_tests" --gtest_filter='StoreProof.*' | grep -E '^\[proof\]|FAILED|PASSED'
