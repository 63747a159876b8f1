#!/usr/bin/env bash
# Fuzzes with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer.
#   scripts/fuzz.sh TARGET SECONDS   one target for SECONDS
#   scripts/fuzz.sh all SECONDS      every target for SECONDS each, two at a time
#   scripts/fuzz.sh --list           the targets
# Targets: level_file (the level loader), settings (the settings store's
# reader), game_script (`sandtomb-cli run` scripts, run in the game) and play
# (a level played from fuzzed moves, its invariants checked every turn).
# The build is build-fuzz/ (clang), the working corpus build-fuzz/corpus/TARGET.
# A crash is minimised into proof/fuzz/corpus/TARGET, the regression corpus
# that CTest replays in every build; the script then exits 1.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(level_file settings game_script play)

usage() { sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; }
case "${1:-}" in
  --list) printf '%s\n' "${targets[@]}"; exit 0 ;;
  -h|--help) usage; exit 0 ;;
  ""|-*) usage >&2; exit 2 ;;
esac
what=$1
seconds=${2:-}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz.sh: SECONDS must be a whole number of at least 1, not '${seconds}'" >&2; usage >&2; exit 2
fi
if [ "$what" = all ]; then
  chosen=("${targets[@]}")
elif printf '%s\n' "${targets[@]}" | grep -qx -- "$what"; then
  chosen=("$what")
else
  echo "fuzz.sh: no target '$what' (scripts/fuzz.sh --list)" >&2; exit 2
fi

scripts/deps.sh fuzz
build=build-fuzz
mkdir -p "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DSANDTOMB_FUZZ=ON -DSANDTOMB_TESTS=OFF -DSANDTOMB_BENCH=OFF -DSANDTOMB_FRONTEND=OFF > "$build/configure.log" ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" --target "${chosen[@]/#/fuzz_}"

declare -A maxlen=([level_file]=4096 [settings]=4096 [game_script]=1024 [play]=64)

# fuzz TARGET: runs one target; prints its figures; 1 after a crash.
fuzz() {
  local t=$1 corpus="$build/corpus/$1" art="$build/artifacts/$1/" log="$build/fuzz-$1.log"
  local seeds=(proof/fuzz/seeds/"$t" proof/fuzz/corpus/"$t")
  [ "$t" = level_file ] && seeds+=(content/levels)
  mkdir -p "$corpus" "$art"
  rm -f "$art"/*
  local status=0
  "$build/proof/fuzz_$t" -max_total_time="$seconds" -timeout=20 -max_len="${maxlen[$t]}" \
    -print_final_stats=1 -artifact_prefix="$art" "$corpus" "${seeds[@]}" > "$log" 2>&1 || status=$?
  local runs rate
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  echo "fuzz $t: ${runs:-?} runs in ${seconds} s, ${rate:-?} a second, corpus $(ls "$corpus" | wc -l) inputs"
  [ "$status" -eq 0 ] && return 0
  local found
  found=$(ls "$art" 2>/dev/null | head -1)
  grep -m1 -A30 -E '^==[0-9]+==ERROR|runtime error|^SUMMARY|deadly signal|ALARM' "$log" || tail -30 "$log"
  if [ -z "$found" ]; then
    echo "fuzz $t: failed without an input to keep (see $log)"; return 1
  fi
  # Minimise the input and keep it where CTest replays it.
  local min="$art/minimised"
  "$build/proof/fuzz_$t" -minimize_crash=1 -max_total_time=60 -exact_artifact_path="$min" "$art$found" \
    > "$log.min" 2>&1 || true
  [ -s "$min" ] || cp "$art$found" "$min"
  local keep
  keep="proof/fuzz/corpus/$t/${found%%-*}-$(sha1sum "$min" | cut -c1-16)"
  mkdir -p "proof/fuzz/corpus/$t"
  cp "$min" "$keep"
  echo "fuzz $t: FOUND a fault; the minimised input is $keep (replay: $build/proof/fuzz_$t $keep)"
  return 1
}

failed=0
if [ ${#chosen[@]} -gt 1 ]; then
  # Two at a time: CI machines have two cores.
  for ((i = 0; i < ${#chosen[@]}; i += 2)); do
    pids=()
    for t in "${chosen[@]:i:2}"; do fuzz "$t" & pids+=($!); done
    for p in "${pids[@]}"; do wait "$p" || failed=1; done
  done
else
  fuzz "${chosen[0]}" || failed=1
fi
exit $failed
