#!/usr/bin/env bash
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
            share/man/man1/morvat.1 \
            share/doc/zerlin/README.md share/doc/zerlin/copyright share/doc/zerlin/examples/saddle.fx \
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

# The man page is a page man can show.
if command -v man >/dev/null; then
  LC_ALL=C MANWIDTH=80 man -l "$prefix/share/man/man1/morvat.1" 2>&1 | grep -q -- "--render PATH" || fail "man page does not show"
fi
echo "install_test: ok"
