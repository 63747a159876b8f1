#!/usr/bin/env bash
# Checks that every folder includes only the layers below it and that the
# game's modules form no cycle. Prints each include that breaks a rule.
#   scripts/check-layers.sh
set -euo pipefail
. "$(dirname "$0")/lib/help.bash"
help_if_asked "$@"
cd "$(dirname "$0")/.."

broken=0
# includes FOLDER: "file: included/header.h" for every quoted include and
# every system header of a window, GL or sound library.
includes() {
  grep -rHoE '#include ["<][^">]+[">]' "$@" --include='*.h' --include='*.cpp' 2>/dev/null |
    sed -E 's/#include ["<]([^">]+)[">]/\1/'
}
forbid() {  # forbid WHAT PATTERN FOLDER...
  local what=$1 pattern=$2; shift 2
  local hits
  hits=$(includes "$@" | grep -E ":($pattern)" || true)
  if [ -n "$hits" ]; then
    echo "$what:"; echo "$hits" | sed 's/^/  /'; broken=1
  fi
}

platform='GLFW/|GLES|GL/|EGL/|AL/|emscripten'
forbid "the engine knows nothing of the game" "game/|levelfile/|runner/|solver/|proof/|$platform" engine/include engine/src
forbid "level files stand alone" "engine/|game/|runner/|solver/|proof/|$platform" levelfile/include levelfile/src
forbid "the game knows no window, GL or sound, nor the tools" "runner/|solver/|proof/|$platform" game/include game/src
forbid "the runner is headless and knows no solver" "solver/|proof/|$platform" runner/include runner/src
forbid "the solver plays from level files alone" "engine/|game/|runner/|proof/|$platform" solver/include solver/src
forbid "the front end plays the game, not the tools" "runner/|solver/|proof/" frontend/src
forbid "the proof is headless" "$platform" proof

# The game's modules, from the bottom up: each includes only those before it.
modules=(common input ui maze menu progress level scenes)
for i in "${!modules[@]}"; do
  m=${modules[$i]}
  above=("${modules[@]:$((i + 1))}")
  [ ${#above[@]} -eq 0 ] && continue
  pattern="game/($(IFS='|'; echo "${above[*]}"))/"
  forbid "game/$m includes a module above it" "$pattern" "game/include/game/$m" "game/src/$m"
done

[ $broken -eq 0 ] && echo "layers hold"
exit $broken
