#!/usr/bin/env bash
# Golden replays of every shipped level (proof/golden.cpp).
#   scripts/golden.sh            replays them and names the first frame that drifts
#   scripts/golden.sh --update   records them afresh, after a change that is meant
#                                (new levels, a changed rule); commit proof/golden/
# Builds proof_golden in build/ first.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  "") mode=--check ;;
  --update) mode=--update ;;
  -h|--help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "golden.sh: unknown option '$1' (--update or nothing)" >&2; exit 2 ;;
esac
scripts/deps.sh test
[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "$(nproc)" --target proof_golden
build/proof/proof_golden "$mode"
