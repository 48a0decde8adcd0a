#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: built with CPack from the build folder, it must hold
# the program, the window module where the program looks for it, the man
# pages in both languages and the examples, the copyright file and
# changelog, the desktop files and the bash completion, name SDL 2 and cairo
# as dependencies, and its
# program must draw a batch picture. With ZERLIN_TEST_INSTALL_DEB=1 (as
# root, as in CI) it is really installed with apt-get, run from /usr/bin and
# removed again. Exit 77 (skipped) without dpkg-deb.
# Usage: debian_package_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
command -v dpkg-deb >/dev/null 2>&1 || { echo "skipped: dpkg-deb not installed"; exit 77; }
rm -rf "$work"
mkdir -p "$work/run"
fail() { echo "debian_package_test: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(ls "$work"/package/zerlin_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package made"

depends=$(dpkg-deb --field "$deb" Depends)
for library in libsdl2 libcairo2; do
  case "$depends" in *"$library"*) ;; *) fail "Depends lacks $library: $depends" ;; esac
done
contents=$(dpkg-deb --contents "$deb")
for file in ./usr/bin/morvat ./usr/bin/escp2png ./usr/lib/zerlin/zerlin-window.so ./usr/lib/zerlin/zerlin-vector.so \
            ./usr/share/man/man1/morvat.1.gz ./usr/share/man/man1/escp2png.1.gz \
            ./usr/share/man/ja/man1/morvat.1.gz ./usr/share/man/ja/man1/escp2png.1.gz \
            ./usr/share/doc/zerlin/examples/saddle.fx ./usr/share/doc/zerlin/copyright ./usr/share/doc/zerlin/changelog.gz \
            ./usr/share/applications/zerlin.desktop ./usr/share/icons/hicolor/scalable/apps/zerlin.svg \
            ./usr/share/icons/hicolor/16x16/apps/zerlin.png ./usr/share/icons/hicolor/256x256/apps/zerlin.png \
            ./usr/share/mime/packages/zerlin.xml ./usr/share/metainfo/io.github.zerlin.Zerlin.metainfo.xml \
            ./usr/share/bash-completion/completions/morvat; do
  grep -q " $file\$" <<<"$contents" || fail "$file not in the package"
done

# The unpacked tree, run where it lies: a batch picture, and a window run
# without a display that must find the window module (the failure is then
# the display's).
root="$work/root"
dpkg-deb -x "$deb" "$root"
# The README in the package shows its pictures.
"$(dirname "$0")/readme_pictures.sh" "$root/usr/share/doc/zerlin" >"$work/pictures.txt" ||
  fail "$(cat "$work/pictures.txt")"
cd "$work/run"
"$root/usr/bin/morvat" "$root/usr/share/doc/zerlin/examples/gauss.fx" --render gauss.png 2>messages.txt ||
  fail "unpacked program: batch picture failed: $(cat messages.txt)"
[ -s gauss.png ] || fail "unpacked program wrote no picture"
"$root/usr/bin/morvat" "$root/usr/share/doc/zerlin/examples/gauss.fx" --render gauss.svg 2>messages.txt ||
  fail "unpacked program: SVG picture failed: $(cat messages.txt)"
grep -q "<svg" gauss.svg || fail "unpacked program wrote no SVG"
set +e
DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=x11 "$root/usr/bin/morvat" </dev/null >/dev/null 2>window.txt
set -e
grep -q "no window can be opened" window.txt || fail "unexpected window message: $(cat window.txt)"
if grep -q "module cannot be loaded" window.txt; then fail "window module not found: $(cat window.txt)"; fi

if [ "${ZERLIN_TEST_INSTALL_DEB:-0}" = 1 ]; then
  [ "$(id -u)" -eq 0 ] || fail "ZERLIN_TEST_INSTALL_DEB=1 needs root"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 ||
    fail "apt-get install failed: $(cat "$work/apt.log")"
  trap 'dpkg -P zerlin >/dev/null 2>&1 || true' EXIT
  /usr/bin/morvat /usr/share/doc/zerlin/examples/saddle.fx --render installed.png 2>>messages.txt ||
    fail "installed program: batch picture failed: $(cat messages.txt)"
  [ -s installed.png ] || fail "installed program wrote no picture"
  /usr/bin/morvat --headless --screenshot headless.png >/dev/null || fail "installed program: headless run failed"
  # The desktop's databases took the package's files in (dpkg triggers of
  # shared-mime-info and desktop-file-utils, where they are installed).
  if [ -f /usr/share/mime/globs2 ] && command -v update-mime-database >/dev/null; then
    grep -q "text/x-zerlin-definition:\*\.fx" /usr/share/mime/globs2 || fail "installed: *.fx is not in the MIME database"
  fi
  if command -v update-desktop-database >/dev/null; then
    grep -q "text/x-zerlin-definition=.*zerlin.desktop" /usr/share/applications/mimeinfo.cache ||
      fail "installed: the desktop does not open definition files with zerlin.desktop"
  fi
  echo "debian_package_test: installed, run and removed"
fi
echo "debian_package_test: ok"
