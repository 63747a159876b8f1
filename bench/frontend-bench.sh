#!/usr/bin/env bash
# The desktop game against an empty GLFW + GLES 3 window, side by side under
# Xvfb with Mesa's software renderer at 1920x1080: cold start to the first
# drawn frame, resident memory while playing, and frames a second on a 12 by
# 12 board, as a player who has seen the tips. Both ways the game draws: as
# played (its default, multisampled where the display offers it), against an
# empty window multisampled the same way, and with --antialias off, against a
# plain one. The targets are the game's as played: a first frame within 2
# times the empty window's, memory within 20 MB of it, 60 frames a second.
# Each is said "met" or "missed"; a missed one makes the exit status 1.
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
. bench/frontend/tips-seen.bash
mark_tips_seen "$game" "$work/data"

run() {  # edges expected, command... -> "first_ms fps rss_kb"
  local edges=$1 out="$work/out.txt"
  shift
  xvfb-run -a -s "-screen 0 1920x1080x24" /usr/bin/time -f "rss_kb %M" "$@" >"$out" 2>&1 ||
    { cat "$out" >&2; echo "frontend-bench: $* failed" >&2; exit 1; }
  grep -q "^first frame: .*(edges: $edges)" "$out" ||
    { echo "frontend-bench: $1 did not draw $edges: $(grep '^first frame' "$out")" >&2; exit 1; }
  local first fps rss
  first=$(sed -n 's/^first frame: \([0-9.]*\) ms.*/\1/p' "$out")
  fps=$(sed -n 's/.*: \([0-9.]*\) frames a second.*/\1/p' "$out")
  rss=$(sed -n 's/^rss_kb \([0-9]*\)/\1/p' "$out")
  echo "$first $fps $rss"
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
play=("$game" --level-file bench/frontend/board12.level --data-dir "$work/data" --mute --size 1920x1080
      --frames "$frames" --key 30:Down --key 60:Left --key 90:Space)

# Runs of each kind taken in turn, so that a busy spell of the machine falls
# on all of them alike.
declare -A all
for i in $(seq "$runs"); do
  for kind in empty-plain empty-msaa game-plain game-msaa; do
    case $kind in
      empty-plain) r=$(run plain "$work/empty_window" "$frames" 1920 1080) ;;
      empty-msaa) r=$(run multisampled "$work/empty_window" "$frames" 1920 1080 4) ;;
      game-plain) r=$(run plain "${play[@]}" --antialias off) ;;
      game-msaa) r=$(run multisampled "${play[@]}") ;;
    esac
    read -r f p m <<<"$r"
    all[$kind.first]+="$f "; all[$kind.fps]+="$p "; all[$kind.rss]+="$m "
  done
done
m() { printf '%s\n' ${all[$1]} | median; }

printf '%-40s %14s %14s\n' "median of $runs runs, 1920x1080" "empty window" "sandtomb"
for edges in msaa plain; do
  [ "$edges" = msaa ] && echo "as played (multisampled)" || echo "--antialias off (plain)"
  printf '  %-38s %14s %14s\n' "start to first drawn frame (ms)" "$(m "empty-$edges.first")" "$(m "game-$edges.first")"
  printf '  %-38s %14s %14s\n' "resident memory, peak (MB)" \
    "$(awk -v k="$(m "empty-$edges.rss")" 'BEGIN {printf "%.1f", k / 1024}')" \
    "$(awk -v k="$(m "game-$edges.rss")" 'BEGIN {printf "%.1f", k / 1024}')"
  printf '  %-38s %14s %14s\n' "frames a second (12x12 board)" "$(m "empty-$edges.fps")" "$(m "game-$edges.fps")"
  awk -v ef="$(m "empty-$edges.first")" -v gf="$(m "game-$edges.first")" -v er="$(m "empty-$edges.rss")" \
      -v gr="$(m "game-$edges.rss")" 'BEGIN {printf "  %-38s %14s %14s\n", "against the empty window", "",
        sprintf("%.2f x, %+.1f MB", gf / ef, (gr - er) / 1024)}'
done
awk -v ef="$(m empty-msaa.first)" -v gf="$(m game-msaa.first)" -v er="$(m empty-msaa.rss)" \
    -v gr="$(m game-msaa.rss)" -v gp="$(m game-msaa.fps)" '
  function said(ok) { if (!ok) missed = 1; return ok ? "met" : "missed" }
  BEGIN {
    s = gf / ef; d = (gr - er) / 1024
    printf "as played: first frame %.2f x the empty window (target 2: %s), memory %+.1f MB (target 20: %s), ", s, said(s <= 2), d, said(d <= 20)
    printf "%s fps (target 60: %s)\n", gp, said(gp >= 60)
    exit missed }'
