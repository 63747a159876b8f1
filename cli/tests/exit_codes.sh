#!/usr/bin/env bash
# The exit statuses of `sandtomb-cli solve`, `check`, `stats` and `gen`, on
# small drawn files and on paths that are no files, and of `run --store` when
# a change cannot be saved.
set -u
cli="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail=0
expect() {  # expect STATUS COMMAND...
  local want="$1"; shift
  "$@" > "$dir/out" 2> "$dir/err"
  local got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL: '$*' exited $got, expected $want"; cat "$dir/out" "$dir/err"; fail=1
  fi
}
board() {  # the explorer walled in on three sides, an exit below it
  printf '%s\n' "title: Drawn" "$1" "" \
    "+-+-+-+-+-+-+-+-+" "|. . . . . . .|E|" \
    "+ + + + + + + +$2+" "|. . . . . . .|.|" \
    "+ + + + + + + + +" "|. . . . . . . .|" "+ + + + + + + + +" "|. . . . . . . .|" \
    "+ + + + + + + + +" "|. . . . . . . .|" "+ + + + + + + + +" "|. . . . . . . .|" \
    "+ + + + + + + + +" "|. . . . . . . .|" "+ + + + + + + + +" "|. . . . . . . .|" \
    "+-+-+-+-+-+-+-+X+"
}
board "par: 8" " " > "$dir/open.level"
board "par: 9" " " > "$dir/wrongpar.level"
board "par: 1" "-" > "$dir/shut.level"
printf 'title: Broken\n+-+-+\n' > "$dir/broken.level"

expect 0 "$cli" solve "$dir/open.level"
grep -qx 'moves UUUUUUUU' "$dir/out" || { echo "FAIL: unexpected solution"; cat "$dir/out"; fail=1; }
grep -qx 'turns 8' "$dir/out" || { echo "FAIL: unexpected turn count"; fail=1; }
expect 3 "$cli" solve "$dir/shut.level"
expect 1 "$cli" solve "$dir/broken.level"
grep -q "broken.level:2:6: " "$dir/err" || { echo "FAIL: no FILE:LINE:COLUMN message"; cat "$dir/err"; fail=1; }
expect 2 "$cli" solve
expect 2 "$cli" solve "$dir/open.level" --bogus
expect 0 "$cli" check "$dir/open.level"
grep -qx "checked 1 level: 1 passed, 0 failed" "$dir/out" || { echo "FAIL: one level's summary"; cat "$dir/out"; fail=1; }
expect 1 "$cli" check "$dir"
grep -q "wrongpar.level: par is 9 but the solver wins in 8" "$dir/out" || { echo "FAIL: par mismatch not named"; cat "$dir/out"; fail=1; }
grep -q "checked 4 levels: 1 passed, 3 failed" "$dir/out" || { echo "FAIL: summary"; cat "$dir/out"; fail=1; }
# Titles a player would see spoilt are warned about, and still pass.
mkdir "$dir/titles"
titled() { { echo "title: $1"; sed 1d "$dir/open.level"; } > "$dir/titles/$2.level"; }
titled "中 and Ω and ☥" letters
titled "The long and winding corridor beneath the sleeping sands of the old kings" long
titled "Thelongandwindingcorridorbeneaththesleepingsandsoftheoldkingsofthevalley" longer
expect 0 "$cli" check "$dir/titles"
grep -qx "WARN $dir/titles/letters.level: title: '中' (U+4E2D) is in no font of the game: it shows as '?'" "$dir/out" &&
  [ "$(grep -c "letters.level" "$dir/out")" = 1 ] || { echo "FAIL: letters no font draws"; cat "$dir/out"; fail=1; }
# A title is never drawn smaller than a phone can read: what does not fit two lines is cut.
grep -q "WARN $dir/titles/long.level: title: too long for the level sign: cut short to 'The long and winding corridor / " \
  "$dir/out" || { echo "FAIL: a long title cut short"; cat "$dir/out"; fail=1; }
grep -q "WARN $dir/titles/longer.level: title: too long for the level sign: cut short to 'Thelong.*…'" "$dir/out" ||
  { echo "FAIL: a title cut short"; cat "$dir/out"; fail=1; }
grep -qx "checked 3 levels: 3 passed, 0 failed; 3 with warnings" "$dir/out" || { echo "FAIL: warned summary"; cat "$dir/out"; fail=1; }
expect 2 "$cli" gen --size 9 --seed 1
expect 2 "$cli" gen --size 8 --seed 1 --idea nonsense
expect 0 "$cli" stats "$dir/open.level"
grep -q '"par": 8, "optimal_solutions": 1, "reachable": 64,' "$dir/out" || { echo "FAIL: stats figures"; cat "$dir/out"; fail=1; }
expect 0 "$cli" stats "$dir/open.level" --table
grep -q '^| level | par | optimal |' "$dir/out" || { echo "FAIL: stats table"; cat "$dir/out"; fail=1; }
expect 1 "$cli" stats "$dir/open.level" "$dir/broken.level"
grep -q '"par": 8' "$dir/out" || { echo "FAIL: stats stopped at a broken file"; cat "$dir/out"; fail=1; }
expect 2 "$cli" stats
expect 2 "$cli" stats "$dir/open.level" --jobs 0

slide="press Settings; slide Music Volume 0.25"
expect 0 "$cli" run --store "$dir/settings.txt" --script "$slide"
grep -qx 'float musicVol 0.25' "$dir/settings.txt" || { echo "FAIL: the slider was not saved"; fail=1; }
mkdir "$dir/folder"
expect 5 "$cli" run --store "$dir/folder" --script "$slide"
grep -q 'progress could not be saved: settings file unreadable (a folder, not a regular file)' "$dir/err" ||
  { echo "FAIL: no reason given"; cat "$dir/err"; fail=1; }
[ -d "$dir/folder" ] || { echo "FAIL: the folder was replaced"; fail=1; }
expect 0 "$cli" run --store "$dir/folder" --script "wait 2"  # nothing to save, nothing failed

# A level read from a shell's pipe is read; a named pipe nobody writes to is
# refused at once rather than waited on; a folder is named as one.
expect 0 "$cli" solve <(cat "$dir/open.level")
mkfifo "$dir/pipe.level"
expect 1 timeout 5 "$cli" solve "$dir/pipe.level"
grep -q "pipe.level:1:1: is a pipe with no writer" "$dir/err" || { echo "FAIL: pipe not named"; cat "$dir/err"; fail=1; }
mkdir "$dir/folder.level"
expect 1 "$cli" sim "$dir/folder.level"
grep -q "folder.level:1:1: is a folder, not a file" "$dir/err" || { echo "FAIL: folder not named"; cat "$dir/err"; fail=1; }
exit "$fail"
