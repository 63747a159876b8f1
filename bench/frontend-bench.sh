#!/usr/bin/env bash
# The desktop game against an empty GLFW + GLES 3 window, side by side under
# Xvfb with Mesa's software renderer at 1920x1080: cold start to the first
# drawn frame, resident memory while playing, and frames a second on a 12 by
# 12 board, both without multisampling (which the empty window has not
# either; bench/idle-bench.sh measures the game as played, with it).
# Usage: bench/frontend-bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
case "${1:-}" in -h | --help) sed -n '2,/^set /{/^set /d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;; esac
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-3}
game="$build/frontend/sandtomb"
[ -x "$game" ] || { echo "no $game: build the game first (cmake --build $build)"; exit 1; }
for tool in xvfb-run /usr/bin/time cc; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/deps.sh test)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 bench/frontend/empty_window.c -o "$work/empty_window" $(pkg-config --cflags --libs glfw3 glesv2)

frames=600
export LIBGL_ALWAYS_SOFTWARE=1
run() {  # name, command... -> "first_ms fps rss_kb"
  local out="$work/out.txt"
  xvfb-run -a -s "-screen 0 1920x1080x24" /usr/bin/time -f "rss_kb %M" "$@" >"$out" 2>&1 || { cat "$out"; exit 1; }
  local first fps rss
  first=$(sed -n 's/^first frame: \([0-9.]*\) ms.*/\1/p' "$out")
  fps=$(sed -n 's/.*: \([0-9.]*\) frames a second.*/\1/p' "$out")
  rss=$(sed -n 's/^rss_kb \([0-9]*\)/\1/p' "$out")
  echo "$first $fps $rss"
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

declare -a ef ep er gf gp gr
for i in $(seq "$runs"); do
  read -r f p r < <(run "$work/empty_window" "$frames" 1920 1080); ef+=("$f"); ep+=("$p"); er+=("$r")
  read -r f p r < <(run "$game" --level-file bench/frontend/board12.level --data-dir "$work/data" --mute \
                        --size 1920x1080 --frames "$frames" --antialias off --key 30:Down --key 60:Left --key 90:Space)
  gf+=("$f"); gp+=("$p"); gr+=("$r")
done
m() { printf '%s\n' "$@" | median; }
E_F=$(m "${ef[@]}"); E_P=$(m "${ep[@]}"); E_R=$(m "${er[@]}")
G_F=$(m "${gf[@]}"); G_P=$(m "${gp[@]}"); G_R=$(m "${gr[@]}")
printf '%-34s %14s %14s\n' "median of $runs runs, 1920x1080" "empty window" "sandtomb"
printf '%-34s %14s %14s\n' "start to first drawn frame (ms)" "$E_F" "$G_F"
printf '%-34s %14s %14s\n' "resident memory, peak (MB)" "$(awk "BEGIN{printf \"%.1f\", $E_R/1024}")" "$(awk "BEGIN{printf \"%.1f\", $G_R/1024}")"
printf '%-34s %14s %14s\n' "frames a second (12x12 board)" "$E_P" "$G_P"
awk -v ef="$E_F" -v gf="$G_F" -v er="$E_R" -v gr="$G_R" -v gp="$G_P" 'BEGIN {
  printf "start: %.2f x the empty window (target 2), memory: +%.1f MB (target 20), %s fps (target 60)\n",
         gf / ef, (gr - er) / 1024, gp }'
