#!/usr/bin/env bash
# Runs the source checks once more under Turkish (tr_TR.UTF-8), whose [a-z]
# leaves out the letter i: each check sets LC_ALL=C for its letter ranges,
# and must pass unchanged however the machine is set.
#   turkish.sh <locales folder>   (made by make_locales of locales.sh)
set -uo pipefail
locales="$(cd "$1" && pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
if [[ ! -f "$locales/tr_TR.UTF-8/LC_CTYPE" ]]; then
  echo "no tr_TR.UTF-8 in $locales"
  exit 1
fi
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
turkish=(env -u LANGUAGE "LOCPATH=$locales:/usr/lib/locale" LANG=tr_TR.UTF-8 LC_ALL=tr_TR.UTF-8)
status=0
for check in scripts/checks/guarded-handlers.sh scripts/checks/locale-free-numbers.sh \
  tests/check_include_direction.sh tests/check_link_lists.sh; do
  if "${turkish[@]}" bash "$root/$check" "$root" >"$log" 2>&1; then
    echo "$check under tr_TR.UTF-8: passed"
  else
    echo "$check FAILED under tr_TR.UTF-8; its output:"
    tail -n 30 "$log"
    status=1
  fi
done
exit $status
