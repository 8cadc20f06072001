#pragma once
// Lines of tab-separated fields, as the sweeps pass calls out of a child
// process.
#include <algorithm>
#include <string>
#include <vector>

namespace km::test {

// Each line of the text ("\n" ends it; an unended last line is left out)
// split at its tabs.
inline std::vector<std::vector<std::string>> tab_lines(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    std::vector<std::string>& parts = lines.emplace_back();
    for (std::size_t from = at, tab; from <= end; from = tab + 1) {
      tab = std::min(text.find('\t', from), end);
      parts.push_back(text.substr(from, tab - from));
    }
  }
  return lines;
}

}  // namespace km::test
