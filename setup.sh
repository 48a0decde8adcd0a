#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what Zerlin needs to build and test (Debian 12, as root or with
# sudo), then configures and builds it in build/ (not with --packages-only).
# Checked on a minimal Debian 12 by tests/fresh_machine.sh.
set -euo pipefail
cd "$(dirname "$0")"

packages=(
  # the program
  build-essential cmake pkg-config libsdl2-dev unifont
  # the tests: GoogleTest; libpng, which reads the pictures back; the window
  # tests (X server, keys typed, window dumps and sizes, a window manager and
  # its X core font: evilwm's "variable" is an alias in xfonts-base for a font
  # of xfonts-75dpi); the man page; the Debian package (CPack runs file and
  # dpkg-shlibdeps)
  googletest libgtest-dev libpng-dev xvfb xauth xdotool x11-apps x11-utils evilwm xfonts-base xfonts-75dpi
  man-db dpkg-dev file
  # the benchmarks (gnuplot as their peer, valgrind to count instructions)
  # and the fuzz targets (clang with libFuzzer)
  libbenchmark-dev gnuplot-nox time valgrind clang libclang-rt-14-dev
  # the desktop files' validators, the package's lintian check, and what
  # remakes the icon (tools/make_icon.py)
  desktop-file-utils appstream shared-mime-info lintian python3 librsvg2-bin
  # vector pictures (cairo) and the tools that check them (pdftoppm, pdftotext)
  libcairo2-dev poppler-utils
  # animations (giflib, libwebp's animation encoder) and what reads them back
  # in the tests (Pillow's GIF decoder, the webp tools)
  libgif-dev libwebp-dev webp python3-pil
  # the web page (emscripten), what compresses its files for serving (gzip,
  # zstd) and the browser that tests it
  emscripten gzip zstd chromium
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    sudo=()
  elif command -v sudo >/dev/null; then
    sudo=(sudo)
  else
    echo "setup.sh: these packages are missing; run it as root (or install sudo): ${missing[*]}" >&2
    exit 1
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ "${1:-}" = --packages-only ] && exit 0
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
