#!/usr/bin/env bash
# The game's page against an empty GLFW + WebGL 2 page built by the same
# script (scripts/web.sh build makes both), side by side in headless Chromium
# at 390x844: the first load gzipped, navigation to the first drawn frame, and
# frames a second while a step plays out on a 12 by 12 board. Each target is
# said "met" or "missed"; a missed one makes the exit status 1.
# Usage: bench/web-bench.sh [RUNS]
set -euo pipefail
case "${1:-}" in -h | --help) sed -n '2,/^set /{/^set /d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;; esac
cd "$(dirname "$0")/.."
scripts/web.sh build
scripts/web.sh packages
node bench/web/web-bench.mjs build-web/www "${1:-3}"
