#!/usr/bin/env bash
# Regenerates the shipped levels from content/levels/plan.txt (seeds, piece
# mixes, difficulty targets) and content/levels/titles.txt, places them in
# their pyramids, then rewrites the tables of content/levels/README.md.
#   scripts/make-levels.sh [--cli PATH] [--jobs N] [--table]
# --cli is the sandtomb-cli to use (default build/cli/sandtomb-cli), --jobs
# the levels made at once (default 8); --table only rewrites the README's
# tables from the levels as they are.
set -euo pipefail
. "$(dirname "$0")/lib/help.bash"
help_if_asked "$@"
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="$root/build/cli/sandtomb-cli"
jobs=8
tableOnly=0
while [ $# -gt 0 ]; do
  case "$1" in
    --cli) cli="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --table) tableOnly=1; shift ;;
    *) echo "usage: $0 [--cli PATH] [--jobs N] [--table]" >&2; exit 2 ;;
  esac
done
[ -x "$cli" ] || { echo "$0: no sandtomb-cli at $cli (build first or pass --cli)" >&2; exit 2; }
levels="$root/content/levels"
# SANDTOMB_LEVELS_WORK=DIR keeps each slot's candidate and gen's report
# there, to look at while trying a plan.
if [ -n "${SANDTOMB_LEVELS_WORK:-}" ]; then
  work="$SANDTOMB_LEVELS_WORK"
  mkdir -p "$work"
else
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
fi

# The plan's lines without comments: pyramid slot size seed par mummies
# traps keys walls teaches idea class target [best-of [tries]].
plan() { grep -v '^#' "$levels/plan.txt" | grep -v '^[[:space:]]*$'; }

# What a plan's `teaches` word says in the README.
teaching() {
  case "$1" in
    controls) echo "the controls: walk to the exit" ;;
    one-step) echo "a one-step mummy" ;;
    preference) echo "a kind's preference: kind 2 steps Up or Down first" ;;
    two-step) echo "a two-step mummy" ;;
    two-step-preference) echo "a kind's preference: kind 4 takes two steps, Up or Down first" ;;
    trap) echo "a trap" ;;
    gate) echo "a key plate and the gate" ;;
    removal) echo "a two-step mummy removing a one-step one" ;;
    meeting) echo "two one-step mummies meeting" ;;
    mummy-gate) echo "a mummy switching the gate" ;;
    two-plates) echo "two key plates" ;;
    three-plates) echo "three key plates" ;;
    -) echo "-" ;;
    *) echo "$1" ;;
  esac
}

gen_one() {
  local p="$1" slot="$2" size="$3" seed="$4" par="$5" mummies="$6" traps="$7" keys="$8" walls="$9"
  local teaches="${10}" idea="${11}" class="${12}" target="${13}" best="${14:-40}" tries="${15:-20000}"
  local args=(gen --size "$size" --seed "$seed" --par "$par" --walls "$walls" --target "$target"
              --best-of "$best" --tries "$tries" --max-states 1000000)
  # Most of the board entered along the solution, but in the walk of 1-1.
  # (a little less on the larger boards, where more of it is far from the way).
  # A teaching level stays small: a little less there too.
  local cells
  case "$size" in 8) cells=0.45 ;; 10) cells=0.44 ;; *) cells=0.40 ;; esac
  [ "$teaches" != "-" ] && cells=0.42
  [ "$idea" != "controls" ] && args+=(--min-cells "$cells")
  [ "$mummies" != "-" ] && args+=(--mummies "$mummies")
  [ "$traps" != "0" ] && args+=(--traps "$traps")
  [ "$keys" != "-" ] && args+=(--gate --keys "$keys")
  [ "$idea" != "-" ] && args+=(--idea "$idea")
  # A teaching level keeps its slot, so it must come near its target; so
  # must the rest of the first pyramid, whose places teaching mostly fixes.
  if [ "$teaches" != "-" ] || [ "$p" = 1 ]; then args+=(--near-first); fi
  [ "$class" != "-" ] && args+=(--class "$class")
  # The par near the walk.
  args+=(--max-over-walk 12)
  # Few optimal solutions everywhere, fewest at the start; no soft lock one
  # move off the path in the first two pyramids.
  if [ "$p" -le 3 ]; then args+=(--max-solutions 10); else args+=(--max-solutions 20); fi
  [ "$p" -le 2 ] && args+=(--no-soft-locks)
  if ! "$cli" "${args[@]}" --out "$work/$p-$slot.level" > "$work/$p-$slot.out" 2> "$work/$p-$slot.err"; then
    echo "pyramid $p slot $slot: no level found ($(tail -1 "$work/$p-$slot.err"))" >&2
    return 1
  fi
}
export -f gen_one
export work cli

