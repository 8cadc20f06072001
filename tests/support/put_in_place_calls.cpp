/*
 * Finds the last rename onto target, then lists the earlier writes and syncs on that rename's
 * source path, with each run of writes merged into one, and ends with "rename".
 */
#include "support/put_in_place_calls.h"

namespace km::test {

std::string put_in_place_calls(const std::vector<system_call>& calls, const std::string& target) {
  std::size_t renamed = calls.size();
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (calls[i].kind == call_kind::rename && calls[i].path == target) renamed = i;
  if (renamed == calls.size()) return {};
  std::string seen;
  call_kind last = call_kind::rename;
  for (std::size_t i = 0; i < renamed; ++i) {
    const system_call& call = calls[i];
    if (call.path != calls[renamed].from) continue;
    if (call.kind != call_kind::write && call.kind != call_kind::sync) continue;
    // last starts as rename, so the first write counts; for example, write write sync write gives
    // "write sync write rename".
    if (call.kind == call_kind::write && last == call_kind::write) continue;
    seen += call_kind_name(call.kind);
    seen += ' ';
    last = call.kind;
  }
  return seen + call_kind_name(call_kind::rename);
}

}  // namespace km::test
