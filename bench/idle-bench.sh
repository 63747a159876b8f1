#!/usr/bin/env bash
# The desktop game as played (its own frame cap, multisampling when the
# context gives it), under Xvfb with Mesa's software renderer:
#  1. CPU at rest: % of one core while the start menu, the world map or a
#     level sits untouched (a level opened with --level, and one reached
#     from the start menu);
#  2. frame cost: CPU ms a drawn frame on the start menu, the world map and a
#     12 by 12 board, against an empty window drawn the same way (from the
#     difference between a short and a long --frames run, so start-up cancels
#     out), multisampled as played and plain;
#  3. memory: resident memory after 10 and after 100 rounds of start menu,
#     world map and level 1-1, in the game (SANDTOMB_TRACE_MEMORY; a build
#     without it gives its peak instead) and headless (peak). Each round of
#     the game must pass through all three and come back to the start menu.
# Every run plays as a player who has seen the "How to play" tips (their
# panel would cover the level's controls). A run that fails, or rounds that
# do not go where they were sent, stop the script with a message.
# Usage: bench/idle-bench.sh [BUILD_DIR]   (REST_SECONDS=10 by default; any
# build of the game and sandtomb-cli, so older builds compare too)
set -euo pipefail
case "${1:-}" in -h | --help) sed -n '2,/^set /{/^set /d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;; esac
trap 'echo "idle-bench: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/.."
build=${1:-build}
game="$build/frontend/sandtomb"
cli="$build/cli/sandtomb-cli"
rest=${REST_SECONDS:-10}
[ -x "$game" ] && [ -x "$cli" ] || { echo "no $game or $cli: build the game first (cmake --build $build)"; exit 1; }
for tool in xvfb-run /usr/bin/time cc getconf; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/deps.sh test)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 bench/frontend/empty_window.c -o "$work/empty_window" $(pkg-config --cflags --libs glfw3 glesv2)
export LIBGL_ALWAYS_SOFTWARE=1
# The game's data folder with the tips seen; the headless runs start from a
# copy of its settings.
. bench/frontend/tips-seen.bash
mark_tips_seen "$game" "$work/data"
cp "$work/data/settings.txt" "$work/seen.txt"
tick=$(getconf CLK_TCK)
screen=(-s "-screen 0 1920x1080x24")

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# The game left alone on one screen: % of one core over $rest seconds,
# after `settle` seconds for it to get there.
at_rest() {  # settle, game arguments...
  local settle=$1; shift
  local ticks
  ticks=$(xvfb-run -a "${screen[@]}" bash -c '
    "$@" >/dev/null 2>&1 & pid=$!
    sleep '"$settle"'
    a=$(awk "{print \$14 + \$15}" /proc/$pid/stat) || exit 1
    sleep '"$rest"'
    b=$(awk "{print \$14 + \$15}" /proc/$pid/stat) || exit 1
    kill $pid; wait $pid 2>/dev/null || true
    echo $((b - a))' _ "$game" --data-dir "$work/data" --mute --size 1920x1080 "$@") ||
    { echo "idle-bench: the game ($*) did not stay up for the rest measure" >&2; exit 1; }
  awk -v n="$ticks" -v t="$tick" -v s="$rest" 'BEGIN {printf "%.1f", n / t / s * 100}'
}

cpu_seconds() {  # command... -> user + system seconds
  xvfb-run -a "${screen[@]}" /usr/bin/time -f "cpu %U %S %x" "$@" 2>&1 >/dev/null |
    awk '/^cpu/ {if ($4 != 0) exit 1; printf "%.3f", $2 + $3; ok = 1} END {exit !ok}' ||
    { echo "idle-bench: $* failed" >&2; exit 1; }
}

# CPU ms of one drawn frame: (long run - short run) / extra frames.
frame_cost() {  # short, long, command... (the command takes the frame count where FRAMES stands)
  local short=$1 long=$2; shift 2
  local a b
  a=$(cpu_seconds "${@/FRAMES/$short}")
  b=$(cpu_seconds "${@/FRAMES/$long}")
  awk -v a="$a" -v b="$b" -v n=$((long - short)) 'BEGIN {printf "%.1f", (b - a) / n * 1000}'
}

to_map=(--press "30:Play")
to_level=(--press "30:Play" --press "90:Level 1-1" --press "100:Start Level")
# A row of the report: the label and a figure worked out first, so that a
# measure that fails stops the script instead of printing a blank.
row() {  # label, command...
  local label=$1 v
  shift
  v=$("$@")
  printf '  %-34s %6s\n' "$label" "$v"
}
echo "CPU at rest, % of one core over ${rest} s (1920x1080):"
row "start menu" at_rest 3
row "world map" at_rest 5 "${to_map[@]}"
row "level 1-1 (--level 1-1)" at_rest 3 --level 1-1
row "level 1-1 (from the start menu)" at_rest 6 "${to_level[@]}"

echo "CPU ms a drawn frame (1920x1080):"
row "empty window (msaa)" frame_cost 100 400 "$work/empty_window" FRAMES 1920 1080 4
row "empty window (off)" frame_cost 100 400 "$work/empty_window" FRAMES 1920 1080
# A game from before --antialias draws --frames runs plain.
modes=(msaa off)
"$game" --help | grep -q -- --antialias || modes=(plain)
for mode in "${modes[@]}"; do
  g=("$game" --data-dir "$work/data" --mute --size 1920x1080 --frames FRAMES)
  [ "$mode" = plain ] || g+=(--antialias "$mode")
  row "start menu ($mode)" frame_cost 100 400 "${g[@]}"
  row "world map ($mode)" frame_cost 150 450 "${g[@]}" "${to_map[@]}"
  row "12 by 12 board ($mode)" frame_cost 100 400 "${g[@]}" --level-file bench/frontend/board12.level
done

# One round: Play, pick 1-1 on the world map, start it, back to the menu.
rounds() {  # n -> --press arguments
  local n=$1 i f
  for ((i = 0; i < n; i++)); do
    f=$((10 + i * 100))
    printf '%s\n' --press "$f:Play" --press "$((f + 40)):Level 1-1" --press "$((f + 45)):Start Level" \
      --press "$((f + 90)):Main Menu"
  done
}
game_run() {  # n -> "resident around round 10, around round n, heap the same, peak" in kB
  local n=$1 args
  mapfile -t args < <(rounds "$n")
  # A sample every ten frames. Memory: a sample a round, at the same moment
  # of each (frame 100 k, as the round leaves 1-1); ten rounds averaged at
  # either end. Round k (from 0) runs from frame 100 k + 10 and is back on
  # the start menu by frame 100 k + 110, the world map and 1-1 seen between.
  SANDTOMB_TRACE_MEMORY=10 xvfb-run -a -s "-screen 0 640x360x24" /usr/bin/time -f "rss %M exit %x" \
    "$game" --data-dir "$work/data" --mute --size 640x360 --frames $((n * 100 + 20)) "${args[@]}" 2>&1 >/dev/null |
    awk -v n="$n" '
      /^memory: frame/ {f = $3
        if (f % 100 == 0) {r = f / 100
          if (r > 5 && r <= 15) {a += $4; ha += $7; na++}
          if (r > n - 10) {b += $4; hb += $7; nb++}}
        at = index($0, " heap in ")
        if (!at) next
        told = 1; scene = substr($0, at + 9); k = int((f - 10 - 1) / 100)
        if (f > 10 && k < n) seen[k, scene] = 1
        if (f >= 110 && (f - 10) % 100 == 0) back[(f - 110) / 100] = scene}
      /^rss/ {p = $2; status = $4}
      END {
        if (status != 0) {print "idle-bench: the game exited with status " status " in its rounds" > "/dev/stderr"; exit 1}
        for (k = 0; told && k < n; k++)
          if (!seen[k, "WorldMap"] || !seen[k, "Level 1-1"] || back[k] != "MainMenu") {
            printf "idle-bench: round %d of the game did not go through the world map and 1-1 back to the start menu (in %s at frame %d)\n",
                   k + 1, back[k], 100 * k + 110 > "/dev/stderr"
            exit 1
          }
        if (!told) print "idle-bench: (this build does not say its scene: its rounds are not checked)" > "/dev/stderr"
        if (na && nb) print int(a / na), int(b / nb), int(ha / na), int(hb / nb), p; else print "- - - -", p}'
}
game_rounds() {  # -> resident and heap kB after 10 and after 100 rounds
  local a b ha hb p run
  run=$(game_run 100)
  read -r a b ha hb p <<<"$run"
  if [ "$a" = - ]; then  # a build that does not trace: the peaks of two runs
    run=$(game_run 10)
    read -r _ _ _ _ a <<<"$run"
    b=$p
  fi
  echo "$a $b $ha $hb"
}
cli_rounds() {
  local n=$1 i s=""
  for ((i = 0; i < n; i++)); do
    s+="press Play; until-scene WorldMap; press Level 1-1; press Start Level; until-scene Level 1-1; wait 5; "
    s+="press Main Menu; until-scene MainMenu; "
  done
  cp "$work/seen.txt" "$work/cli.txt"
  /usr/bin/time -o "$work/time.txt" -f "rss %M" "$cli" run --store "$work/cli.txt" --script "$s" >/dev/null 2>"$work/cli-err.txt" ||
    { echo "idle-bench: sandtomb-cli run failed in its rounds: $(tail -1 "$work/cli-err.txt")" >&2; exit 1; }
  awk '/^rss/ {print $2}' "$work/time.txt"
}
echo "Resident memory, MB, after 10 and after 100 rounds of start menu, world map and level 1-1:"
rounds_run=$(game_rounds)
read -r G10 G100 H10 H100 <<<"$rounds_run"
C10=$(cli_rounds 10); C100=$(cli_rounds 100)
awk -v a="$G10" -v b="$G100" -v c="$C10" -v d="$C100" -v e="$H10" -v f="$H100" 'BEGIN {
  printf "  %-34s %8.1f %8.1f   %+.1f kB a round\n", "the game (640x360), resident", a / 1024, b / 1024, (b - a) / 90
  if (e != "-") printf "  %-34s %8.1f %8.1f   %+.1f kB a round\n", "the game, heap in use", e / 1024, f / 1024, (f - e) / 90
  printf "  %-34s %8.1f %8.1f   %+.1f kB a round\n", "headless (sandtomb-cli run), peak", c / 1024, d / 1024, (d - c) / 90 }'
