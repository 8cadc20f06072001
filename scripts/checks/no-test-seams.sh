#!/usr/bin/env bash
# Usage: no-test-seams.sh <build folder>
#
# Fails when the built program holds a seam for tests: a symbol, defined or
# called, of one of the names below, in the shipped executable
# (app/korva-marks) or in a static library of the build it is linked from
# (as the build's ninja file names them). Faults, kills, refused locks and
# power cuts are made in the test programs' own system calls; the program
# carries no hook for them.
set -uo pipefail
export LC_ALL=C
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:?usage: no-test-seams.sh <build folder>}"
build="$(cd "$build" && pwd)"
program=app/korva-marks
source "$root/scripts/checks/build-inputs.sh"

seams=(
  set_crash_point check_file_fault set_file_fault_hook file_step_allowed file_steps_counted fake_clock
  set_open_dbf_table_refresh mark_export_hooks set_before_write set_dbf_lock_request reset_for_tests
)

[[ -f "$build/build.ninja" ]] || { echo "no-test-seams: $build holds no ninja build"; exit 2; }
[[ -x "$build/$program" ]] || { echo "no-test-seams: $build/$program is not built"; exit 2; }

libraries=()
while read -r input; do
  [[ "$input" == *.a && "$input" != /* ]] && libraries+=("$input")
done < <(build_inputs "$build" "$program")
mapfile -t libraries < <(printf '%s\n' "${libraries[@]}" | sort -u)

pattern="(^|[^A-Za-z0-9_])($(
  IFS='|'
  echo "${seams[*]}"
))([^A-Za-z0-9_]|\$)"
status=0
for file in "$program" "${libraries[@]}"; do
  # "member: type name" for an archive, "type name" for the program.
  found="$(nm -C -A "$build/$file" 2>/dev/null | sed -E "s|^$build/||; s/:[0-9a-f]+ ([A-Za-z]) /: \1 /; s/: +U /: U /" |
    grep -E "$pattern" | sort -u)"
  if [[ -n "$found" ]]; then
    status=1
    echo "$file holds seams for tests:"
    sed 's/^/  /' <<<"$found"
  fi
done
if ((status == 0)); then
  echo "$program and its ${#libraries[@]} libraries of the build hold no seam for tests (${seams[*]})"
fi
exit $status
