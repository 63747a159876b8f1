#!/usr/bin/env bash
# Draws every screen of the game, as a player reaches it, at four window
# sizes into docs/gallery/: NAME-WxH.png for 1280x720 and 800x600 (desktop
# windows) and 390x664 and 664x390 (a phone's browser upright and on its
# side). The README's picture (level-1280x720.png) and the AppStream
# screenshots are among them; the screenshot tests compare against them.
#   scripts/gallery.sh               draws them all (builds build/ first)
#   scripts/gallery.sh --check DIR [NAME...]   draws them (or those named) into
#                                    DIR instead, and compares each with its
#                                    picture in docs/gallery (a test of the suite)
#   scripts/gallery.sh --draw DIR [NAME...]    draws them into DIR, compares nothing
#   scripts/gallery.sh --list        names the screens and how each is reached
# SANDTOMB_GALLERY_SIZES (say "390x664") draws those sizes only, and
# SANDTOMB_GALLERY_OPTIONS adds options to every run of the game (the text
# test draws with and without "--hide-text").
# After a change to what a screen shows that is meant, draw them again.
# Needs Xvfb and the desktop game; JOBS (default 6) runs at once.
set -euo pipefail
. "$(dirname "$0")/lib/help.bash"
help_if_asked "$@"
cd "$(dirname "$0")/.."
root=$PWD
out=docs/gallery
only=()
case "${1:-}" in
  "") ;;
  --check|--draw) out=${2:?gallery.sh $1 DIR}; mkdir -p "$out"; only=("${@:3}") ;;
  --list) ;;
  *) echo "gallery.sh: unknown option '$1' (--check DIR, --list or nothing)" >&2; exit 2 ;;
esac

game=$(realpath -m "${SANDTOMB_GAME:-build/frontend/sandtomb}")
read -r -a sizes <<< "${SANDTOMB_GALLERY_SIZES:-1280x720 800x600 390x664 664x390}"
read -r -a extra <<< "${SANDTOMB_GALLERY_OPTIONS:-}"

# Saved data for the screens that need some: a player well into the game.
scratch=$(mktemp -d)
xserver=
trap '[ -z "$xserver" ] || kill "$xserver" 2>/dev/null; rm -rf "$scratch"' EXIT
# One X server for every screen, on a display number it picks itself: games
# started at once under xvfb-run -a can pick the same number and lose their
# display when the other's server ends.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3> "$scratch/display" 2> "$scratch/xvfb.err" &
xserver=$!
for _ in $(seq 200); do [ -s "$scratch/display" ] && break; sleep 0.05; done
if ! [ -s "$scratch/display" ]; then
  echo "gallery.sh: no X server (Xvfb) could start:" >&2
  cat "$scratch/xvfb.err" >&2
  exit 1
fi
export DISPLAY=":$(head -1 "$scratch/display")"
mkdir -p "$scratch/progress" "$scratch/fresh" "$scratch/seen"
printf '# sandtomb settings 1\nint howToPlaySeen 255\nint LevelPassed1 5\nint LevelPassed2 16\nint LevelPassed3 2\n' \
  > "$scratch/progress/settings.txt"
printf '# sandtomb settings 1\nint howToPlaySeen 255\n' > "$scratch/seen/settings.txt"
# Stilled, so that a light that pulses shows at its height.
mkdir -p "$scratch/still"
printf '# sandtomb settings 1\nint howToPlaySeen 255\nint reducedMotion 1\n' > "$scratch/still/settings.txt"
: > "$scratch/not-a-folder"

# Keys a frame apart, from frame $1, every $2 frames: keys_from 20 30 Left Up.
keys_from() {
  local f=$1 step=$2
  shift 2
  for k in "$@"; do
    printf -- '--key %s:%s ' "$f" "$k"
    f=$((f + step))
  done
}
sample=content/levels/sample.level
win=$(keys_from 20 30 Left Space Left Left Left Left Left Up)
loss=$(keys_from 20 30 Space Space Space Space Space)
stuck=$(keys_from 20 30 Left Left Left)

