#!/usr/bin/env bash
# Builds the game three times, each with warnings as errors, and runs the
# whole native test suite in each build: GCC (build/), GCC with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/) and clang 14
# (build-clang/); then builds the core's suites to WebAssembly and runs them
# under node (scripts/web.sh test, in build-web-tests/), builds the game's
# page and plays it in Chromium (scripts/web.sh browser-test, in build-web/),
# and runs every fuzz
# target under ASan and UBSan for FUZZ_SECONDS each (default 60; scripts/fuzz.sh,
# in build-fuzz/). Installs what they need first (scripts/deps.sh test, web,
# browser and fuzz). A build that fails does not stop
# the others; the last line says what passed in each, and the exit status is
# 0 only when everything passed.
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

# "NAME P/T passed" from the ctest log in DIR, or why not.
record() {  # record NAME DIR
  local name=$1 dir=$2 counts
  # ctest ends with "100% tests passed, 0 tests failed out of 196".
  counts=$(sed -En 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1 \2/p' "$dir/ctest.log" 2>/dev/null | tail -1)
  if [ -z "$counts" ]; then
    summary+=("$name: no tests ran")
    failed=1
  else
    set -- $counts
    summary+=("$name $(($2 - $1))/$2 passed")
  fi
}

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
  record "$name" "$dir"
}

suite gcc build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  suite gcc-asan build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ -DSANDTOMB_SANITIZE=ON \
  -DSANDTOMB_BENCH=OFF
suite clang build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14

echo "== web build in build-web-tests"
if JOBS=$jobs scripts/web.sh test | tee build-web-tests.log; then :; else failed=1; fi
mkdir -p build-web-tests && mv build-web-tests.log build-web-tests/ctest.log
record web build-web-tests

echo "== browser tests of the page in build-web"
mkdir -p build-web
if JOBS=$jobs scripts/web.sh browser-test 2>&1 | tee build-web-browser.log; then :; else failed=1; fi
mv build-web-browser.log build-web/browser.log
# node's test runner ends with "# pass N" and "# fail N".
pass=$(sed -n 's/^# pass \([0-9]*\)$/\1/p' build-web/browser.log | tail -1)
fail=$(sed -n 's/^# fail \([0-9]*\)$/\1/p' build-web/browser.log | tail -1)
if [ -z "$pass" ]; then
  summary+=("browser: no tests ran")
  failed=1
else
  summary+=("browser $pass/$((pass + fail)) passed")
fi

echo "== fuzz build in build-fuzz"
if scripts/fuzz.sh all "${FUZZ_SECONDS:-60}"; then
  summary+=("fuzz: no crash in $(scripts/fuzz.sh --list | wc -l) targets")
else
  summary+=("fuzz: a target failed (see build-fuzz/fuzz-*.log)")
  failed=1
fi

line="test.sh:"
for s in "${summary[@]}"; do line+=" $s;"; done
echo "${line%;}"
exit "$failed"
