# Sourced by the source checks that refuse calls in src/ by pattern.
#
# scan_rules <skip> <allowed> [suffix]: for each entry "what|pattern" of the
# caller's array `rules`, every line of a .cpp or .h file under src/ whose
# code (what stands before a // comment) matches the pattern is reported as
# "file:line: what<suffix>: code" and sets status=1, unless the function
# <skip> answers true for its file or the caller's array named <allowed>
# holds an entry "file|text" with that file and a text the line contains.
scan_rules() {
  local skip="$1" suffix="${3:-}" rule what pattern hit file rest number code
  local -n listed="$2"
  for rule in "${rules[@]}"; do
    what="${rule%%|*}"
    pattern="${rule#*|}"
    while IFS= read -r hit; do
      file="${hit%%:*}"
      rest="${hit#*:}"
      number="${rest%%:*}"
      code="${rest#*:}"
      code="${code%%//*}" # a comment may name the calls
      "$skip" "$file" && continue
      grep -qE "$pattern" <<<"$code" || continue
      listed_line "$file" "$code" "${listed[@]}" && continue
      echo "$file:$number: $what$suffix: $(sed 's/^[[:space:]]*//' <<<"$code")"
      status=1
    done < <(grep -rnE --include='*.cpp' --include='*.h' "$pattern" src | sort -t: -k1,1 -k2,2n)
  done
}

# listed_line <file> <code> <entry...>: true when an entry "file|text" names
# the file and a text the code contains.
listed_line() {
  local file="$1" code="$2" entry
  shift 2
  for entry in "$@"; do
    [[ "$file" == "${entry%%|*}" && "$code" == *"${entry#*|}"* ]] && return 0
  done
  return 1
}

# no_file_skipped <file>: every file is scanned.
no_file_skipped() { return 1; }
