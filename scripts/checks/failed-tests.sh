#!/usr/bin/env bash
# Tells, in a few lines each, the tests that failed in the first build's
# run: ctest prints a failing program's whole output, where the failure may
# be one message among thousands of lines, so the end of the test command
# repeats each failed test's name and the start of its messages, read from
# the programs' reports (<build>/shuffled/<entry>.json). An entry ctest
# counted as failed that left no report (it crashed or ran out of time) is
# named as such.
#   failed-tests.sh <build folder> <ctest's output, as the run saved it>
set -euo pipefail
build="$(cd "$1" && pwd)"
summary="$2"
[[ -f "$summary" ]] || exit 0
# ctest's list of failed entries: "  12 - test_printing (Failed)".
mapfile -t entries < <(sed -n '/^The following tests FAILED:/,$p' "$summary" |
  sed -nE 's/^[[:space:]]*[0-9]+ - ([^ ]+) .*/\1/p')
for entry in "${entries[@]}"; do
  report="$build/shuffled/$entry.json"
  if [[ ! -f "$report" ]]; then
    echo "$entry: no report (the program ended before writing it)"
    continue
  fi
  python3 - "$entry" "$report" <<'EOF'
import json, sys
entry, report = sys.argv[1], sys.argv[2]
doc = json.load(open(report, encoding="utf-8", errors="replace"))
told = 0
for suite in doc.get("testsuites", []):
    for test in suite.get("testsuite", []):
        failures = test.get("failures", [])
        if not failures:
            continue
        told += 1
        print(f"{entry}: {suite['name']}.{test['name']} FAILED")
        for failure in failures:
            for line in failure.get("failure", "").splitlines()[:12]:
                print(f"    {line}")
if told == 0:
    print(f"{entry}: failed with no test failing (a check at the program's end, or its exit)")
EOF
done
