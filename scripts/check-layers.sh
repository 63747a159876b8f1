#!/usr/bin/env bash
# Checks that every folder includes only the layers below it and that the
# game's modules form no cycle. Each quoted include is followed to the file
# it lands on (beside the including file first, then the folders' include
# roots, as the compiler looks), so a path through `..` is judged by where it
# leads; a quoted include that lands on no file of the tree is refused too.
# Prints each include that breaks a rule.
#   scripts/check-layers.sh
set -euo pipefail
. "$(dirname "$0")/lib/help.bash"
help_if_asked "$@"
cd "$(dirname "$0")/.."

# What each folder may include, by the folder an include lands in, and why.
declare -A allowed why
allowed[engine]="engine";            why[engine]="the engine knows nothing of the game"
allowed[levelfile]="levelfile";      why[levelfile]="level files stand alone"
allowed[solver]="levelfile solver";  why[solver]="the solver plays from level files alone"
allowed[game]="engine levelfile solver game"
why[game]="the game knows no window, GL or sound, nor the tools"
allowed[runner]="engine levelfile solver game runner"
why[runner]="the runner is headless"
allowed[proof]="engine levelfile game runner solver proof"
why[proof]="the proof is headless"
allowed[cli]="engine levelfile game runner solver proof cli"
why[cli]="the command line is headless"
allowed[frontend]="engine levelfile game frontend"
why[frontend]="the front end plays the game, not the tools"
# Only the front end may include a window, GL or sound library.
platform='^(GLFW/|GLES|GL/|EGL/|AL/|emscripten)'
# The folders checked, and where a quoted include is looked for after the
# including file's own folder.
checked=(engine/include engine/src levelfile/include levelfile/src solver/include solver/src game/include game/src
         runner/include runner/src proof cli frontend/src)
roots=(engine/include levelfile/include solver/include game/include runner/include proof/include frontend/src cli)
# The game's modules, from the bottom up: each includes only those before it.
modules=(common input ui maze menu progress level assist scenes)

# normalise PATH: sets `normal` to PATH with "." dropped and ".." folded;
# a path that climbs out of the tree keeps its leading "..".
normalise() {
  local IFS=/ part
  local -a out=()
  for part in $1; do
    case $part in
      '' | .) ;;
      ..) if [ ${#out[@]} -gt 0 ] && [ "${out[-1]}" != .. ]; then unset 'out[-1]'; else out+=(..); fi ;;
      *) out+=("$part") ;;
    esac
  done
  normal="${out[*]}"
}

# resolve FILE HEADER: sets `landed` to the tree's file a quoted include
# names, or to nothing.
resolve() {
  local root
  landed=
  for root in "$(dirname "$1")" "${roots[@]}"; do
    normalise "$root/$2"
    if [ "${normal%%/*}" != .. ] && [ -f "$normal" ]; then
      landed=$normal
      return
    fi
  done
}

module_of() {  # module_of PATH: sets `module` to its game module's place, or -1
  local i rest
  module=-1
  case $1 in
    game/include/game/*) rest=${1#game/include/game/} ;;
    game/src/*) rest=${1#game/src/} ;;
    *) return ;;
  esac
  for i in "${!modules[@]}"; do
    [ "${rest%%/*}" = "${modules[$i]}" ] && module=$i
  done
  return 0
}

declare -A broken_by=()
note() {  # note RULE LINE
  broken_by[$1]+="  $2"$'\n'
}

while IFS= read -r hit; do
  file=${hit%%:*}
  directive=${hit#*:}
  header=${directive#*[\"<]}
  header=${header%[\">]*}
  folder=${file%%/*}
  if [[ $directive == *'"'* ]]; then
    resolve "$file" "$header"
    if [ -z "$landed" ]; then
      note "quoted includes name files of the tree" "$file: \"$header\" lands on no file"
      continue
    fi
    target=${landed%%/*}
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      note "${why[$folder]}" "$file: \"$header\" ($landed)"
    elif [ "$folder" = game ] && [ "$target" = game ]; then
      module_of "$file"
      from=$module
      module_of "$landed"
      if [ "$from" -ge 0 ] && [ "$module" -gt "$from" ]; then
        note "game/${modules[$from]} includes a module above it" "$file: \"$header\" ($landed)"
      fi
    fi
  elif [ "$folder" != frontend ] && [[ $header =~ $platform ]]; then
    note "${why[$folder]}" "$file: <$header>"
  fi
done < <(grep -rHoE '#include ["<][^">]+[">]' "${checked[@]}" --include='*.h' --include='*.cpp' 2>/dev/null)

if [ ${#broken_by[@]} -eq 0 ]; then
  echo "layers hold"
  exit 0
fi
for rule in "${!broken_by[@]}"; do
  echo "$rule:"
  printf '%s' "${broken_by[$rule]}"
done
exit 1
