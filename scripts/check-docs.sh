#!/usr/bin/env bash
# Runs every command of the guides (docs/*.md) as written, from the top of
# the clone, as a reader would in one terminal a guide: the ```sh blocks of a
# guide in order, in one shell that stops at the first failing command.
# Blocks fenced otherwise (```text, ```console) are not run.
# A command marked "# opens the game" starts the desktop game: it runs under
# a virtual display for a few seconds and passes if it was still running.
# The player's data goes to a scratch folder, never the user's.
# Then, whatever guides are named, two things the docs show are checked
# against the game as it is:
#  - every solution the README and the guides quote (`moves X`, `screen X`,
#    `turns N`, `--moves X`, and `sim LEVEL --moves X` in a block) is what
#    `sandtomb-cli solve` prints for the level named in its paragraph or
#    block (or the one just before: a path, or "level P-L");
#  - the README's picture is the one its command draws now: drawn again to a
#    scratch file, at most 0.02 % of its pixels may differ (by more than 24
#    levels of a channel), which allows for rounding and nothing more. After
#    a change that is meant, run that command to draw it again.
#   scripts/check-docs.sh [GUIDE.md...]   (default: docs/*.md)
set -uo pipefail
. "$(dirname "$0")/lib/help.bash"
help_if_asked "$@"
cd "$(dirname "$0")/.."
root=$PWD
guides=("$@")
[ ${#guides[@]} -gt 0 ] || guides=(docs/*.md)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data"
mkdir -p "$HOME" "$XDG_DATA_HOME"

# The game runs for a few seconds; it has passed if nothing stopped it sooner.
cat > "$scratch/prelude.sh" <<'EOF'
set -eo pipefail
trap 'echo "this command failed: $BASH_COMMAND"' ERR
opens_the_game() {
  local status=0
  timeout 6 "$@" > /dev/null 2>&1 || status=$?
  [ "$status" -eq 0 ] || [ "$status" -eq 124 ]
}
EOF

failed=0 commands=0
for guide in "${guides[@]}"; do
  # The guide's blocks become one script; a marked line calls the game
  # through the prelude's helper.
  script="$scratch/$(basename "$guide" .md).sh"
  awk '
    /^```sh[[:space:]]*$/ { inside = 1; next }
    /^```/ { inside = 0; next }
    inside {
      line = $0
      if (line ~ /# opens the game[[:space:]]*$/) { sub(/[[:space:]]*# opens the game[[:space:]]*$/, "", line); line = "opens_the_game " line }
      print line
    }
  ' "$guide" > "$script"
  commands=$((commands + $(grep -cv '^[[:space:]]*\(#.*\)\?$' "$script")))
  if ! (cd "$root" && xvfb-run -a bash -c ". '$scratch/prelude.sh'; . '$script'") > "$script.log" 2>&1; then
    echo "FAIL: $guide:"
    tail -20 "$script.log" | sed 's/^/    /'
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "ran the $commands commands of ${#guides[@]} guides"

cli=$root/build/cli/sandtomb-cli
[ -x "$cli" ] || cmake --build build --target sandtomb-cli > /dev/null

# "FILE:LINE LEVEL KIND VALUE" for each solution quoted (KIND moves, screen
# or turns); LEVEL is the level of the paragraph or block, or of the one before.
quoted_solutions() {
  awk '
    function levelOf(text,   at, p) {
      if (match(text, /content\/levels\/[A-Za-z0-9_\/.-]*\.level/)) return substr(text, RSTART, RLENGTH)
      if (match(text, /level [0-9]+-[0-9]+/)) {
        p = substr(text, RSTART + 6, RLENGTH - 6); at = index(p, "-")
        return sprintf("content/levels/pyramid-%02d/%02d.level", substr(p, 1, at - 1), substr(p, at + 1))
      }
      return ""
    }
    function claim(line, no, re, kind,   v) {
      while (match(line, re)) {
        v = substr(line, RSTART, RLENGTH)
        gsub(/`/, "", v)
        sub(/.* /, "", v)  # the letters (or number) are the last word
        found[++n] = FILENAME ":" no " " kind " " v
        line = substr(line, RSTART + RLENGTH)
      }
    }
    function flush(   l, here, i) {
      here = levelOf(unit)
      if (here == "") here = previous
      for (i = 1; i <= n; i++) { split(found[i], f, " "); print f[1], here, f[2], f[3] }
      if (levelOf(unit) != "") previous = levelOf(unit)
      n = 0; unit = ""
    }
    FNR == 1 { flush(); previous = "" }
    /^```/ { flush(); code = !code; next }
    !code && /^[[:space:]]*$/ { flush(); next }
    {
      unit = unit " " $0; line = $0
      if (code) {
        if (line !~ /sandtomb-cli sim /) next
        sub(/#.*/, "", line)
        claim(line, FNR, "--screen --moves [UDLRWZ]+", "screen")
        gsub(/--screen --moves [UDLRWZ]+/, "", line)
        claim(line, FNR, "--moves [UDLRWZ]+", "moves")
        next
      }
      claim(line, FNR, "`(sim )?--screen --moves [UDLRWZ]+`", "screen")
      gsub(/`(sim )?--screen --moves [UDLRWZ]+`/, "", line)
      claim(line, FNR, "`(sim )?--moves [UDLRWZ]+`", "moves")
      claim(line, FNR, "`moves [UDLRWZ]+`", "moves")
      claim(line, FNR, "`screen [UDLRWZ]+`", "screen")
      claim(line, FNR, "`turns [0-9]+`", "turns")
    }
    END { flush() }
  ' README.md docs/*.md
}

solutions=0
while read -r where level kind value; do
  if [ -z "$level" ] || [ ! -f "$level" ]; then
    echo "FAIL: $where quotes $kind $value but names no level file there (or just before)"
    failed=1
    continue
  fi
  printed=$("$cli" solve "$level" | sed -n "s/^$kind //p")
  solutions=$((solutions + 1))
  if [ "$printed" != "$value" ]; then
    echo "FAIL: $where quotes $kind $value for $level, but solve prints $kind ${printed:-nothing}"
    failed=1
  fi
done < <(quoted_solutions)
[ "$solutions" -gt 0 ] || { echo "FAIL: no quoted solution found to check"; failed=1; }

# The README's picture, drawn again by its own command.
picture=docs/gallery/level-1280x720.png
command=$(awk '/^```sh/ { code = 1; next } /^```/ { code = 0 }
               code { if (line != "") sub(/^[[:space:]]+/, " ");
                      line = line $0; if (line ~ /\\$/) { sub(/[[:space:]]*\\$/, "", line); next }
                      if (line ~ /--screenshot docs\/gallery\/level-1280x720\.png/) { sub(/[[:space:]]+#.*/, "", line); print line }
                      line = "" }' README.md)
if [ -z "$command" ]; then
  echo "FAIL: no command in README.md draws $picture"
  failed=1
elif ! (eval "${command//$picture/$scratch/picture.png}") > "$scratch/picture.log" 2>&1; then
  echo "FAIL: the README's picture command failed: $command"
  sed 's/^/    /' "$scratch/picture.log"
  failed=1
elif ! build/frontend/sandtomb_compare_pictures "$picture" "$scratch/picture.png" --at-most 0.02 > "$scratch/compare.log"; then
  echo "FAIL: $picture is not what its command draws now ($(cat "$scratch/compare.log")); draw it again with:"
  echo "    $command"
  failed=1
fi
[ $failed -eq 0 ] && echo "checked $solutions quoted solutions and the README's picture"
exit $failed
