#!/usr/bin/env bash
# Installs the Debian packages a task needs, when they are missing, with
# apt-get (through sudo when not run as root).
#   scripts/deps.sh play   the compiler, CMake, and the desktop game's
#                          libraries and fonts
#   scripts/deps.sh test   those, GoogleTest, Google Benchmark, clang 14, and
#                          the virtual display and checkers the tests use
#                          (the default)
#   scripts/deps.sh web    what scripts/web.sh needs besides the native build:
#                          Emscripten 3.1.6 (brings node), GoogleTest's source
#                          to build with it, and fonttools to cut the fonts
#   scripts/deps.sh browser  Chromium, for the browser tests and the web
#                          benchmark, and node with npm when there is no npm
#                          (the tests' npm packages come from the npm
#                          registry: scripts/web.sh browser-test)
#   scripts/deps.sh fuzz   clang 14 and its compiler runtime, for libFuzzer and
#                          the sanitizers of scripts/fuzz.sh
set -euo pipefail
. "$(dirname "$0")/lib/help.bash"
help_if_asked "$@"

play=(g++ cmake ninja-build pkg-config
      libglfw3-dev libgles-dev libegl-dev libopenal-dev libstb-dev libglm-dev fonts-dejavu-core)
testing=(libgtest-dev libbenchmark-dev clang-14
         xvfb xauth libgl1-mesa-dri libegl-mesa0 desktop-file-utils appstream time)
web=(cmake ninja-build emscripten googletest fonttools fonts-dejavu-core libstb-dev libglm-dev)
fuzzing=(cmake ninja-build clang-14 libclang-rt-14-dev)
browser=(chromium)
# A node that came with its own npm (not Debian's) is kept as it is.
command -v npm >/dev/null 2>&1 || browser+=(nodejs npm)

case "${1:-test}" in
  play) pkgs=("${play[@]}") ;;
  test) pkgs=("${play[@]}" "${testing[@]}") ;;
  web) pkgs=("${web[@]}") ;;
  browser) pkgs=("${browser[@]}") ;;
  fuzz) pkgs=("${fuzzing[@]}") ;;
  *) echo "usage: scripts/deps.sh [play|test|web|browser|fuzz] (--help says what each installs)" >&2; exit 2 ;;
esac

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
