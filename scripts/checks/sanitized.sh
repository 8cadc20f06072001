#!/usr/bin/env bash
# Runs the test programs of the sanitizer build (KM_SANITIZE), each in one
# process or in the parts ctest runs it in, several at once: any address
# error, leak or undefined behaviour stops the program with a report and
# fails the check.
#   sanitized.sh <build folder> [test program...]   (default: every one)
set -uo pipefail
# The programs run under the caller's locale (LANG and the LC_ variables it
# gave: the test command gives a decimal-comma one); this script's own text
# tools under C.
in_callers_locale=(env -u LC_ALL)
[[ -n "${LC_ALL:-}" ]] && in_callers_locale=(env "LC_ALL=$LC_ALL")
# Letter ranges ([a-z] in grep, sed and [[ =~ ]]) and sorting mean ASCII in
# the C locale only: under Turkish, [a-z] leaves out the letter i.
export LC_ALL=C
build="$(cd "$1" && pwd)"
shift
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export QT_QPA_PLATFORM=offscreen
# Two frames of the stack that took or gave back a block of memory are kept
# with it (malloc_context_size, 30 by default): the allocator's own and the
# function that called it. What is found is the same, and a report still
# shows the whole stack of the faulty access, but the sweeps' many child
# processes each copy less of their parent's memory, which takes a third
# off the crash and two-at-once tests here. To see where a block was taken,
# given back or leaked whole, run the program again with
# ASAN_OPTIONS=malloc_context_size=30.
# A function's frame lives on the side stack that finds a use after its
# return: each size of frame has a ring there, each call taking the next
# place in it, 1 MiB a size by default. A child of a sweep goes round the
# rings it uses, faulting in a copy of each page its parent had touched. At
# the smallest ring the runtime allows (max_uar_stack_size_log=16, 64 KiB) a
# returned frame is still found until its ring comes round (after a
# thousand later calls of the smallest frames, fewer of larger ones), and
# the whole run faults in 15 % fewer pages (the sweeps a fifth fewer).
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:malloc_context_size=2:max_uar_stack_size_log=16"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
# The sweeps (the crash, power-cut and two-at-once tests, the rebuilds
# stopped at each step) stop their paths at every file step in the first
# build; here, where what is looked for is a fault of memory in the same
# code, at a sample of the steps that still reaches every file and kind of
# step (tests/support/stop_sample.h).
export KM_STOPS_SAMPLED=1
source "$here/sanitizer-runtime.sh"
# Functions bound at the start, as in ctest's runs (KM_TEST_ENVIRONMENT in
# tests/CMakeLists.txt): the sweeps' child processes do not bind them again.
export LD_BIND_NOW=1
# "<program> <parts>" a line: the given programs whole, or every program the
# build registered, the longest first (it starts at once rather than alone
# after the others), in as many parts as ctest runs it in.
if (($# > 0)); then
  mapfile -t listed < <(printf '%s 1\n' "$@")
else
  mapfile -t listed < <(bash "$here/test-programs.sh" "$build" | cut -d' ' -f1,2)
fi
if ((${#listed[@]} == 0)); then
  echo "no test programs in $build/tests"
  exit 1
fi
# Which runs are going on, for a check that runs beside this one and takes
# only the cores left free (fuzz.sh with KM_FUZZ_BESIDE): a file in
# running/ for each run going on, all-started once the last one was
# started, finished at the end.
out="$build/sanitized"
rm -rf "$out" && mkdir -p "$out/running"
# One run more than there are cores, as in the first build's run: the
# waits of the printing and window tests are filled.
jobs="$(($(nproc) + 1))"
runs=()  # the log of each run: <program>, or <program>_<part> for a later part
for line in "${listed[@]}"; do
  read -r name parts <<<"$line"
  for ((part = 1; part <= parts; part++)); do
    log="$name"
    shards=()
    if ((parts > 1)); then
      ((part > 1)) && log="${name}_$part"
      shards=("GTEST_TOTAL_SHARDS=$parts" "GTEST_SHARD_INDEX=$((part - 1))")
    fi
    runs+=("$log")
    while (($(jobs -rp | wc -l) >= jobs)); do wait -n; done
    : >"$out/running/$log"
    (
      cd "$out" && timeout 2700 "${in_callers_locale[@]}" "${shards[@]}" "$build/tests/$name" >"$out/$log.log" 2>&1 &&
        echo 0 >"$out/$log.rc"
      rm -f "$out/running/$log"
    ) &
  done
done
: >"$out/all-started"
wait
: >"$out/finished"
status=0
for name in "${runs[@]}"; do
  log="$out/$name.log"
  if [[ -f "$out/$name.rc" ]]; then
    echo "$name: $(grep -E '^\[  PASSED  \]' "$log" | tail -n1)"
  else
    echo "$name FAILED under the sanitizers:"
    grep -nE '^\[  FAILED  \]|ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error' "$log" | head -n 40
    tail -n 60 "$log"
    status=1
  fi
done
exit $status
