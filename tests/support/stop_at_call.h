#pragma once
// A stop named by the call where it comes rather than by its number: the
// nth call of a kind on a file of a name (counted among those alone, from
// 1), and every later call below the folder of the call_faults it is added
// to, fail with EIO, so nothing more reaches the disk, as after a kill,
// while the process goes on and closes its files as the end of a process
// closes them.
//
//   test::call_faults faults(data_folder);
//   bool reached = false;
//   faults.add_hook(test::stop_at_call(test::call_kind::write, "obe_p3.dbf", 1, reached));
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "support/call_faults.h"

namespace km::test {

// `reached` turns true at the stop; it must outlive the call_faults.
call_hook stop_at_call(call_kind kind, const std::string& name, std::uint64_t nth, bool& reached);

// Runs the step with that stop below the native folder, and tells whether
// the stop came. What the step makes of the failures it meets (a
// platform_error it lets out included) is not looked at: the test looks at
// what the disk holds and what the next opening makes of it.
bool run_stopped_at(const QString& folder, call_kind kind, const std::string& name, std::uint64_t nth,
                    const std::function<void()>& step);

}  // namespace km::test
