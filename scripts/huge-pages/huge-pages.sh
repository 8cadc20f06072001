#!/usr/bin/env bash
# For sourcing by the test command:
#
#   with_huge_pages <folder> <command...>   runs the command (a build) with
#     the memory of its compilers and linkers in transparent huge pages:
#     huge_pages.c, built into <folder> as huge_pages.so, marks the large
#     mappings they make themselves, and glibc's tunable
#     glibc.malloc.hugetlb=1 what malloc takes. A build faults in a third of
#     the pages and takes about a sixth less time (from scratch on two
#     cores, one run each: the first build 3.1 million faults and 272 s
#     against 9.4 million and 327 s, the sanitizer build 2.3 million and
#     258 s against 6.5 million and 301 s). Nothing it builds changes; where
#     the library cannot be built, or its path cannot stand in LD_PRELOAD
#     (which splits at blanks and colons), the command runs with the
#     tunable alone.
huge_pages_source="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/huge_pages.c"

with_huge_pages() {
  # Absolute: the compilers run in folders of their own.
  local library
  library="$(cd "$1" && pwd)/huge_pages.so" || library=""
  shift
  if [[ "$library" == *[[:space:]:]* ]]; then
    library=""
  elif [[ -n "$library" && (! -f "$library" || "$huge_pages_source" -nt "$library") ]]; then
    # Built aside and renamed: a build cut short leaves no broken library.
    if cc -O2 -Wall -Wextra -Werror -shared -fPIC -o "$library.new" "$huge_pages_source" -ldl; then
      mv -f "$library.new" "$library"
    else
      echo "huge_pages.so could not be built: the build runs without it"
      rm -f "$library.new"
      library=""
    fi
  fi
  LD_PRELOAD="$library${LD_PRELOAD:+:$LD_PRELOAD}" \
    GLIBC_TUNABLES="glibc.malloc.hugetlb=1${GLIBC_TUNABLES:+:$GLIBC_TUNABLES}" "$@"
}
