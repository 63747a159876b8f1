#!/usr/bin/env bash
# scripts/level-audit.py on two drawn levels whose figures are worked out by
# hand (content/levels/README.md works both through):
#  1-1, a corridor to the exit with a gate shut across it and a key plate on
#      the way, taught as the gate: the plate matters (without it the way
#      round is 10 turns, not 8), the gate with its plate does not (the slot
#      open, still 8), the walks round the gate win without the plate, and
#      so the idea is optional; none of its six corridor walls matters;
#  1-2, the same corridor with a kind 1 two cells behind the explorer, its
#      par written one too high: the mummy changes nothing, UUU wins.
#   scripts/tests/level_audit_test.sh SANDTOMB-CLI
set -euo pipefail
cli=${1:?level_audit_test.sh SANDTOMB-CLI}
root="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pyramid-01"
corridor() {  # $1 $2: the cells of rows 2 and 3 in column 7, $3 the edge below row 3, $4 the explorer's row
  for r in 0 1 2 3 4 5 6 7; do
    local cell=.
    [ "$r" = 2 ] && cell=$1
    [ "$r" = 3 ] && cell=$2
    [ "$r" = "$4" ] && cell=E
    if [ "$r" = 0 ] || [ "$r" = 7 ]; then printf '|. . . . . . . %s|\n' "$cell"; else printf '|. . . . . . .|%s|\n' "$cell"; fi
    if [ "$r" = 3 ]; then printf '+ + + + + + + +%s+\n' "$3"; elif [ "$r" -lt 7 ]; then printf '+ + + + + + + + +\n'; fi
  done
}
{
  printf '# teaches: a key plate and the gate\ntitle: Plate on the way\npar: 8\ncoffin: no\n\n+-+-+-+-+-+-+-+-+\n'
  corridor K . G 0
  printf '+-+-+-+-+-+-+-+X+\n'
} > "$work/pyramid-01/01.level"
{
  printf 'title: Behind you\npar: 4\ncoffin: no\n\n+-+-+-+-+-+-+-+-+\n'
  corridor . 1 ' ' 5 | sed 's/^|\. \. \. \. \. \. \. \([.1E]\)|$/|. . . . . . .|\1|/'
  printf '+-+-+-+-+-+-+-+X+\n'
} > "$work/pyramid-01/02.level"
out=$(python3 "$root/scripts/level-audit.py" --cli "$cli" --jobs 2 "$work")
fail=0
expect() {
  grep -qF -- "| $1 |" <<<"$out" && grep -F -- "| $1 |" <<<"$out" | grep -qF -- "| $2 |" ||
    { echo "FAIL: '$1' should read '$2':"; grep -F -- "| $1 |" <<<"$out" || echo "  (no such row)"; fail=1; }
}
expect 'pars that are not the fewest turns' '1'
expect 'solutions that do not win in the game' '0'
expect 'pieces whose removal leaves the par' '1 of 2 (traps 0 of 0)'
expect 'gates (with plates, slot open) that leave the par' '1 of 1'
expect 'inner walls that change the par' '0.0% (0 of 14)'
expect 'levels won by a shortest walk (besides 1-1)' '1 (1-2)'
expect 'walks that win ignoring plates' '1 levels (1-1)'
expect 'teaching levels whose idea is optional' '1 of 1 (1-1)'
expect 'median par minus shortest walk, per pyramid' '0'
[ "$fail" = 0 ] || { echo "$out"; cat "$work"/pyramid-01/*.level; exit 1; }
echo "level-audit.py: the drawn levels' figures as worked out"
