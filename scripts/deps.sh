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
#                          the sanitizers of scripts/fuzz.sh, and stb
# When another apt or dpkg holds the package locks (a fresh machine running
# its own updates, or two set-ups at once), it says so and waits for them,
# up to APT_LOCK_WAIT seconds (default 600). APT_LOCKS names the lock files
# watched (the tests point it elsewhere).
set -euo pipefail
. "$(dirname "$0")/lib/help.bash"
help_if_asked "$@"

play=(g++ cmake ninja-build pkg-config
      libglfw3-dev libgles-dev libegl-dev libopenal-dev libstb-dev libglm-dev fonts-dejavu-core fonts-roboto-slab)
testing=(libgtest-dev libbenchmark-dev clang-14
         xvfb xauth libgl1-mesa-dri libegl-mesa0 desktop-file-utils appstream time)
web=(cmake ninja-build emscripten googletest fonttools fonts-dejavu-core fonts-roboto-slab libstb-dev libglm-dev)
fuzzing=(cmake ninja-build clang-14 libclang-rt-14-dev libstb-dev)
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

wait_limit=${APT_LOCK_WAIT:-600}
read -r -a locks <<<"${APT_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock}"
deadline=$((SECONDS + wait_limit))

# The process holding FILE's lock ("-1" for an open-file lock), from
# /proc/locks, which lists every lock by device and inode; nothing when free.
lock_holder() {
  local id
  id=$(stat -c '%Hd %Ld %i' "$1" 2>/dev/null) || return 0
  set -- $id
  id=$(printf '%02x:%02x:%s' "$1" "$2" "$3")
  awk -v id="$id" '$0 ~ " " id " " { for (i = 1; i <= NF; i++) if ($i == id) { print $(i - 1); exit } }' /proc/locks
}

# Waits while another program holds a lock of apt's, saying so once for each.
wait_for_locks() {
  local lock holder told=""
  for lock in "${locks[@]}"; do
    while holder=$(lock_holder "$lock"); [ -n "$holder" ]; do
      if [ "$told" != "$lock" ]; then
        local who="another program"
        [ "$holder" != -1 ] && who="process $holder ($(cat "/proc/$holder/comm" 2>/dev/null || echo gone))"
        echo "scripts/deps.sh: $who holds $lock; waiting for it (at most $((deadline - SECONDS)) s more)"
        told=$lock
      fi
      if [ "$SECONDS" -ge "$deadline" ]; then
        echo "scripts/deps.sh: $lock is still held after $wait_limit s; try again when the other apt is done" >&2
        exit 1
      fi
      sleep 1
    done
  done
}

# apt-get, once no other apt holds its locks. apt waits itself for the dpkg
# lock when one is taken meanwhile (DPkg::Lock::Timeout); `update` does not
# wait for the lists' lock, so a run refused for a lock is tried again.
apt_get() {
  local log status
  log=$(mktemp)
  while :; do
    wait_for_locks
    status=0
    $sudo apt-get -o "DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 0))" "$@" 2>"$log" ||
      status=$?
    cat "$log" >&2
    if [ "$status" -ne 0 ] && grep -q 'Could not get lock\|Unable to lock' "$log" && [ "$SECONDS" -lt "$deadline" ]; then
      echo "scripts/deps.sh: apt-get $1 found a lock taken; waiting to try again"
      sleep 2
      continue
    fi
    rm -f "$log"
    return "$status"
  done
}

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
