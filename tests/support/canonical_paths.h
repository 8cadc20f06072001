#pragma once
// The paths the test programs' own calls (call_faults, call_recorder)
// compare with the folder they watch: a name's folder resolved, so that a
// link or a "." or ".." in a path given to a call names the same file.
#include <string>

namespace km::test {

// The folder with every link resolved; the folder as given when it cannot
// be resolved (it is not there).
std::string canonical_folder(const std::string& folder);

// An absolute path with its folder resolved and its last part kept (the
// file itself may not exist yet, or any more).
std::string canonical_path(const std::string& path);

}  // namespace km::test
