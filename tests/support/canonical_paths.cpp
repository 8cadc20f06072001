/*
 * Resolves folders through realpath and keeps a path's last part as given.
 */
#include "support/canonical_paths.h"

#include <climits>
#include <cstdlib>

namespace km::test {

std::string canonical_folder(const std::string& folder) {
  char resolved[PATH_MAX];
  return ::realpath(folder.c_str(), resolved) != nullptr ? std::string(resolved) : folder;
}

std::string canonical_path(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // A slash at 0, as in "/a", makes the folder "/".
  return canonical_folder(slash == 0 ? "/" : path.substr(0, slash)) + path.substr(slash);
}

}  // namespace km::test
