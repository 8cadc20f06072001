#!/usr/bin/env bash
# For sourcing by the test command:
#
#   with_huge_pages <folder> <command...>   runs the command (a build) with
#     the memory of its compilers and linkers in transparent huge pages:
#     huge_pages.c, built into <folder> as huge_pages.so, marks the large
#     mappings they make themselves, and glibc's tunable
#     glibc.malloc.hugetlb=1 what malloc takes. A build's page faults fall
#     to a third and it takes a sixth less time (the first build from
#     scratch on two cores: 9.4 million faults and 327 s, against 3.1
#     million and 272 s). Nothing it builds changes; where the library
#     cannot be built the command runs with the tunable alone.
huge_pages_source="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/huge_pages.c"

with_huge_pages() {
  local library="$1/huge_pages.so"
  shift
  if [[ ! -f "$library" || "$huge_pages_source" -nt "$library" ]] &&
    ! cc -O2 -Wall -Wextra -Werror -shared -fPIC -o "$library" "$huge_pages_source" -ldl; then
    echo "huge_pages.so could not be built: the build runs without it"
    library=""
  fi
  LD_PRELOAD="$library${LD_PRELOAD:+:$LD_PRELOAD}" \
    GLIBC_TUNABLES="glibc.malloc.hugetlb=1${GLIBC_TUNABLES:+:$GLIBC_TUNABLES}" "$@"
}
