#!/usr/bin/env bash
# Lists the test programs the build registered with ctest, one a line as
# "<name> <parts> <program path>" ("-" for a program not built; the path
# last, so that a folder with a blank in its name reads whole): those
# carrying the label given as the second argument, or every one. <parts> is
# how many ctest entries run the program, each a part of its tests
# (GTEST_TOTAL_SHARDS, km_test_shards in tests/CMakeLists.txt): <name>, then
# <name>_2 ... <name>_<parts>, each with its own report. A test program is a
# test run in <build>/shuffled, where it writes its report. The checks take
# their programs from here, so a new program is never left out. The list
# goes by the programs' COST, the longest first (ctest's own order), so that
# a check running several at once does not start the longest last. A
# program ctest runs as several entries (the shards of one program) is
# listed once, by its first entry.
set -euo pipefail
build="$(cd "$1" && pwd)"
label="${2:-}"
select=()
[[ -n "$label" ]] && select=(-L "^${label}\$")
(cd "$build" && ctest --show-only=json-v1 "${select[@]}" 2>/dev/null) | python3 -c '
import json, os, sys
doc = json.load(sys.stdin)
programs = []
for t in doc.get("tests", []):
    props = {p["name"]: p["value"] for p in t.get("properties", [])}
    if os.path.basename(props.get("WORKING_DIRECTORY", "")) != "shuffled":
        continue
    command = t.get("command") or ["-"]
    parts = 1
    for setting in props.get("ENVIRONMENT", []):
        if setting.startswith("GTEST_TOTAL_SHARDS="):
            parts = int(setting.split("=", 1)[1])
    programs.append((-float(props.get("COST", 0)), t["name"], command[0], parts))
listed = set()
for _, name, path, parts in sorted(programs, key=lambda p: p[0]):
    if path != "-" and path in listed:
        continue
    listed.add(path)
    print(name, parts, path)
'
