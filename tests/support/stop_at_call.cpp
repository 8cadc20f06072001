/*
 * Builds a hook that counts the matching calls and, from the nth on, fails every call it sees with
 * io_error. run_stopped_at installs the hook on a call_faults that lives only for the step, and
 * swallows any platform_error the step lets out.
 */
#include "support/stop_at_call.h"

#include "platform/platform_error.h"

namespace km::test {

call_hook stop_at_call(call_kind kind, const std::string& name, std::uint64_t nth, bool& reached) {
  reached = false;
  return [kind, name, nth, &reached, seen = std::uint64_t(0)](const system_call& c) mutable {
    // Once the stop is reached, the count no longer matters: every later call, of any kind, fails.
    if (!reached && c.kind == kind && on_file(c, name) && ++seen == nth) reached = true;
    return reached ? io_error : 0;
  };
}

bool run_stopped_at(const QString& folder, call_kind kind, const std::string& name, std::uint64_t nth,
                    const std::function<void()>& step) {
  bool reached = false;
  call_faults faults(folder);
  faults.add_hook(stop_at_call(kind, name, nth, reached));
  try {
    step();
  } catch (const platform::platform_error&) {
  }
  return reached;
}

}  // namespace km::test
