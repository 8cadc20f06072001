#!/usr/bin/env bash
# Fails when code under src/ writes, renames or removes a file other than
# through the platform's file layer: the files listed in `layer` below, where
# every step on a file passes the file-fault hook (platform/file_faults.h),
# so that the crash test stops at it and its power-cut mode sees it. Refused
# elsewhere in src/: the system calls that write, cut, rename, link or
# unlink a file (called as the program calls them, ::write(...); those of
# names no member shares, unlink(...), also unqualified), open one for writing, QFile's and QDir's renames and
# removals, a QFile or QSaveFile opened for writing, C and C++ streams
# opened for writing, and std::filesystem's changes.
# A known way round the layer is listed in `bypasses`, with the reason it
# stands; a new one fails the check.
set -uo pipefail
export LC_ALL=C
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"

layer=(
  src/platform/file_handle.cpp
  src/platform/file_hold.cpp
  src/platform/file_replacement.cpp
  src/platform/file_system.cpp
  src/platform/folder_steps.cpp
  src/platform/numbered_files.cpp
  src/platform/sync_file.cpp
  src/platform/dbase/dbf_file_io.cpp
  src/platform/dbase/dbf_undo_journal.cpp
)

# "file|text on the line": a call outside the layer, and why it stands.
bypasses=(
  # libxlsxwriter writes the workbook's temporary through its own C streams
  # (the layer made the temporary and puts it in place); a temporary it
  # could not finish is removed here.
  "src/platform/model/workbook/workbook_save.cpp|::unlink(temporary_bytes.constData())"
  # The teacher's desktop launcher, outside every folder the program keeps.
  "src/platform/desktop_shortcut.cpp|QFile::remove(path)"
  # Pages made in a buffer in memory, written out through the layer.
  "src/platform/ui/printer/html_device.cpp|buffer.open(QIODevice::WriteOnly)"
  "src/platform/ui/printer/pdf_device.cpp|file.open(QIODevice::WriteOnly)"
)

word='(^|[^A-Za-z0-9_])'
rules=(
  "writes, cuts, renames or removes a file|(^|[^A-Za-z0-9_])::(write|pwrite|pwrite64|writev|ftruncate|truncate|rename|renameat|renameat2|link|linkat|unlink|unlinkat|remove|fallocate)[[:space:]]*\\(|${word}(pwrite|pwrite64|writev|ftruncate|renameat|renameat2|linkat|unlink|unlinkat|fallocate)[[:space:]]*\\("
  "opens a file for writing|O_(WRONLY|RDWR|CREAT|TRUNC|APPEND|TMPFILE)"
  "renames or removes through Qt|QFile::(rename|remove|copy|resize|moveToTrash)[[:space:]]*\(|QDir\([^)]*\)\.(rename|remove|removeRecursively)[[:space:]]*\(|QDir\(\)\.(rename|remove)[[:space:]]*\("
  "writes through Qt|QSaveFile|QIODevice::(WriteOnly|ReadWrite|Append|Truncate)"
  "writes through a C or C++ stream|${word}fopen[[:space:]]*\(|std::ofstream|std::fstream|std::(rename|remove)[[:space:]]*\("
  "changes files through std::filesystem|filesystem::(remove|remove_all|rename|copy|copy_file|resize_file)[[:space:]]*\("
)

in_layer() {
  local file="$1" f
  for f in "${layer[@]}"; do [[ "$file" == "$f" ]] && return 0; done
  return 1
}

source "$root/scripts/checks/source-rules.sh"
status=0
for f in "${layer[@]}"; do
  [[ -f "$f" ]] || { echo "$f: listed as a file of the layer, but missing"; status=1; }
done
scan_rules in_layer bypasses " outside the file layer"
if ((status == 0)); then echo "every file written, renamed or removed under src/ goes through the file layer"; fi
exit $status
