#!/usr/bin/env bash
# Instructions a frame of `sandtomb-cli sim`, counted by callgrind (the same
# on every run, so a change's cost shows on a busy machine too), on the two
# levels bench/sim_bench.cpp times: the boxed-in mummies with the explorer
# pacing, and the benchmark hall waiting and undoing. The count is the
# difference between a long and a short run over their difference in
# frames, so loading the level cancels out.
# Usage: bench/sim-instructions.sh [BUILD_DIR]   (any build of sandtomb-cli,
# so older builds compare too)
set -euo pipefail
case "${1:-}" in -h | --help) sed -n '2,/^set /{/^set /d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;; esac
cd "$(dirname "$0")/.."
cli=${1:-build}/cli/sandtomb-cli
[ -x "$cli" ] || { echo "no $cli: build it first (cmake --build ${1:-build} --target sandtomb-cli)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "needs valgrind" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

repeat() { local i s=""; for ((i = 0; i < $2; i++)); do s+=$1; done; echo "$s"; }
# Instructions and frames of one run: "IR FRAMES".
count() {  # level, board letters
  local ir frames
  frames=$(valgrind --tool=callgrind --callgrind-out-file="$work/out" "$cli" sim "$1" --moves "$2" 2>"$work/log" |
           tail -1 | sed -n 's/^{"frame": \([0-9]*\),.*/\1/p')
  ir=$(sed -n 's/^summary: \([0-9]*\)/\1/p' "$work/out")
  [ -n "$ir" ] && [ -n "$frames" ] || { cat "$work/log" >&2; echo "callgrind gave no count for $1" >&2; exit 1; }
  echo "$ir $frames"
}
per_frame() {  # name, level, pattern
  local a b
  a=$(count "$2" "$(repeat "$3" 20)")
  b=$(count "$2" "$(repeat "$3" 120)")
  echo "$a $b" | awk -v n="$1" '{printf "  %-44s %10.0f\n", n, ($3 - $1) / ($4 - $2)}'
}
echo "sandtomb-cli sim, instructions a frame ($cli):"
# Board letters: L is the step to the right on the screen, onto the key plate.
per_frame "boxed-in mummies, the explorer pacing (LR)" bench/sim/boxed12.level LR
per_frame "benchmark hall, wait and undo (WZ)" bench/frontend/board12.level WZ
