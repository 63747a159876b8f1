#!/usr/bin/env bash
# The WebAssembly build, with Debian's Emscripten.
#
#   scripts/web.sh build         builds the game's page (MinSizeRel) into
#                                build-web/www: index.html, game.js and
#                                game.wasm with the web data packed in (fonts
#                                cut to the game's characters, the levels);
#                                and the empty GLFW + WebGL 2 page the
#                                benchmark compares it with, in www/empty/
#   scripts/web.sh test          builds the core's test suites to WebAssembly in
#                                build-web-tests/ and runs them under node,
#                                leaving out those labelled "posix"
#   scripts/web.sh browser-test  builds the page and plays it in Chromium as a
#                                phone's player would (web/browser, with
#                                Playwright from the npm registry, installed
#                                there from its lock file)
#   scripts/web.sh hint-bench    times the hint under node in the page's build
#                                type (MinSizeRel), in build-web-bench/
#                                (bench/hint_timing.cpp; status 1 when it
#                                misses 50 ms)
#   scripts/web.sh packages      installs those npm packages from the lock file
#                                (bench/web-bench.sh uses them too)
#   scripts/web.sh serve [PORT]  serves build-web/www on http://127.0.0.1:PORT
#                                (8080), on this machine only
#
# Each installs what it lacks first (scripts/deps.sh web, and browser).
set -euo pipefail

usage() { sed -n '2,/^set /{/^set /d;s/^# \{0,1\}//;p}' "$0"; }

what=${1:-}
case "$what" in
  -h | --help) usage; exit 0 ;;
  build | test | browser-test | hint-bench | packages | serve) shift ;;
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

build() {
    scripts/deps.sh web
    configure build-web -DCMAKE_BUILD_TYPE=MinSizeRel -DSANDTOMB_TESTS=OFF -DSANDTOMB_FRONTEND=ON
    cmake --build build-web -j "$jobs"
    total=0
    for f in index.html game.js game.wasm; do
      total=$((total + $(gzip -9 -c "build-web/www/$f" | wc -c)))
    done
    echo "build-web/www: the first load (index.html, game.js, game.wasm) is $total bytes gzipped"
}

# The browser tests' npm packages (and Chromium), as the lock file has them.
npm_packages() { scripts/deps.sh browser; }

case "$what" in
  build) build ;;
  packages) npm_packages ;;
  browser-test)
    build
    npm_packages
    # No test may hang the stage: each is stopped after 5 minutes (its own
    # browser closed by its own finally), and the whole run after 30.
    (cd web/browser && timeout --kill-after=30 1800 node --test --test-concurrency=1 --test-timeout=300000 game.test.mjs phone.test.mjs)
    ;;
  hint-bench)
    scripts/deps.sh web
    configure build-web-bench -DCMAKE_BUILD_TYPE=MinSizeRel -DSANDTOMB_TESTS=OFF -DSANDTOMB_WEB_BENCH=ON
    cmake --build build-web-bench -j "$jobs" --target hint_timing
    node build-web-bench/bench/hint_timing.js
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
