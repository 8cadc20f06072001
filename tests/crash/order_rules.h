#pragma once
// The order a power cut cannot undo, checked on the calls a write path made
// (call_recorder.h). A power cut keeps any subset of the writes not yet
// synced, so:
//   (a) every rename and every removal is followed, before the path ends,
//       by a sync of its folder (else the old file may come back, or a
//       journal that settled its step be found again);
//   (b) a file renamed into place had every write synced first (else the
//       new name may stand on missing bytes);
//   (c) when a journal (a step's *.jnl, or the undo journal *.undo of a
//       table written in place) is renamed into place or removed, every
//       file of its folder written since its last sync has been synced
//       (else the journal may say more than the tables hold);
//   (d) a journal, or a work file that the next opening reads to decide
//       what to do (the behaviour merge's hw2_merge_random.tmp), has its
//       writes synced before another file of its folder is renamed or
//       removed (else the step may go on while what it reads back says
//       less);
//   (e) a table (*.dbf) is written only when the writes of its memo file
//       (the *.dbt of the same name) are synced, and a table written after
//       its memo file is synced before the path ends (else a record may
//       point at memo blocks that never reached the disk, or an append the
//       path reported done may be lost).
#include <string>
#include <vector>

#include "support/call_recorder.h"

namespace km::crash {

enum class order_rule { a, b, c, d, e };

struct order_fault {
  order_rule rule;
  std::string text;
};

std::vector<order_fault> order_faults(const std::vector<file_call>& calls);

char rule_letter(order_rule rule);

}  // namespace km::crash
