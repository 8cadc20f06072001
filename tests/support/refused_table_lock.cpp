/*
 * Finds the engine's table-lock calls among the system calls a call_faults sees and refuses chosen
 * ones. Each entry point adds one hook that counts every table-lock taking in a shared counter and
 * asks a rule whether that numbered taking fails. The hook and the caller both hold the counter,
 * so it can still be read after the hook is gone.
 */
#include "support/refused_table_lock.h"

#include "platform/dbase/dbf_lock.h"

namespace km::test {

namespace {

// Compares the last four characters without regard to case, so "A.DBF" and "a.dbf" both match; a
// path shorter than four characters never matches.
bool ends_with_dbf(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& ch : end) ch = char(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  return end == ".dbf";
}

// Counts the takings and refuses those the rule names (by their number,
// from 1).
template <class Refused>
std::shared_ptr<const std::size_t> count_takings(call_faults& faults, int error, Refused refused) {
  auto counted = std::make_shared<std::size_t>(0);
  faults.add_hook([counted, error, refused](const system_call& c) {
    if (!takes_table_lock(c)) return 0;
    // The count rises before the rule is asked, so the first taking is number 1; returning 0 lets
    // the call through.
    return refused(++*counted) ? error : 0;
  });
  return counted;
}

}  // namespace

bool takes_table_lock(const system_call& call) {
  return call.kind == call_kind::lock && call.lock_start == platform::dbf_table_lock_offset &&
         call.lock_length == 1 && ends_with_dbf(call.path);
}

std::shared_ptr<const std::size_t> refuse_table_lock_at(call_faults& faults, std::size_t n, int error) {
  return count_takings(faults, error, [n](std::size_t taking) { return taking == n; });
}

std::shared_ptr<const std::size_t> refuse_every_table_lock(call_faults& faults, int error) {
  return count_takings(faults, error, [](std::size_t) { return true; });
}

}  // namespace km::test
