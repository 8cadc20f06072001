#!/usr/bin/env bash
# Runs the windowless test programs and the workbook and printing tests once
# more under a locale that writes a decimal comma (LANG=de_DE.UTF-8), as a
# school machine may have, and again under one that also takes a byte for a
# character (de_DE.ISO-8859-1); they must pass unchanged. The source checks
# run once more under Turkish (tr_TR.UTF-8), whose [a-z] leaves out i. The messages of the
# system and of the print server stay in the C locale (LC_MESSAGES=C): the
# tests compare the reasons those give, in English, inside the program's
# texts. The locale is made at
# the start with localedef (from Debian's locales package) into a temporary
# folder found through LOCPATH, so the run needs no locale of the system and
# changes none. Logs go to <build>/decimal-comma/<program>.log.
set -uo pipefail
build="$(cd "$1" && pwd)"
out="$build/decimal-comma"
rm -rf "$out" && mkdir -p "$out"
# The programs the build labels decimal_comma (tests/CMakeLists.txt): every
# one that shows no window, and the workbook and printing tests.
programs=()
paths=()
while read -r name path; do
  programs+=("$name")
  paths+=("$path")
done < <(bash "$(dirname "${BASH_SOURCE[0]}")/test-programs.sh" "$build" decimal_comma)
if ((${#programs[@]} == 0)); then
  echo "the build in $build lists no test program labelled decimal_comma"
  exit 1
fi

locales="$(mktemp -d /tmp/km-locales.XXXXXX)"
trap 'rm -rf "$locales"' EXIT
chmod 755 "$locales"
# localedef exits with 1 after mere warnings; what counts is the output.
localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" >"$out/localedef.log" 2>&1
if [[ ! -f "$locales/de_DE.UTF-8/LC_NUMERIC" ]]; then
  echo "localedef could not make de_DE.UTF-8 (install the locales package):"
  cat "$out/localedef.log"
  exit 1
fi
for made in de_DE.ISO-8859-1 tr_TR.UTF-8; do
  localedef -i "${made%%.*}" -f "${made#*.}" "$locales/$made" >>"$out/localedef.log" 2>&1
  if [[ ! -f "$locales/$made/LC_CTYPE" ]]; then
    echo "localedef could not make $made:"
    cat "$out/localedef.log"
    exit 1
  fi
done
# The system's own locales stay in reach beside the made one. The locale is
# given to the programs only: this shell cannot see LOCPATH for itself.
comma=(env -u LC_ALL -u LC_NUMERIC -u LANGUAGE "LOCPATH=$locales:/usr/lib/locale" LANG=de_DE.UTF-8 LC_MESSAGES=C)
point="$("${comma[@]}" locale decimal_point 2>&1)"
if [[ "$point" != "," ]]; then
  echo "de_DE.UTF-8 is not in force (decimal point: $point)"
  exit 1
fi

status=0
# start_programs <locale>: every program under that locale, in the
# background. Both locales' runs go side by side: the programs wait on
# their files' syncs more than on the processor.
started=()
pids=()
start_programs() {
  local lang="$1"
  local under=(env -u LC_ALL -u LC_NUMERIC -u LANGUAGE "LOCPATH=$locales:/usr/lib/locale" "LANG=$lang" LC_MESSAGES=C)
  mkdir -p "$out/$lang"
  for i in "${!programs[@]}"; do
    name="${programs[$i]}"
    if [[ ! -x "${paths[$i]}" ]]; then
      echo "$name: not built (${paths[$i]})"
      exit 1
    fi
    (cd "$out/$lang" && QT_QPA_PLATFORM=offscreen timeout 1800 "${under[@]}" "${paths[$i]}" >"$out/$lang/$name.log" 2>&1) &
    pids+=($!)
    started+=("$lang $name")
  done
}
start_programs de_DE.UTF-8
start_programs de_DE.ISO-8859-1
for i in "${!started[@]}"; do
  read -r lang name <<<"${started[$i]}"
  if wait "${pids[$i]}"; then
    echo "$name under $lang: $(grep -E '^\[  PASSED  \]' "$out/$lang/$name.log" | tail -n1)"
  else
    echo "$name FAILED under $lang; its output:"
    grep -E '^\[  FAILED  \]|Failure|Expected|Which is|actual|error' "$out/$lang/$name.log" | head -n 200
    tail -n 30 "$out/$lang/$name.log"
    status=1
  fi
done

# The source checks under Turkish.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
turkish=(env -u LANGUAGE "LOCPATH=$locales:/usr/lib/locale" LANG=tr_TR.UTF-8 LC_ALL=tr_TR.UTF-8)
for check in scripts/checks/guarded-handlers.sh scripts/checks/locale-free-numbers.sh \
  tests/check_include_direction.sh tests/check_link_lists.sh; do
  if "${turkish[@]}" bash "$root/$check" "$root" >"$out/tr_TR.$(basename "$check").log" 2>&1; then
    echo "$check under tr_TR.UTF-8: passed"
  else
    echo "$check FAILED under tr_TR.UTF-8; its output:"
    tail -n 30 "$out/tr_TR.$(basename "$check").log"
    status=1
  fi
done
exit $status
