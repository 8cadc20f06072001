#!/usr/bin/env bash
# Builds korva-marks with its tests and benchmarks and runs every check. The
# command has two builds, each followed by the checks that use it:
#
#   the source checks: the format (clang-format over src app tests bench
#     tools fuzz), every window handler wired through the guard (no raw
#     connect), no number read or written through the user's locale in src/
#     and every Qt main setting the C number locale;
#   build/ (KM_BUILD_DIR): the build users get (Release, -O3; the test code
#     at -Og), warnings as errors; then
#     - every test program once, whole in one process, its tests in shuffled
#       order (through ctest, which lists and reports the programs), under
#       a locale that writes a decimal comma and takes a byte for a
#       character (de_DE.ISO-8859-1);
#     - the source checks under Turkish (tr_TR.UTF-8);
#     - as root: the tests that need an unprivileged user, as user nobody;
#     - every benchmark once with the fewest iterations (a smoke run);
#     - the program's objects: none but the file layer's creates, writes,
#       renames or removes a file or folder (scripts/checks/file-layer.sh);
#   build-asan/ (KM_ASAN_BUILD_DIR): a second build, with clang, of every
#     test program and every fuzz target, with AddressSanitizer and
#     UndefinedBehaviorSanitizer (KM_SANITIZE) and libFuzzer's coverage
#     (KM_FUZZ), warnings as errors; then
#     - every test program again, window tests included (offscreen), under
#       the decimal comma of de_DE.UTF-8; so every test runs under both
#       decimal-comma locales;
#     - the fuzz targets of fuzz/, each run for KM_FUZZ_SECONDS (20), on
#       the cores the sanitizer tests' last programs leave free.
#
# The locales are made at the start with localedef into <build>/locales
# (scripts/checks/locales.sh), so the run needs no locale of the system.
# Both builds run their compilers and linkers with their memory in
# transparent huge pages (scripts/huge-pages/huge-pages.sh): each build
# takes about a sixth less time, and builds the same.
#
# A failing check does not stop the later ones; the command exits non-zero
# when any failed, and ends with the first lines of each failed test's
# messages (scripts/checks/failed-tests.sh) and ctest's summary line. No
# compiler cache is used, so every build is what a clean machine gets.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
checks="$root/scripts/checks"
source "$checks/locales.sh"
source "$root/scripts/huge-pages/huge-pages.sh"
bash "$root/scripts/install-deps.sh"

build="${KM_BUILD_DIR:-$root/build}"
asan_build="${KM_ASAN_BUILD_DIR:-$root/build-asan}"
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen
unset CCACHE_DIR
export CCACHE_DISABLE=1

failed=()
started=$SECONDS
# step <name> <command...>: runs one check, timed; a failure is noted and
# the command goes on.
step() {
  local name="$1"
  shift
  local t=$SECONDS
  echo "=== $name"
  if "$@"; then
    echo "=== $name: passed ($((SECONDS - t)) s)"
  else
    echo "=== $name: FAILED ($((SECONDS - t)) s)"
    failed+=("$name")
  fi
}

# configure <folder> <cmake options...>
configure() {
  cmake -S "$root" -B "$1" -G Ninja -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER= "${@:2}"
}

# --- the sources ------------------------------------------------------------
step "format" bash "$checks/format.sh"
step "guarded window handlers" bash "$checks/guarded-handlers.sh"
step "locale-free numbers" bash "$checks/locale-free-numbers.sh"

# --- the build users get ----------------------------------------------------
# Without it there is nothing to test: a build failure ends the run. The
# program and its libraries at -O3 as users get them; the test code alone at
# -Og (KM_TEST_CODE_FLAGS), which compiles a test batch in three quarters of
# the time -O1 takes (the tests' time is that of the libraries they call
# and of the programs they start), while GCC's flow analysis still judges
# the test code for values used before they are set.
t=$SECONDS
configure "$build" -DCMAKE_BUILD_TYPE=Release -DKM_WERROR=ON -DKM_TEST_CODE_FLAGS=-Og
with_huge_pages "$build" cmake --build "$build" --parallel "$jobs"
echo "=== build: $((SECONDS - t)) s"

# The locales the tests run under (a build failure above ended the run, so
# the build folder is there).
locales="$build/locales"
rm -rf "$locales"
step "locales" make_locales "$locales"

