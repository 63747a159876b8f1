#!/usr/bin/env bash
# The WebAssembly build, with Debian's Emscripten.
#
#   scripts/web.sh build         builds the core libraries (engine, levelfile,
#                                game, runner, solver; MinSizeRel) and the web
#                                data (fonts cut to the game's characters, the
#                                levels) into build-web/
#   scripts/web.sh test          builds the core's test suites to WebAssembly in
#                                build-web-tests/ and runs them under node,
#                                leaving out those labelled "posix"
#   scripts/web.sh serve [PORT]  serves build-web/www on http://127.0.0.1:PORT
#                                (8080), on this machine only
#
# Each installs what it lacks first (scripts/deps.sh web).
set -euo pipefail

usage() { sed -n '2,/^set /{/^set /d;s/^# \{0,1\}//;p}' "$0"; }

what=${1:-}
case "$what" in
  -h | --help) usage; exit 0 ;;
  build | test | serve) shift ;;
  *) usage >&2; exit 2 ;;
esac

cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
# Debian's Emscripten finds its JavaScript helpers (acorn) only through this.
export NODE_PATH=/usr/share/nodejs

configure() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR=node \
    -DSANDTOMB_FRONTEND=OFF -DSANDTOMB_BENCH=OFF -DSANDTOMB_WERROR=ON "$@" >/dev/null
}

case "$what" in
  build)
    scripts/deps.sh web
    configure build-web -DCMAKE_BUILD_TYPE=MinSizeRel -DSANDTOMB_TESTS=OFF
    cmake --build build-web -j "$jobs"
    mkdir -p build-web/www
    cp /usr/share/doc/fonts-dejavu-core/copyright build-web/www/LICENSE-DejaVu.txt
    bytes=$(find build-web/web-data -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
    echo "web data in build-web/web-data: $bytes bytes, $(tar -C build-web/web-data -cf - . | gzip -9 | wc -c) gzipped"
    ;;
  test)
    scripts/deps.sh web
    configure build-web-tests -DCMAKE_BUILD_TYPE=Release -DSANDTOMB_TESTS=ON
    cmake --build build-web-tests -j "$jobs"
    ctest --test-dir build-web-tests --output-on-failure -j "$jobs" --timeout 900 -LE posix
    ;;
  serve)
    port=${1:-8080}
    if [ ! -d build-web/www ]; then
      echo "scripts/web.sh serve: nothing built yet; run scripts/web.sh build" >&2
      exit 1
    fi
    echo "Serving build-web/www on http://127.0.0.1:$port/ (Ctrl+C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/www
    ;;
esac
