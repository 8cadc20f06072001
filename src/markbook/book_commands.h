#pragma once
// The commands of the capture window that change many records of the open
// book: RECALCULATE TOTALS, the scaling of a column, the copy of one mark
// set onto another, the paste of a column and UNDO. Each works out every
// new value first and then writes them all in one step of the engine
// (recordset::write_records): a record another program holds locked
// refuses the whole command with nothing written, a failed write leaves
// the book as it was, and a crash or a power cut leaves it as before or as
// after at the next opening. A command run again after a refusal therefore
// never changes a mark twice.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "markbook/column_lists.h"
#include "platform/dbase/recordset.h"

namespace km {

// The commands, each by the name the tests' sweeps know it by: a sweep
// checks its own table against this one, so that no command of the window
// goes unswept.
enum class book_command { totals, scaling, copy, paste, undo };
struct book_command_name {
  book_command command;
  const char* name;
};
const std::vector<book_command_name>& book_commands();

// The changes a command makes, for recordset::write_records (which throws
// dbf_error in_use, with nothing written, when another program holds a
// record or the table locked).
using book_changes = std::vector<platform::recordset::record_change>;

// A mark as the grid shows it: trailing blanks gone, nullopt for none.
std::optional<QString> book_mark(const platform::recordset& rs, qint64 position, int column);

// Told after each learner a command has worked out (a progress bar).
using learner_done = std::function<void()>;

// RECALCULATE TOTALS: the total columns of every learner rebuilt from the
// set-up the lists were made of.
book_changes totals_changes(const platform::recordset& rs, const column_lists& lists,
                            const learner_done& done = {});
// The scaling of a column whose marks average `current` to the average
// `wanted` (total: the column's TOTAL).
book_changes scaling_changes(const platform::recordset& rs, int column, double total, double current,
                             double wanted);
// Every learner's mark of column `to` set to that of column `from`, as stored.
book_changes copy_changes(const platform::recordset& rs, int from, int to, const learner_done& done = {});
// The pasted marks into column `column`, learner k taking line k (an empty
// line empties the mark).
book_changes paste_changes(const platform::recordset& rs, int column, const QStringList& marks);

// The marks of a record as the book opened: the record is known by its
// number in the file, which stays while the book is open (a deleted
// record keeps its place, an added one takes a new number), and its
// learner number is kept to tell that it is still the same learner.
struct opening_record {
  std::uint32_t record = 0;
  QString number;
  QString name;
  std::array<std::optional<QString>, 40> marks;
};
std::vector<opening_record> opening_marks(const platform::recordset& rs);

// UNDO: every record of the opening back to its marks. A record whose
// learner number changed since is left alone and named in `unmatched`
// ("number name"); a record added since the opening has no marks to go
// back to and is left alone.
struct undo_plan {
  book_changes changes;
  QStringList unmatched;
};
undo_plan undo_changes(const platform::recordset& rs, const std::vector<opening_record>& opening);

// What UNDO tells of the records it left alone, in the chosen language.
QString undo_unmatched_message(const QStringList& unmatched);

}  // namespace km
