#!/usr/bin/env bash
# Runs every benchmark once with the fewest iterations the library allows,
# so a benchmark that crashes or fails to set up fails the check. Its
# figures are not judged.
set -uo pipefail
# Letter ranges ([a-z] in grep, sed and [[ =~ ]]) and sorting mean ASCII in
# the C locale only: under Turkish, [a-z] leaves out the letter i.
export LC_ALL=C
build="$(cd "$1" && pwd)"
mapfile -t programs < <(find "$build/bench" -maxdepth 1 -type f -executable | sort)
if ((${#programs[@]} == 0)); then
  echo "no benchmarks in $build/bench"
  exit 1
fi
# The programs run side by side, one a core (each spends its time on the
# processor): their outputs are told in order once all have ended.
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
jobs="$(nproc)"
for p in "${programs[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n; done
  name="$(basename "$p")"
  # libbenchmark 1.7 reads the minimum time as seconds; 0 stops after the
  # first iteration of each benchmark.
  (cd "$build" && QT_QPA_PLATFORM=offscreen timeout 600 "$p" --benchmark_min_time=0 >"$out/$name" 2>&1 &&
    echo 0 >"$out/$name.rc") &
done
wait
status=0
for p in "${programs[@]}"; do
  name="$(basename "$p")"
  # A benchmark that stops with an error (SkipWithError) still exits 0.
  if [[ -f "$out/$name.rc" ]] && ! grep -q 'ERROR OCCURRED' "$out/$name"; then
    echo "$name: $(grep -cE '^[a-zA-Z_].*[0-9]+ +(ns|us|ms|s) ' "$out/$name") benchmarks ran"
  else
    echo "$name FAILED:"
    tail -n 40 "$out/$name"
    status=1
  fi
done
# The whole-program readers: ours writes a small table, both read it whole.
once="$build/bench/whole_process"
if [[ -x "$once/dbf_read_once" && -x "$once/shapelib_read_once" ]]; then
  table="$(mktemp -d)/read_once.dbf"
  if "$once/dbf_read_once" write "$table" 1000 && ours="$("$once/dbf_read_once" "$table")" &&
    theirs="$("$once/shapelib_read_once" "$table")"; then
    echo "whole-program readers: $ours; shapelib: $theirs"
  else
    echo "whole-program readers FAILED"
    status=1
  fi
  rm -rf "$(dirname "$table")"
else
  echo "whole-program readers missing in $once"
  status=1
fi
exit $status
