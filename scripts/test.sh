#!/usr/bin/env bash
# Builds the game three times, each with warnings as errors, and runs the
# whole native test suite in each build: GCC (build/), GCC with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/) and clang 14
# (build-clang/). Installs what they need first (scripts/deps.sh test). A
# build that fails does not stop the others; the last line says what passed
# in each, and the exit status is 0 only when everything passed.
#   scripts/test.sh
# JOBS=N sets the parallel compile and test jobs (default: the cores).
set -uo pipefail
. "$(dirname "$0")/lib/help.bash"
help_if_asked "$@"
cd "$(dirname "$0")/.."
scripts/deps.sh test || exit 1
jobs=${JOBS:-$(nproc)}
summary=()
failed=0

suite() {  # suite NAME BUILD_DIR CMAKE_OPTIONS...
  local name=$1 dir=$2
  shift 2
  echo "== $name build in $dir"
  if ! cmake -S . -B "$dir" -G Ninja -DSANDTOMB_WERROR=ON -DSANDTOMB_TESTS=ON "$@" ||
     ! cmake --build "$dir" -j "$jobs"; then
    summary+=("$name: build failed")
    failed=1
    return
  fi
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900 | tee "$dir/ctest.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || failed=1
  # ctest ends with "100% tests passed, 0 tests failed out of 196".
  local counts
  counts=$(sed -En 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1 \2/p' "$dir/ctest.log" | tail -1)
  if [ -z "$counts" ]; then
    summary+=("$name: no tests ran")
    failed=1
  else
    set -- $counts
    summary+=("$name $(($2 - $1))/$2 passed")
  fi
}

suite gcc build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  suite gcc-asan build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ -DSANDTOMB_SANITIZE=ON \
  -DSANDTOMB_BENCH=OFF
suite clang build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14

line="test.sh:"
for s in "${summary[@]}"; do line+=" $s;"; done
echo "${line%;}"
exit "$failed"
