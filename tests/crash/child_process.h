#pragma once
// Running a step of a crash or order test in a child process, so that an
// ending at a crash point, or an exception, leaves the test itself alone.
#include <functional>
#include <string>

namespace km::crash {

// The exit status of a child whose function let an exception out.
inline constexpr int escaped_exception = 99;

// Runs f in a child process and gives its exit status (0 when f returned,
// platform::crash_point_exit_status when it ended at its crash point,
// escaped_exception, 128 + the signal when a signal ended it).
int in_child(const std::function<void()>& f);

// Runs f in a child process and gives the text it returned ("" when it
// did not return).
std::string output_of_child(const std::function<std::string()>& f);

}  // namespace km::crash