summary="$build/ctest-summary.txt"
run_ctest() {
  # Each program writes its report into shuffled/ afresh: none is left from
  # an earlier run to stand in for a program that crashed. One program more
  # than there are cores: the printing and window tests spend a part of
  # their time waiting on the print scheduler and on timers, which another
  # program fills.
  rm -rf "$build/shuffled" && mkdir -p "$build/shuffled"
  (cd "$build" && in_locale "$locales" de_DE.ISO-8859-1 ctest --output-on-failure --parallel "$((jobs + 1))") |
    tee "$summary"
}
step "tests (under de_DE.ISO-8859-1)" run_ctest
step "source checks under Turkish" bash "$checks/turkish.sh" "$locales"
if [[ $(id -u) -eq 0 ]]; then
  step "tests as an unprivileged user" bash "$checks/unprivileged.sh" "$build"
fi
step "benchmark smoke runs" bash "$checks/bench-smoke.sh" "$build"
step "one file layer" bash "$checks/file-layer.sh" "$build"
step "no seam for tests" bash "$checks/no-test-seams.sh" "$build"
# Further checks of the first build (each one `step "<name>" <command>`, a
# script under scripts/checks/ taking "$build") go here, before the second
# build.

# --- the sanitizer build ----------------------------------------------------
# Every test program, windows included, and every fuzz target, in one build
# with clang (its libFuzzer is clang's; GCC has none). -O1 with line tables
# only: the sanitizers' reports name file and line, and the build costs
# less. The test code at -O0 (KM_TEST_CODE_FLAGS): its compile takes a fifth
# less, the sanitizers check it all the same, and the programs' time is the
# libraries'. The coverage the fuzz targets steer by is in the libraries the
# test programs link too, where it costs little and does nothing; the test
# code is built without it (tests/CMakeLists.txt). Warnings are errors here
# as in the first build: clang's own ones are judged too.
sanitizer_build() {
  # CMake keeps the compiler a folder was first configured with: a folder
  # made with another one starts afresh.
  if [[ -f "$asan_build/CMakeCache.txt" ]] &&
    ! grep -q '^CMAKE_CXX_COMPILER:.*clang++-16$' "$asan_build/CMakeCache.txt"; then
    rm -rf "$asan_build"
  fi
  CC=clang-16 CXX=clang++-16 configure "$asan_build" -DKM_SANITIZE=ON -DKM_FUZZ=ON -DKM_BUILD_BENCH=OFF \
    -DKM_WERROR=ON -DCMAKE_BUILD_TYPE=None -DCMAKE_C_FLAGS="-O1 -g1" -DCMAKE_CXX_FLAGS="-O1 -g1" \
    -DKM_TEST_CODE_FLAGS=-O0 &&
    with_huge_pages "$asan_build" cmake --build "$asan_build" --parallel "$jobs" --target test_programs fuzz_targets
}
step "sanitizer build (clang)" sanitizer_build
if [[ " ${failed[*]} " == *" sanitizer build (clang) "* ]]; then
  echo "=== the sanitizer tests and the fuzzing: not run, the sanitizer build failed"
else
  # The fuzzing runs beside the sanitizer tests: each target starts once
  # their last program has started and a core is free of them (fuzz.sh,
  # KM_FUZZ_BESIDE), so the cores their last programs leave idle fuzz. Its
  # output follows theirs.
  beside="$asan_build/sanitized"
  rm -rf "$beside"
  # Whatever ends this command (an interrupt too), the fuzzing, which runs
  # on by itself, no longer waits for the tests.
  trap 'mkdir -p "$beside" && : >"$beside/finished"' EXIT
  fuzz_output="$asan_build/fuzzing.out"
  fuzz_started=$SECONDS
  KM_FUZZ_BESIDE="$beside" step "fuzzing" bash "$checks/fuzz.sh" "$asan_build" "${KM_FUZZ_SECONDS:-20}" \
    >"$fuzz_output" 2>&1 &
  fuzzing=$!
  step "sanitizer tests (under de_DE.UTF-8)" in_locale "$locales" de_DE.UTF-8 bash "$checks/sanitized.sh" "$asan_build"
  # However the test run ended, the fuzzing no longer waits for it.
  mkdir -p "$beside" && : >"$beside/finished"
  trap - EXIT
  wait "$fuzzing" || true
  cat "$fuzz_output"
  grep -q '^=== fuzzing: passed' "$fuzz_output" || failed+=("fuzzing")
  echo "=== the fuzzing ended $((SECONDS - fuzz_started)) s after the sanitizer tests started"
fi

echo "=== all checks took $((SECONDS - started)) s"
if ((${#failed[@]} > 0)); then
  echo "FAILED checks: ${failed[*]}"
fi
# The tests that failed in the first build's run, each in a few lines (its
# whole output is in ctest's part above).
bash "$checks/failed-tests.sh" "$build" "$summary" || true
# ctest's closing line, last, so a reader of the output sees the tests ran.
grep -E '^[0-9]+% tests passed' "$summary" || true
((${#failed[@]} == 0))
