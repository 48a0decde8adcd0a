#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each in turn for
# SECONDS (default 60), JOBS processes at a time (default half the cores,
# at least one), starting from the seeds in fuzz/corpus/<target>/.
#
#   fuzz/run.sh [SECONDS] [JOBS]
#
# CI runs it short (fuzz/run.sh 60). A long run, before a release or after a
# change to a reader, gives each target an hour or more:
#
#   fuzz/run.sh 3600        # four hours in all, on half the cores
#   fuzz/run.sh 1800 4      # two hours, four processes per target
#
# New inputs go to build-fuzz/corpus/<target>/ (copy the interesting ones to
# fuzz/corpus/<target>/, named by their SHA-1 like the others); the logs are
# build-fuzz/logs/<target>/. A finding (a crash, a leak, an input that takes
# more memory than 2 GB or longer than the target's time limit: 1 second for
# parsing key scripts, 10 for the others) stops its process, leaves its input in
# build-fuzz/findings/<target>/ and makes the run fail. Prints the executions
# of each target and of all together.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cores=$(nproc)
jobs=${2:-$(( cores / 2 > 0 ? cores / 2 : 1 ))}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ && "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: fuzz/run.sh [SECONDS] [JOBS]   (whole numbers from 1)" >&2
  exit 2
fi
need=()
command -v clang++ >/dev/null || need+=(clang)
compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null || need+=(libclang-rt-14-dev)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DZERLIN_FUZZ=ON -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_key_script fuzz_escp_stream fuzz_definition_file fuzz_formula fuzz_program
status=0
total=0
for target in key_script escp_stream definition_file formula program; do
  timeout=10
  [ "$target" = key_script ] && timeout=1
  corpus="build-fuzz/corpus/$target"
  logs="build-fuzz/logs/$target"
  findings="build-fuzz/findings/$target"
  mkdir -p "$corpus" "$logs" "$findings"
  # The findings of an earlier run were reported then; this run's are its own.
  rm -f "$logs"/*.log "$logs"/jobs.txt "$findings"/*
  echo "== fuzz_$target for ${seconds}s, $jobs at a time"
  options=(-max_total_time="$seconds" -max_len=4096 -timeout="$timeout" -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$PWD/$findings/")
  # Each job runs for the whole time; libFuzzer writes job N's log to
  # fuzz-N.log in the folder it runs in, and repeats them all in its own.
  log="$logs/fuzz-0.log"
  if [ "$jobs" -gt 1 ]; then
    options+=(-jobs="$jobs" -workers="$jobs")
    log="$logs/jobs.txt"
  fi
  if ! (cd "$logs" && ASAN_OPTIONS=detect_leaks=1 "$OLDPWD/build-fuzz/fuzz/fuzz_$target" "${options[@]}" \
        "$OLDPWD/$corpus" "$OLDPWD/fuzz/corpus/$target") >"$log" 2>&1 \
     || compgen -G "$findings/*" >/dev/null; then
    echo "fuzz_$target FAILED (findings in $findings/):"
    for job in "$logs"/*.log; do grep -q -E "^==[0-9]+==ERROR|^SUMMARY|ALARM|Test unit written" "$job" && tail -n 40 "$job"; done
    status=1
  fi
  executions=$(cat "$logs"/*.log | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{ s += $1 } END { print s + 0 }')
  total=$(( total + executions ))
  echo "fuzz_$target: $executions executions"
done
echo "all targets: $total executions"
exit $status
