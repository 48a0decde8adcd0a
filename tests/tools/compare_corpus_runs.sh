#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The fuzz corpus's formulas and the hostile ones of bench/ computed with
# the processor's exception flags and with the flags found from operands
# (formula_corpus_run built both ways): what each writes must be the same.
# Usage: compare_corpus_runs.sh RUN_HARDWARE RUN_OPERANDS CORPUS_DIR FORMULAS_FILE OUT_DIR
set -euo pipefail
hardware=$1 operands=$2 corpus=$3 formulas=$4 out=$5
rm -rf "$out"
mkdir -p "$out"
files=("$corpus"/*)
for way in hardware operands; do
  "${!way}" --corpus "${files[@]}" --formulas "$formulas" >"$out/$way.out" 2>"$out/$way.err"
done
status=0
for stream in out err; do
  if ! cmp -s "$out/hardware.$stream" "$out/operands.$stream"; then
    echo "the two ways differ ($stream, see $out):"
    diff "$out/hardware.$stream" "$out/operands.$stream" | head -40
    status=1
  fi
done
[ $status -ne 0 ] || echo "${#files[@]} corpus entries and $(grep -c . "$formulas") formulas: the same problems, dialogues and values both ways ($(wc -l <"$out/hardware.out") lines)"
exit $status
