#!/usr/bin/env bash
# `--help` on every script in scripts/ and bench/ says what the script does and does
# nothing else: no package is installed, nothing is configured, built or run.
# Every command the scripts could start is a stand-in that notes its call.
set -uo pipefail
scripts="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for cmd in apt-get sudo dpkg-query cmake ctest ninja make xvfb-run xargs sandtomb-cli cc node; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\n' "$cmd" "$work" > "$work/bin/$cmd"
  chmod +x "$work/bin/$cmd"
done
fail=0
for script in "$scripts"/*.sh "$scripts"/../bench/*.sh; do
  name=$(basename "$(dirname "$script")")/$(basename "$script")
  for flag in --help -h; do
    : > "$work/calls"
    out=$(cd "$work" && PATH="$work/bin:$PATH" bash "$script" "$flag" 2>&1)
    status=$?
    [ "$status" -eq 0 ] || { echo "FAIL: $name $flag exited $status"; fail=1; }
    grep -q "$name" <<<"$out" || { echo "FAIL: $name $flag does not show how to call it:"; echo "$out"; fail=1; }
    [ "$(wc -l <<<"$out")" -ge 2 ] || { echo "FAIL: $name $flag says too little: $out"; fail=1; }
    if [ -s "$work/calls" ]; then
      echo "FAIL: $name $flag did more than print its help:"
      sed 's/^/  /' "$work/calls"
      fail=1
    fi
  done
done
exit "$fail"
