#!/usr/bin/env bash
# Run as root: the tests that skip themselves under root (file permissions
# do not bind the superuser) run again as user nobody, and must pass there.
# They are the tests the shuffled run of each program (ctest) reported as
# skipped. Every program the build registers must have left a fresh report
# of that run (newer than the program itself, readable): a program that
# crashed or was not run fails the check, as does an old report.
# Copies of the test programs go to a folder nobody can read, with its own
# writable home and temporary folder.
set -euo pipefail
# Letter ranges ([a-z] in grep, sed and [[ =~ ]]) and sorting mean ASCII in
# the C locale only: under Turkish, [a-z] leaves out the letter i.
export LC_ALL=C
build="$(cd "$1" && pwd)"
reports="$build/shuffled"
user="${KM_UNPRIVILEGED_USER:-nobody}"
group="$(id -gn "$user")"

work="$(mktemp -d /tmp/km-unprivileged.XXXXXX)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -p "$work/bin" "$work/home" "$work/tmp" "$work/runtime"
chown "$user:$group" "$work/home" "$work/tmp" "$work/runtime"
chmod 700 "$work/runtime"

status=0
ran=0
programs=0
while read -r program parts path; do
  programs=$((programs + 1))
  if [[ "$path" == "-" ]]; then
    echo "$program is not built in $build"
    status=1
    continue
  fi
  # One report for each part the program runs in (test-programs.sh).
  program_reports=("$reports/$program.json")
  for ((part = 2; part <= parts; part++)); do program_reports+=("$reports/${program}_$part.json"); done
  stale=""
  for report in "${program_reports[@]}"; do
    if [[ ! -f "$report" || ! "$report" -nt "$path" ]]; then stale="$report"; fi
  done
  if [[ -n "$stale" ]]; then
    echo "$program left no fresh report $stale (did its run crash, or was it not run?)"
    status=1
    continue
  fi
  # Names of the skipped tests, one per line, as suite.name.
  if ! skipped_text="$(python3 - "${program_reports[@]}" <<'PY'
import json, sys
for path in sys.argv[1:]:
    try:
        doc = json.load(open(path))
    except (OSError, ValueError) as e:
        print("unreadable report:", path, e, file=sys.stderr)
        sys.exit(1)
    for suite in doc.get("testsuites", []):
        for t in suite.get("testsuite", []):
            if t.get("result") == "SKIPPED":
                print(suite["name"] + "." + t["name"])
PY
  )"; then
    echo "$program: a report of it cannot be read (${program_reports[*]})"
    status=1
    continue
  fi
  mapfile -t skipped < <(printf '%s' "$skipped_text" | sed '/^$/d')
  ((${#skipped[@]} == 0)) && continue
  cp "$path" "$work/bin/"
  filter="$(IFS=:; echo "${skipped[*]}")"
  out="$work/$program.json"
  echo "$program as $user: ${skipped[*]}"
  if ! (cd "$work/tmp" && setpriv --reuid="$user" --regid="$group" --clear-groups \
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work/home" TMPDIR="$work/tmp" \
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
    "$work/bin/$program" --gtest_filter="$filter" --gtest_output="json:$work/tmp/$program.json") </dev/null; then
    status=1
  fi
  cp "$work/tmp/$program.json" "$out" 2>/dev/null || true
  # Every test must have run and passed: a skip here is a failure too.
  if ! python3 - "$out" "${#skipped[@]}" <<'PY'
import json, sys
try:
    doc = json.load(open(sys.argv[1]))
except OSError:
    print("no report written"); sys.exit(1)
want = int(sys.argv[2])
passed, bad = 0, []
for suite in doc.get("testsuites", []):
    for t in suite.get("testsuite", []):
        name = suite["name"] + "." + t["name"]
        if t.get("result") == "COMPLETED" and not t.get("failures"):
            passed += 1
        else:
            bad.append(name + " (" + t.get("result", "?") + ")")
for b in bad:
    print("did not pass as an unprivileged user:", b)
if passed != want:
    print(f"{passed} of {want} passed")
    sys.exit(1)
PY
  then
    status=1
  fi
  ran=$((ran + ${#skipped[@]}))
done < <(bash "$(dirname "${BASH_SOURCE[0]}")/test-programs.sh" "$build")
if ((programs == 0)); then
  echo "the build in $build lists no test program"
  status=1
fi
echo "$ran tests run as $user ($programs test programs)"
exit $status
