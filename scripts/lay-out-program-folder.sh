#!/usr/bin/env bash
# Copies the program folder's files into a program folder: everything in
# resources/ except its README, names and sub-folders as they are, and the
# user manuals the build made (<build>/manuals/*.pdf). Used by scripts/run.sh
# and by the tests (tests/support/program_folder.h), so both see the same
# program folder.
#   lay-out-program-folder.sh <native program folder> [<build folder>]
# The build folder is $KM_BUILD_DIR, else build/ of the repository;
# --without-manuals in its place lays out resources/ alone (for the tool
# that makes the manuals).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="$1"
build="${2:-${KM_BUILD_DIR:-$root/build}}"
manuals=(m_punteboek.pdf m_markbook.pdf m_marks_afr.pdf m_marks_eng.pdf)
[[ "$build" != --without-manuals ]] || manuals=()
for manual in "${manuals[@]+"${manuals[@]}"}"; do
  if [[ ! -f "$build/manuals/$manual" ]]; then
    echo "lay-out-program-folder.sh: $build/manuals/$manual is missing: build the target manuals" >&2
    exit 1
  fi
done
mkdir -p "$target"
find "$root/resources" -mindepth 1 -maxdepth 1 ! -name 'README.md' -exec cp -r {} "$target/" \;
for manual in "${manuals[@]+"${manuals[@]}"}"; do
  cp "$build/manuals/$manual" "$target/"
done
