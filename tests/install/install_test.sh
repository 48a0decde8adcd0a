#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and runs what was installed from
# there: the program must find its window module and its examples must draw.
# Usage: install_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work/run"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install_test: $*" >&2; exit 1; }
for file in bin/morvat bin/escp2png lib/zerlin/zerlin-window.so lib/zerlin/zerlin-vector.so lib/zerlin/zerlin-animation.so \
            share/man/man1/morvat.1 share/man/man1/escp2png.1 share/man/ja/man1/morvat.1 share/man/ja/man1/escp2png.1 \
            share/doc/zerlin/README.md share/doc/zerlin/README.ja.md share/doc/zerlin/copyright share/doc/zerlin/examples/saddle.fx \
            share/applications/zerlin.desktop share/icons/hicolor/scalable/apps/zerlin.svg \
            share/mime/packages/zerlin.xml share/metainfo/io.github.zerlin.Zerlin.metainfo.xml \
            share/bash-completion/completions/morvat; do
  [ -f "$prefix/$file" ] || fail "$file not installed"
done
for size in 16 22 24 32 48 64 128 256; do
  [ -f "$prefix/share/icons/hicolor/${size}x$size/apps/zerlin.png" ] || fail "icon of $size pixels not installed"
done

# The installed AppStream metadata finds its desktop entry (where appstreamcli is).
if command -v appstreamcli >/dev/null; then
  appstreamcli validate-tree --no-net "$prefix" >"$work/appstream.txt" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$work/appstream.txt")"
fi

# A batch picture of an installed example, from another folder.
cd "$work/run"
"$prefix/bin/morvat" "$prefix/share/doc/zerlin/examples/saddle.fx" --render saddle.png 2>messages.txt ||
  fail "batch picture failed: $(cat messages.txt)"
[ -s saddle.png ] || fail "no picture written"
# The vector writer is found in lib/zerlin too.
"$prefix/bin/morvat" "$prefix/share/doc/zerlin/examples/saddle.fx" --render saddle.pdf 2>messages.txt ||
  fail "PDF picture failed: $(cat messages.txt)"
[ "$(head -c 5 saddle.pdf)" = "%PDF-" ] || fail "no PDF written"
# So is the animation writer.
"$prefix/bin/morvat" "$prefix/share/doc/zerlin/examples/saddle.fx" --animate angleX=0:10:5 --render turn.gif 2>messages.txt ||
  fail "animation failed: $(cat messages.txt)"
[ "$(head -c 6 turn.gif)" = "GIF89a" ] || fail "no GIF written"

# Only a run that needs them loads SDL and cairo: a PNG picture loads
# neither, a PDF one loads cairo (which shows the loader's list is read).
LD_DEBUG=libs "$prefix/bin/morvat" "$prefix/share/doc/zerlin/examples/saddle.fx" --render loads.png 2>png_libs.txt ||
  fail "batch picture with LD_DEBUG failed: $(cat png_libs.txt)"
LD_DEBUG=libs "$prefix/bin/morvat" "$prefix/share/doc/zerlin/examples/saddle.fx" --render loads.pdf 2>pdf_libs.txt ||
  fail "PDF picture with LD_DEBUG failed: $(cat pdf_libs.txt)"
grep -q "calling init: .*libcairo" pdf_libs.txt || fail "the loader's list of a PDF run names no cairo"
if grep -E "calling init: .*(libSDL2|libcairo|libgif|libwebp|zerlin-)" png_libs.txt; then fail "a PNG picture loads more than it needs"; fi

# A window run with no display: the module must load, so that the failure is
# the display's, not a missing module.
set +e
DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=x11 "$prefix/bin/morvat" </dev/null >/dev/null 2>window.txt
status=$?
set -e
[ "$status" -eq 1 ] || fail "window run without a display ended with $status"
grep -q "no window can be opened" window.txt || fail "unexpected window message: $(cat window.txt)"
if grep -q "module cannot be loaded" window.txt; then fail "window module not found: $(cat window.txt)"; fi

# The installed READMEs show their pictures.
"$(dirname "$0")/readme_pictures.sh" "$prefix/share/doc/zerlin" >"$work/pictures.txt" ||
  fail "$(cat "$work/pictures.txt")"

# The man pages are pages man finds and shows without a warning, the
# Japanese ones under `man -L ja`.
if command -v man >/dev/null; then
  LC_ALL=C MANWIDTH=80 man -l "$prefix/share/man/man1/morvat.1" 2>&1 | grep -q -- "--render PATH" || fail "man page does not show"
  for page in morvat escp2png; do
    for language in en ja; do
      file=$prefix/share/man/man1/$page.1
      [ $language = en ] || file=$prefix/share/man/$language/man1/$page.1
      found=$(MANPATH="$prefix/share/man" man -L $language -w $page 2>&1) || fail "man -L $language $page: $found"
      [ "$found" = "$file" ] || fail "man -L $language $page finds $found, not $file"
      warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$file" 2>&1 >/dev/null)
      [ -z "$warnings" ] || fail "man -l $file warns: $warnings"
    done
  done
  MANPATH="$prefix/share/man" LC_ALL=C.UTF-8 MANWIDTH=80 man -L ja morvat 2>&1 | grep -q "^オプション" ||
    fail "man -L ja morvat does not show the Japanese page"
  MANPATH="$prefix/share/man" LC_ALL=C.UTF-8 MANWIDTH=80 man -L ja morvat 2>&1 | grep -q "escp2png(1)" ||
    fail "the Japanese page of morvat does not name escp2png(1)"
fi
echo "install_test: ok"
