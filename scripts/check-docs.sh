#!/usr/bin/env bash
# Runs every command of the guides (docs/*.md) as written, from the top of
# the clone, as a reader would in one terminal a guide: the ```sh blocks of a
# guide in order, in one shell that stops at the first failing command.
# Blocks fenced otherwise (```text, ```console) are not run.
# A command marked "# opens the game" starts the desktop game: it runs under
# a virtual display for a few seconds and passes if it was still running.
# The player's data goes to a scratch folder, never the user's.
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
exit $failed
