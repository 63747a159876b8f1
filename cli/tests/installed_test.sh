#!/usr/bin/env bash
# The installed sandtomb-cli plays the levels installed beside it, run from
# outside the clone: the README's own script wins through a level with the
# clone's levels out of reach (hidden in a mount namespace where the system
# allows one); a level changed in the install is the level played; and with
# the installed levels gone it says so and stops, never reading the clone's.
#   installed_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1 source=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail=0
problem() { echo "FAIL: $*"; fail=1; }

cmake --install "$build" --prefix "$root/prefix" > "$root/install.log" 2>&1 || { cat "$root/install.log"; exit 1; }
cli=$root/prefix/bin/sandtomb-cli
levels=$root/prefix/share/sandtomb/levels
mkdir "$root/elsewhere"
cd "$root/elsewhere"
unset SANDTOMB_DATA

# The README's script, as a reader pastes it, with the installed program on the PATH.
readme=$(sed -n '/^sandtomb-cli run --script "/,/"$/p' "$source/README.md")
[ -n "$readme" ] || { echo "FAIL: no 'sandtomb-cli run --script' in the README"; exit 1; }
play_readme() { PATH="$root/prefix/bin:$PATH" bash -c "$readme" > "$root/readme.out" 2> "$root/readme.err"; }
if unshare -rm true 2>/dev/null; then
  export -f play_readme
  export readme root
  unshare -rm bash -c "mount -t tmpfs none '$source/content/levels' && mount -t tmpfs none '$build' && play_readme"
else
  echo "note: no mount namespace here; the README's script runs with the clone in view"
  play_readme
fi
status=$?
[ "$status" = 0 ] || problem "the README's script exited $status: $(cat "$root/readme.err")"
grep -q '"scene": {"name": "Level 1-1"' "$root/readme.out" || problem "the README's script never reached level 1-1"
tail -1 "$root/readme.out" | grep -q '"scene": {"name": "MainMenu"' || problem "the README's script did not end in the start menu"

# A level changed in the install is the one played: an open board, par 1.
{
  printf 'title: Installed copy\npar: 1\n+-+-+-+-+-+-+-+-+\n'
  for row in 1 2 3 4 5 6 7; do printf '|. . . . . . . .|\n+ + + + + + + + +\n'; done
  printf '|. . . E . . . .|\n+-+-+-+X+-+-+-+-+\n'
} > "$levels/pyramid-02/05.level"
"$cli" run --level 2-5 --script "wait 1" > "$root/changed.out" 2> "$root/changed.err" ||
  problem "run --level 2-5 exited $?: $(cat "$root/changed.err")"
grep -q '"hud": {"turn": 0, "par": 1,' "$root/changed.out" || problem "the installed level 2-5 was not the one played"

# Without installed levels: a message naming where it looked, status 1, no play.
rm -r "$levels"
"$cli" run --level 2-5 --script "wait 1" > "$root/gone.out" 2> "$root/gone.err"
status=$?
[ "$status" = 1 ] || problem "with no installed levels run exited $status"
grep -q "cannot find the game's levels: no levels/pyramid-01/01.level in $root/prefix/share/sandtomb (beside the program)" "$root/gone.err" ||
  problem "no word of the missing levels: $(cat "$root/gone.err")"
[ -s "$root/gone.out" ] && problem "it played without levels: $(head -c 300 "$root/gone.out")"
"$cli" run --levels "$source/content/levels" --level 2-5 --script "wait 1" > /dev/null 2> "$root/named.err" ||
  problem "run --levels DIR exited $?: $(cat "$root/named.err")"
exit "$fail"