# name | saved data | frames | options
screens() {
  cat <<EOF
title|fresh|30|
how-to-play|fresh|40|--press 10:How_To_Play
settings|seen|40|--press 10:Settings
progress-code|progress|60|--press 10:Settings --press 30:Copy_Progress_Code
about|fresh|40|--press 10:Website
world-map|progress|120|--press 10:Play
world-map-first|fresh|120|--press 10:Play
settings-and-credits|progress|200|--press 10:Play --press 100:Credits
tips|fresh|60|--level 1-1
level|readme|40|--level-file bench/frontend/board12.level
first-level|seen|40|--level 1-1
level-tilted|seen|90|--level-file bench/frontend/board12.level --key 20:V
paused|seen|60|--level 1-1 --key 30:Escape
world-map-watch|won|120|--press 10:Play --press 60:Level_1-2
watching|won|150|--press 10:Play --press 60:Level_1-2 --press 70:Watch_Last_Win --key 100:P
watching-solution|seen|150|--level 1-2 --key 30:Escape --press 45:Watch_Solution --key 120:F
won|seen|330|--level-file $sample $win
lost|seen|260|--level-file $sample $loss
hint|seen|40|--level-file $sample --key 20:H
threats|seen|40|--level-file $sample --hold 20:Tab
no-way-out|still|130|--level-file $sample $stuck
save-notice|broken|60|--level 1-1 --key 20:Enter
quit-question|broken|80|--level 1-1 --key 20:Enter --key 40:Ctrl+Q
EOF
}

if [ "${1:-}" = --list ]; then
  screens | cut -d'|' -f1,4 | tr '|' '\t' | tr '_' ' '
  exit 0
fi

[ -x "$game" ] || { cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null &&
                    cmake --build build -j "${JOBS:-6}" --target sandtomb; }
mkdir -p "$out"

# A level won before (by the solver's moves), whose win the world map offers
# to watch.
cli=$(realpath -m "${SANDTOMB_CLI:-build/cli/sandtomb-cli}")
[ -x "$cli" ] || cmake --build build -j "${JOBS:-6}" --target sandtomb-cli > /dev/null
mkdir -p "$scratch/won"
printf '# sandtomb settings 1\nint howToPlaySeen 255\nint LevelPassed1 5\nint LevelPassed2 16\nint LevelPassed3 2\ntext LastWin1-2 %s\n' \
  "$("$cli" solve content/levels/pyramid-01/02.level | sed -n 's/^moves //p')" > "$scratch/won/settings.txt"

shoot() {
  local name=$1 data=$2 frames=$3 opts=$4 size=$5 dir
  case "$data" in
    broken) dir="$scratch/not-a-folder/data" ;;
    readme) dir="$scratch/readme-$size"; mkdir -p "$dir" ;;
    *) dir="$scratch/$data-$name-$size"; mkdir -p "$dir"; cp "$scratch/$data"/* "$dir"/ 2>/dev/null || true ;;
  esac
  # Control names with spaces travel as underscores through the table.
  local args=()
  for a in $opts; do args+=("${a//_/ }"); done
  if ! "$game" --data-dir "$dir" --mute --size "$size" \
       --frames "$frames" --screenshot "$out/$name-$size.png" "${args[@]}" ${extra[@]+"${extra[@]}"} > /dev/null 2> "$scratch/$name-$size.err"; then
    echo "gallery.sh: $name at $size failed:" >&2
    cat "$scratch/$name-$size.err" >&2
    return 1
  fi
}

pids=()
failed=0
while IFS='|' read -r name data frames opts; do
  if [ ${#only[@]} -gt 0 ] && [[ " ${only[*]} " != *" $name "* ]]; then continue; fi
  for size in "${sizes[@]}"; do
    shoot "$name" "$data" "$frames" "$opts" "$size" &
    pids+=($!)
    if [ ${#pids[@]} -ge "${JOBS:-6}" ]; then
      wait "${pids[0]}" || failed=1
      pids=("${pids[@]:1}")
    fi
  done
done < <(screens)
for p in "${pids[@]}"; do wait "$p" || failed=1; done
[ "$failed" -eq 0 ] || exit 1
if [ "${1:-}" = --draw ]; then
  echo "gallery.sh: $(ls "$out"/*.png | wc -l) pictures in $out"
  exit 0
fi
if [ "$out" != docs/gallery ]; then
  # Each as drawn now against the gallery's, allowing for rounding only.
  compare=${SANDTOMB_COMPARE:-build/frontend/sandtomb_compare_pictures}
  for drawn in "$out"/*.png; do
    kept=docs/gallery/$(basename "$drawn")
    if ! "$compare" "$kept" "$drawn" --at-most 0.05 > "$scratch/compare.log"; then
      echo "FAIL: $kept is not what gallery.sh draws now ($(cat "$scratch/compare.log")); run scripts/gallery.sh" >&2
      failed=1
    fi
  done
  [ "$failed" -eq 0 ] || exit 1
  echo "gallery.sh: $(ls "$out"/*.png | wc -l) pictures as docs/gallery has them"
  exit 0
fi
echo "gallery.sh: $(screens | wc -l) screens at ${#sizes[@]} sizes in $out"