failed=0
if [ "$tableOnly" = 0 ]; then
  plan | xargs -r -P "$jobs" -L 1 bash -c 'gen_one "$@"' _ || failed=1
  [ "$failed" = 0 ] || { echo "$0: some levels were not found; nothing written" >&2; exit 1; }
  # Places: a level that teaches keeps its slot; the others take the places
  # left, in order of their player difficulty (ties by the composite, then
  # by slot).
  for p in $(plan | awk '{print $1}' | sort -nu); do
    plan | awk -v p="$p" '$1 == p' > "$work/plan-$p"
    free="$(awk '$10 == "-" {print $2}' "$work/plan-$p" | sort -n)"
    ranked="$(awk '$10 == "-" {print $2}' "$work/plan-$p" | while read -r slot; do
                d="$(sed -n 's/.*| player \([0-9.]*\) | difficulty \([0-9.]*\) |.*/\1 \2/p' "$work/$p-$slot.out")"
                echo "$d $slot"
              done | sort -k1,1g -k2,2g -k3,3n | awk '{print $3}')"
    paste <(echo "$ranked") <(echo "$free") > "$work/places-$p"
    awk '$10 != "-" {print $2 "\t" $2}' "$work/plan-$p" >> "$work/places-$p"
    while IFS=$'\t' read -r slot place; do
      [ -n "$slot" ] || continue
      teaches="$(awk -v s="$slot" '$2 == s {print $10}' "$work/plan-$p")"
      title="$(sed -n "$(( (p - 1) * 16 + place ))p" "$levels/titles.txt")"
      coffin=no
      [ "$place" = 16 ] && coffin=yes
      src="$work/$p-$slot.level"
      dir="$levels/$(printf 'pyramid-%02d' "$p")"
      mkdir -p "$dir"
      {
        head -1 "$src"
        [ "$teaches" != "-" ] && echo "# teaches: $(teaching "$teaches")"
        echo "title: $title"
        grep '^par: ' "$src"
        echo "coffin: $coffin"
        sed -n '/^$/,$p' "$src"
      } > "$dir/$(printf '%02d' "$place").level"
    done < "$work/places-$p"
  done
fi

# The tables: every level with the meter's figures, the set's figures, and
# the set measured from outside (scripts/level-audit.py: solve and sim only).
field() { sed -n "s/.*\"$1\": \([^,}]*\).*/\1/p" <<<"$2"; }
text() { sed -n "s/.*\"$1\": \"\([^\"]*\)\".*/\1/p" <<<"$2"; }
count() { local v; v="$(sed -n "s/.*\"$1\": \[\([^]]*\)\].*/\1/p" <<<"$2")"; [ -z "$v" ] && echo 0 || awk -F'", "' '{print NF}' <<<"$v"; }
pieces_of() {  # "1x1 2x3 1T G1K", from the drawing
  grep -v '^#' "$1" | grep -E '^[-+|X .EGgTK$1-4]+$' | awk '
    { for (i = 1; i <= length($0); i++) c[substr($0, i, 1)]++ }
    END {
      s = ""
      for (k = 1; k <= 4; k++) if (c[k] > 0) s = s (s ? " " : "") c[k] "x" k
      if (c["T"] > 0) s = s (s ? " " : "") c["T"] "T"
      if (c["G"] + c["g"] > 0) s = s (s ? " " : "") "G" c["K"] "K"
      print (s ? s : "-")
    }'
}
"$cli" stats "$levels" --jobs "$jobs" > "$work/stats.jsonl"
{
  echo "| pyramid | level | title | size | pieces | teaches | idea | class | par | walk | player | states | walls that change the par | difficulty |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
  for p in $(seq 1 10); do
    for l in $(seq 1 16); do
      f="$levels/$(printf 'pyramid-%02d/%02d' "$p" "$l").level"
      [ -f "$f" ] || continue
      line="$(grep -F "\"file\": \"$f\"" "$work/stats.jsonl")"
      teaches="$(sed -n 's/^# teaches: //p' "$f")"
      size="$(grep -c '^[|X]' "$f")"
      walls="$(field inner_walls "$line")"
      idle="$(count walls_idle "$line")"
      echo "| $p | $l | $(text title "$line") | ${size}x${size} | $(pieces_of "$f") | ${teaches:--} |" \
           "$(text idea_line "$line") | $(text idea "$line") | $(field par "$line") | $(field shortest_walk "$line") |" \
           "$(field player "$line") | $(field reachable "$line") | $((walls - idle)) of $walls | $(field difficulty "$line") |"
    done
  done
} > "$work/table.md"
"$cli" stats "$levels" --summary --jobs "$jobs" > "$work/summary.md"
python3 "$root/scripts/level-audit.py" --cli "$cli" --jobs "$jobs" "$levels" > "$work/outside.md"
# Into the README, between the markers.
awk -v table="$work/table.md" -v summary="$work/summary.md" -v outside="$work/outside.md" '
  /^<!-- levels table -->$/ { print; while ((getline l < table) > 0) print l; skip = 1; next }
  /^<!-- set figures -->$/ { print; while ((getline l < summary) > 0) print l; skip = 1; next }
  /^<!-- outside figures -->$/ { print; while ((getline l < outside) > 0) print l; skip = 1; next }
  /^<!-- end -->$/ { skip = 0 }
  !skip { print }
' "$levels/README.md" > "$work/README.md"
cp "$work/README.md" "$levels/README.md"
cat "$work/summary.md" "$work/outside.md"
