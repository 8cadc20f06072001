#pragma once
// A refusal that counts: a hook (call_faults::add_hook) that fails every
// call of the kind on a file of that last name with the errno and counts
// the calls it failed, so a test sees that the program met the refusal
// exactly as often as it should.
//
//   int refused = 0;
//   faults.add_hook(test::counted_refusal(test::call_kind::sync, "marks1.dbf", test::io_error, refused));
#include <string>

#include "support/call_faults.h"

namespace km::test {

// `refused` must outlive the call_faults.
inline call_hook counted_refusal(call_kind kind, const std::string& name, int error, int& refused) {
  return [kind, name, error, &refused](const system_call& call) {
    if (call.kind != kind || !on_file(call, name)) return 0;
    ++refused;
    return error;
  };
}

}  // namespace km::test
