#!/usr/bin/env bash
# The long soak: random play checked after every turn (proof/soak.cpp), in
# several processes at once with different seeds.
#   scripts/soak.sh [TURNS] [JOBS]   TURNS in all (default 10000000), JOBS at once (default half the cores)
# Builds proof_soak in build/ first; prints each process's figures and the total rate.
set -euo pipefail
. "$(dirname "$0")/lib/help.bash"
help_if_asked "$@"
cd "$(dirname "$0")/.."
turns=${1:-10000000}
jobs=${2:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
if ! [[ "$turns" =~ ^[1-9][0-9]*$ && "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "soak.sh: TURNS and JOBS are whole numbers of at least 1" >&2; exit 2
fi
scripts/deps.sh test
[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "$(nproc)" --target proof_soak
each=$(( (turns + jobs - 1) / jobs ))
start=$(date +%s.%N)
pids=()
for ((j = 1; j <= jobs; j++)); do
  build/proof/proof_soak --turns "$each" --seed "$((1000 + j))" & pids+=($!)
done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
end=$(date +%s.%N)
awk -v t="$((each * jobs))" -v s="$start" -v e="$end" -v j="$jobs" \
  'BEGIN { printf "soak: %d turns in %.0f s on %d processes: %.0f turns/s\n", t, e - s, j, t / (e - s) }'
exit $failed
