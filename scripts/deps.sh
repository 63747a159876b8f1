#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing need, when
# they are missing. Usage: scripts/deps.sh [build|test|play|fuzz]
set -euo pipefail
what=${1:-test}

build=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev)
frontend=(libglfw3-dev libgles-dev libegl-dev libopenal-dev libstb-dev libglm-dev fonts-dejavu-core)
testing=(xvfb xauth libgl1-mesa-dri libegl-mesa0 desktop-file-utils appstream time)
# libFuzzer and the sanitizers' runtimes come with clang's compiler-rt.
fuzzing=(clang-14 libclang-rt-14-dev)

pkgs=("${build[@]}" "${frontend[@]}")
[ "$what" = test ] && pkgs+=("${testing[@]}")
[ "$what" = fuzz ] && pkgs=(cmake ninja-build "${fuzzing[@]}")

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
