#pragma once
// Running a step of a sweep (a crash, order or stop test) in a child process, so that an
// ending at a crash point, or an exception, leaves the test itself alone.
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "support/call_faults.h"

namespace km::test {

// The exit status of a child whose function let an exception out.
inline constexpr int escaped_exception = 99;

// Runs f in a child process and gives its exit status (0 when f returned,
// crash_exit_status when it ended at its crash point,
// escaped_exception, 128 + the signal when a signal ended it).
int in_child(const std::function<void()>& f);

// Runs f in a child process and gives the text it returned ("" when it
// did not return).
std::string output_of_child(const std::function<std::string()>& f);

// The calls on files below the native folder that f makes, run in a child
// process (call_faults counts them).
std::vector<system_call> calls_in_child(const QString& folder, const std::function<void()>& f);

// The calls as "<kind> <file name>" lines, as the sweeps name their stops.
std::vector<std::string> lines_of(const std::vector<system_call>& calls);

}  // namespace km::test
