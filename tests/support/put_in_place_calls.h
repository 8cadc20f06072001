#pragma once
// How a whole new file was put in place, as the test program's own system
// calls saw it (call_faults.h): what was done to the file that was renamed
// onto the target, then that rename.
#include <string>
#include <vector>

#include "support/call_faults.h"

namespace km::test {

// The writes and syncs of the file the last rename onto target came from,
// in order, then the rename, by kind name: "write sync rename" (a run of
// writes is one "write"). "" when no rename put a file at target.
std::string put_in_place_calls(const std::vector<system_call>& calls, const std::string& target);

}  // namespace km::test
