#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the web page with Debian's emscripten into build-web/ (or the folder
# given): the static site is then build-web/site, to be served by any static
# file server, e.g. python3 -m http.server -d build-web/site.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-web}
# Debian 12's emcc finds its acorn module only here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if [ ! -f "$build/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j"${JOBS:-$(nproc)}"
