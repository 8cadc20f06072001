#!/usr/bin/env bash
# The locales the test command runs the tests under, for sourcing:
#
#   make_locales <folder>   makes de_DE.UTF-8 and de_DE.ISO-8859-1 (both
#     write a decimal comma; the second also takes a byte for a character)
#     and tr_TR.UTF-8 (whose [a-z] leaves out i) into <folder> with
#     localedef (from Debian's locales package), so the run needs no locale
#     of the system and changes none; fails with the reason when one cannot
#     be made or does not write its decimal comma.
#   in_locale <folder> <locale> <command...>   runs the command under that
#     locale: LANG set, LC_ALL, LC_NUMERIC and LANGUAGE unset, the made
#     locales found through LOCPATH beside the system's. The messages of the
#     system and of the servers the tests start stay in the C locale
#     (LC_MESSAGES=C): the tests compare the reasons those give, in English,
#     inside the program's texts.

make_locales() {
  local folder="$1" made
  mkdir -p "$folder" && chmod 755 "$folder" || return 1
  for made in de_DE.UTF-8 de_DE.ISO-8859-1 tr_TR.UTF-8; do
    # localedef exits with 1 after mere warnings; what counts is the output.
    LC_ALL=C localedef -i "${made%%.*}" -f "${made#*.}" "$folder/$made" >>"$folder/localedef.log" 2>&1
    if [[ ! -f "$folder/$made/LC_CTYPE" || ! -f "$folder/$made/LC_NUMERIC" ]]; then
      echo "localedef could not make $made (install the locales package):"
      cat "$folder/localedef.log"
      return 1
    fi
  done
  local point
  for made in de_DE.UTF-8 de_DE.ISO-8859-1; do
    point="$(in_locale "$folder" "$made" locale decimal_point 2>&1)"
    if [[ "$point" != "," ]]; then
      echo "$made is not in force (decimal point: $point)"
      return 1
    fi
  done
}

in_locale() {
  local folder="$1" lang="$2"
  shift 2
  env -u LC_ALL -u LC_NUMERIC -u LANGUAGE "LOCPATH=$folder:/usr/lib/locale" "LANG=$lang" LC_MESSAGES=C "$@"
}
