#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's commands on a machine where nothing was installed by hand: a
# clean Debian 12 root (debootstrap --variant=minbase) from the Debian mirror
# this machine's apt sources name, the committed checkout (git archive HEAD,
# so nothing untracked or uncommitted comes along) in /root/zerlin, and
# inside it, as root:
#   ./setup.sh && ctest --test-dir build --output-on-failure
#   build/morvat --render x.png;  build/morvat --version
# Fails when either fails, with the output of what failed. Everything
# mounted into the root is unmounted again whatever happens, and the root is
# removed (ZERLIN_FRESH_KEEP=1 keeps it, unmounted, for a look inside).
# Needs root (debootstrap, chroot, mount); installs debootstrap if missing.
# Usage: tests/fresh_machine.sh
set -euo pipefail
cd "$(dirname "$0")/.."
say() { echo "== fresh_machine: $*"; }
[ "$(id -u)" -eq 0 ] || { echo "fresh_machine: needs root (debootstrap, chroot, mount)" >&2; exit 1; }
git rev-parse --verify -q HEAD >/dev/null || { echo "fresh_machine: not in a git checkout" >&2; exit 1; }
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  say "note: uncommitted changes are not tried, only HEAD ($(git rev-parse --short HEAD))"

suite=bookworm
# The first source of this machine that serves $suite: one-line entries
# ("deb [options] URI SUITE COMPONENTS...") and deb822 stanzas (Types, URIs,
# Suites, Enabled).
debian_mirror() {
  local files=() file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do [ -f "$file" ] && files+=("$file"); done
  if [ ${#files[@]} -gt 0 ]; then
    awk -v suite="$suite" '
      $1 == "deb" {
        i = 2
        if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
        if ($(i + 1) == suite) { print $i; exit }
      }' "${files[@]}"
  fi
  files=()
  for file in /etc/apt/sources.list.d/*.sources; do [ -f "$file" ] && files+=("$file"); done
  if [ ${#files[@]} -gt 0 ]; then
    awk -v suite="$suite" '
      BEGIN { RS = ""; FS = "\n" }
      {
        types = uris = suites = ""; enabled = "yes"
        for (n = 1; n <= NF; n++) {
          if ($n ~ /^#/ || !match($n, /^[A-Za-z-]+:/)) continue
          key = tolower(substr($n, 1, RLENGTH - 1)); value = " " substr($n, RLENGTH + 1) " "
          if (key == "types") types = value; else if (key == "uris") uris = value
          else if (key == "suites") suites = value; else if (key == "enabled") enabled = value
        }
        if (types ~ /[ \t]deb[ \t]/ && suites ~ ("[ \t]" suite "[ \t]") && enabled !~ /[Nn]o/) {
          split(uris, u, " "); print u[1]; exit
        }
      }' "${files[@]}"
  fi
}
mirror=$(debian_mirror | head -n 1)
[ -n "$mirror" ] || { echo "fresh_machine: no apt source of this machine serves $suite" >&2; exit 1; }

if ! command -v debootstrap >/dev/null; then
  say "installing debootstrap"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi

started=$(date +%s)
work=$(realpath "$(mktemp -d "${TMPDIR:-/var/tmp}/zerlin-fresh.XXXXXX")")
root=$work/root
mounted=()
# The script's own output, for the clean-up after a signal that came while
# a step's output went to its log.
exec 3>&1 4>&2
cleanup() {
  local status=$? pid i
  set +e
  exec 1>&3 2>&4
  # Whatever the tests left running inside (an X server, say) would keep
  # the mounts busy.
  for pid in /proc/[0-9]*; do
    [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ] && kill -9 "${pid#/proc/}" 2>/dev/null
  done
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || { sleep 1; umount "${mounted[i]}" 2>/dev/null; } ||
      umount -l "${mounted[i]}" || echo "fresh_machine: could not unmount ${mounted[i]}" >&2
  done
  if grep -q " $root/" /proc/self/mounts; then
    echo "fresh_machine: $root still has mounts; left in place" >&2
  elif [ "${ZERLIN_FRESH_KEEP:-0}" = 1 ]; then
    say "root kept in $root"
  else
    rm -rf --one-file-system "$work"
  fi
  say "$(( $(date +%s) - started )) s in all"
  exit $status
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

say "debootstrap --variant=minbase $suite from $mirror"
debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -n 40 "$work/debootstrap.log"; echo "fresh_machine: debootstrap failed" >&2; exit 1; }
say "root made in $(( $(date +%s) - started )) s"
# No services are started by the packages installed inside.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

mount_in() {  # mount_in TARGET mount-arguments...
  local target=$root$1
  shift
  mount "$@" "$target"
  mounted+=("$target")
}
mount_in /proc -t proc proc
mount_in /sys -t sysfs sysfs
mount_in /dev --bind /dev
mount --make-private "$root/dev"
mount_in /dev/pts --bind /dev/pts
mount --make-private "$root/dev/pts"
mount_in /dev/shm -t tmpfs -o mode=1777 tmpfs
mount_in /tmp -t tmpfs -o mode=1777 tmpfs

mkdir "$root/root/zerlin"
git archive HEAD | tar -x -C "$root/root/zerlin"
# inside COMMAND: runs COMMAND with bash in /root/zerlin, with the
# environment of a fresh root login; as in CI, the package test installs the
# .deb and removes it again (which also shows that its dependencies resolve
# on a fresh machine).
inside() {
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ZERLIN_TEST_INSTALL_DEB=1 /bin/bash -c "cd /root/zerlin && $1" 3>&- 4>&-
}

say "./setup.sh"
if ! inside './setup.sh' >"$work/setup.log" 2>&1; then
  tail -n 60 "$work/setup.log"
  echo "fresh_machine: ./setup.sh failed in a fresh $suite" >&2
  exit 1
fi
say "ctest --test-dir build --output-on-failure"
if ! inside 'ctest --test-dir build --output-on-failure' >"$work/ctest.log" 2>&1; then
  # Each failing test with its own output, then the summary.
  failed=$(awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ { show = $0 !~ / Passed +[0-9.]+ sec$/ }
                /^ *Start +[0-9]+:/ { show = 0 }
                /tests passed, / { show = 1 }
                show' "$work/ctest.log")
  if [ -n "$failed" ]; then printf '%s\n' "$failed"; else cat "$work/ctest.log"; fi
  echo "fresh_machine: the tests failed in a fresh $suite" >&2
  exit 1
fi
grep -E "tests passed|tests failed|Total Test time" "$work/ctest.log"

say "build/morvat --render x.png; build/morvat --version"
# shellcheck disable=SC2016  # expanded inside
if ! inside 'build/morvat --render x.png && [ "$(head -c 4 x.png | tail -c 3)" = PNG ] &&
             version=$(build/morvat --version) && [ -n "$version" ] && echo "$version"'; then
  echo "fresh_machine: the batch run failed in a fresh $suite" >&2
  exit 1
fi
say "ok: the README's commands pass in a fresh $suite"
