/*
 * Keeps one process-wide fault state (the hook, the step count and the crash point), made on first
 * use and cleared at start. Every file step passes through check_file_fault, which counts it, may
 * end the process, then lets the hook throw. file_step_allowed turns such a throw into a false
 * return with errno set.
 */
#include "platform/file_faults.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file_error.h"
#include "platform/program_state.h"

namespace km::platform {

namespace {

struct fault_state {
  file_fault_hook hook;
  std::uint64_t counted = 0;
  std::uint64_t crash_point = 0;
};

fault_state& state() {
  static fault_state s;
  return s;
}

// A test's hook and crash point never outlive the test.
const start_step no_hook_at_start{[] { state() = {}; }};

}  // namespace

void set_file_fault_hook(file_fault_hook h) { state().hook = std::move(h); }

bool file_step_allowed(file_step step, const QString& path, int fault_errno) {
  try {
    check_file_fault(step, path);
  } catch (const file_error& e) {
    errno = e.which() == file_error::kind::disk_full ? ENOSPC : fault_errno;
    return false;
  }
  return true;
}

file_fault_hook file_fault_hook_in_place() { return state().hook; }

void check_file_fault(file_step step, const QString& path) {
  fault_state& s = state();
  ++s.counted;
  // The exit comes before the hook, so the nth step is neither taken nor reported to it.
  if (s.crash_point != 0 && s.counted == s.crash_point) ::_exit(crash_point_exit_status);
  if (s.hook) s.hook(step, path);
}

std::uint64_t file_steps_counted() { return state().counted; }

void reset_file_step_count() { state().counted = 0; }

void set_crash_point(std::uint64_t n) { state().crash_point = n; }

}  // namespace km::platform
