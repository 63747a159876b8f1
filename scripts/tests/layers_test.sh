#!/usr/bin/env bash
# scripts/check-layers.sh judges an include by the file it lands on: on a copy
# of the sources it passes as they are, and refuses each planted include that
# reaches a layer or a module above (through `..` too), a window library, or
# no file at all, naming the file and where the include led.
set -uo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$repo"
mkdir -p "$work/scripts/lib"
cp scripts/check-layers.sh "$work/scripts/"
cp scripts/lib/help.bash "$work/scripts/lib/"
find engine levelfile game runner solver proof cli frontend/src -name '*.h' -o -name '*.cpp' |
  xargs cp --parents -t "$work"
fail=0
check() {  # check WHAT EXPECTED-STATUS EXPECTED-LINE
  local out status
  out=$(bash "$work/scripts/check-layers.sh" 2>&1)
  status=$?
  if [ "$status" -ne "$2" ] || ! grep -qF -- "$3" <<<"$out"; then
    echo "FAIL: $1: status $status (wanted $2), output:"
    sed 's/^/  /' <<<"$out"
    fail=1
  fi
}

check "the sources as they are" 0 "layers hold"

# file | planted line | the line the check must print
while IFS='|' read -r file planted expected; do
  cp "$file" "$work/$file.kept"
  sed -i "1i $planted" "$work/$file"
  check "$planted in $file" 1 "$expected"
  mv "$work/$file.kept" "$work/$file"
done <<'EOF'
game/src/maze/board.cpp|#include "../../../frontend/src/scene_renderer.h"|game/src/maze/board.cpp: "../../../frontend/src/scene_renderer.h" (frontend/src/scene_renderer.h)
game/src/maze/board.cpp|#include "../../../runner/include/runner/json.h"|(runner/include/runner/json.h)
game/src/maze/board.cpp|#include "../../include/game/level/level_controller.h"|game/maze includes a module above it:
game/src/maze/board.cpp|#include "game/scenes/game_host.h"|game/maze includes a module above it:
game/src/maze/board.cpp|#include <GLFW/glfw3.h>|game/src/maze/board.cpp: <GLFW/glfw3.h>
game/src/maze/board.cpp|#include "../../../../outside.h"|"../../../../outside.h" lands on no file
engine/src/engine.cpp|#include "game/maze/board.h"|the engine knows nothing of the game:
solver/src/solver.cpp|#include "../../engine/include/engine/engine.h"|the solver plays from level files alone:
solver/src/solver.cpp|#include "game/maze/board.h"|the solver plays from level files alone:
frontend/src/text.cpp|#include "../../proof/include/proof/levels.h"|the front end plays the game, not the tools:
EOF

[ "$fail" -eq 0 ] && echo "every planted include was refused"
exit "$fail"
