#include "markbook/mark_book_update.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <vector>

#include "common/file_error_reason.h"
#include "common/file_not_written.h"
#include "common/language_text.h"
#include "common/save_folder.h"
#include "common/table_messages.h"
#include "common/text_routines.h"
#include "markbook/book_rebuild.h"
#include "markbook/book_step_journal.h"
#include "markbook/book_table.h"
#include "markbook/mark_book_messages.h"
#include "markbook/marks_dbf_record.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/recordset.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/platform_error.h"
#include "platform/win_path.h"

namespace km {

namespace {

const QString update_step = QStringLiteral("update");
const QString started_line = QStringLiteral("started");
const QString copy_kept_line = QStringLiteral("copy kept");  // the book is in "save": leavers go

struct learner {
  QString number_text;  // what records are matched on
  double number = 0;
  QString name;
};

learner_list_state list_state(table_state state) {
  switch (state) {
    case table_state::open:
      return learner_list_state::read;
    case table_state::missing:
      return learner_list_state::missing;
    case table_state::in_use:
      return learner_list_state::in_use;
    case table_state::read_only:
      return learner_list_state::read_only;
    case table_state::damaged:
      return learner_list_state::damaged;
    case table_state::failed:
      break;
  }
  return learner_list_state::read_failed;
}

// Makes the book from the template when it is missing; false, with the
// reason in the book message, when there is no book afterwards.
bool make_book_when_missing(const QString& book_path, const QString& program_folder,
                            mark_book_update_result& result) {
  if (platform::file_exists(book_path)) return true;
  const QString template_path = platform::join_win_path(program_folder, mark_book_template_name);
  result.book_missing = true;
  if (!platform::file_exists(template_path)) {
    result.book_message = template_missing_message();
    return false;
  }
  try {
    platform::copy_file(template_path, book_path, false);
  } catch (const platform::file_error& e) {
    result.book_message =
        file_not_written_text(book_path) + QStringLiteral(" (") + file_error_reason(e) + QStringLiteral(")");
    return false;
  }
  result.book_missing = false;
  result.book_created = true;
  return true;
}

// What the update had changed when a later step failed, for the message
// of that failure; "" when it had changed nothing.
QString changes_made(const mark_book_update_result& r) {
  QStringList done;
  const auto add = [&](int count, const char16_t* afrikaans, const char16_t* english) {
    if (count > 0) done << in_language(afrikaans, english) + QString::number(count);
  };
  add(r.learners_cleared, u"HERHAALDE NOMMERS IN LEERDERLYS UITGEVEE: ",
      u"REPEATED NUMBERS CLEARED IN THE LEARNER LIST: ");
  add(r.records_cleared, u"HERHAALDE NOMMERS IN PUNTEBOEK UITGEVEE: ",
      u"REPEATED NUMBERS CLEARED IN THE MARK BOOK: ");
  add(r.added, u"LEERDERS BYGEVOEG: ", u"LEARNERS ADDED: ");
  add(r.deleted, u"LEERDERS VERWYDER: ", u"LEARNERS REMOVED: ");
  if (done.isEmpty()) return {};
  return in_language(u" ... REEDS GEDOEN: ", u" ... ALREADY DONE: ") + done.join(QStringLiteral("; "));
}

// The failure of a step after others that may have changed the tables.
QString failure_after_changes(const QString& failure, const mark_book_update_result& r) {
  return failure + changes_made(r);
}

// The learner of the current record of the learner table.
learner current_learner(const platform::recordset& rs) {
  const QString number_text = clean_field_value(rs.value(0));
  return {number_text, platform::val(number_text), clean_field_value(rs.value(1))};
}

// A learner who counts: one cleared as a duplicate, or never numbered, is
// neither added to the book nor keeps a record in it.
bool numbered(const learner& l) { return l.number > 0; }

// Pass 1: reads every learner to the end, clearing the number of each later
// learner who repeats a number already met.
std::vector<learner> read_learners(platform::recordset& rs, mark_book_update_result& result) {
  std::vector<learner> learners;
  QSet<QString> met;
  for_each_record(rs, [&] {
    learner l = current_learner(rs);
    if (met.contains(l.number_text) && numbered(l)) {
      rs.edit();
      rs.set_value(0, platform::Value(0));
      rs.update();
      ++result.learners_cleared;
      l.number = 0;
    }
    met.insert(l.number_text);
    learners.push_back(l);
  });
  return learners;
}

// Pass 2: the record number of each learner number in the book; a later
// record repeating a number loses its number and name, never its marks.
QHash<QString, std::uint32_t> index_book(platform::recordset& rs, mark_book_update_result& result) {
  QHash<QString, std::uint32_t> index;
  for_each_record(rs, [&] {
    const QString text = clean_field_value(rs.value(0));
    if (platform::val(text) <= 0) return;
    if (index.contains(text)) {
      // The name first, each in a write of its own: a record a crash left
      // between the two still repeats the number, and the next update
      // clears it then.
      for (const auto& [field, cleared] :
           {std::pair{1, platform::Value(QString())}, std::pair{0, platform::Value(0)}}) {
        rs.edit();
        rs.set_value(field, cleared);
        rs.update();
      }
      ++result.records_cleared;
    } else {
      index.insert(text, rs.record_number());
    }
  });
  return index;
}

// Pass 3: a record with blank marks for each learner the book does not
// have; returns the numbers of the learners it has. The new records are
// appended as one run (held_appends): their locks taken once, and the
// header's count written, with the one sync before it, when the last is
// in. A crash part way leaves them past the count, where no reader sees
// them, and the journal's next opening adds them again.
QSet<QString> add_new_learners(platform::recordset& rs, const std::vector<learner>& learners,
                               const QHash<QString, std::uint32_t>& index, mark_book_update_result& result) {
  QSet<QString> present;
  std::vector<const learner*> new_learners;
  for (const learner& l : learners) {
    if (!numbered(l)) continue;
    if (index.contains(l.number_text))
      present.insert(l.number_text);
    else
      new_learners.push_back(&l);
  }
  if (new_learners.empty()) return present;
  const int name_width = rs.field_size(1);
  const std::uint32_t count_before = rs.table().record_count();
  const platform::held_appends run(rs, std::uint32_t(new_learners.size()));
  try {
    for (const learner* l : new_learners) {
      rs.add_new();
      rs.set_value(0, platform::Value(l->number));
      rs.set_value(1, platform::Value(l->name.left(name_width)));
      rs.update();
      ++result.added;
    }
  } catch (const platform::platform_error&) {
    // Only the records the header has come to count were added: the
    // failure's message must not name the others.
    rs.release_append_range();
    result.added = int(rs.table().record_count() - count_before);
    throw;
  }
  return present;
}

// Pass 4: deletes the records pass 2 found for learners no longer listed,
// by their record numbers, after the book was copied into "save".
// The copy is made once: an update a crash stopped while deleting is
// finished without a copy of the book it had half changed. The journal
// says so only once the book's earlier writes are on the disk.
void delete_leavers(platform::recordset& rs, const QString& data_folder, int n, step_journal& journal,
                    const QHash<QString, std::uint32_t>& index, const QSet<QString>& present, bool copy_kept,
                    mark_book_update_result& result) {
  const QString book_file = marks_table_file(n);
  QSet<std::uint32_t> leavers;
  for (auto it = index.cbegin(); it != index.cend(); ++it)
    if (!present.contains(it.key())) leavers.insert(it.value());
  if (leavers.isEmpty()) return;
  if (!copy_kept) sync_table(rs.table());
  try {
    if (!copy_kept) {
      copy_into_save_folder(data_folder, book_file);
      // A journal that cannot say so throws dbf_error: no leaver goes now.
      write_book_journal(journal, {copy_kept_line});
    }
  } catch (const platform::file_error& e) {
    result.save_failed = true;
    const QString book_path = platform::join_win_path(data_folder, book_file);
    const QString changes = changes_made(result);
    // "Nothing was changed" only when nothing was: learners added or
    // numbers cleared before this step are named.
    result.book_message =
        changes.isEmpty() ? save_copy_failed_message(book_path, e)
                          : in_language(u"GEEN KOPIE VAN ", u"NO COPY OF ") + book_path +
                                in_language(u" KON GEMAAK WORD NIE ... GEEN LEERDER IS VERWYDER NIE",
                                            u" COULD BE MADE ... NO LEARNER WAS REMOVED") +
                                changes + QStringLiteral(" (") + file_error_reason(e) + QStringLiteral(")");
    return;
  }
  for_each_record(rs, [&] {
    if (!leavers.contains(rs.record_number())) return;
    rs.delete_current();
    ++result.deleted;
  });
}

// How the work on the tables ended.
enum class update_end {
  done,         // to its end, or with nothing to do
  blocked,      // a table could not be opened: nothing was changed
  interrupted,  // a change failed part-way
};

// The learner table and the book opened for writing, their write locks
// held until the controls are closed, so that no other computer's step
// comes between the update's first read and its last write. An opening
// that failed keeps its state and message.
struct held_tables {
  table_opening learners;
  table_opening book;  // not tried when the learner table is in use

  // Another program writes one of them: the update changes nothing.
  QString in_use_message() const {
    for (const table_opening* opened : {&learners, &book})
      if (opened->state == table_state::in_use) return opened->message;
    return {};
  }
};

// The learner table first, then the book when there is one.
held_tables open_tables(platform::data_control& learner_control, platform::data_control& book_control,
                        const QString& data_folder, int n) {
  held_tables held;
  held.learners = open_book_table(learner_control, data_folder, learner_table_file(n));
  if (held.learners.state != table_state::in_use)
    held.book = open_book_table(book_control, data_folder, marks_table_file(n));
  return held;
}

// The update of the tables held, from reading the learner list to deleting
// the leavers, under its journal; copy_kept when the book was copied into
// "save" for its leavers before a crash. When it is done, every write it
// made is on the disk.
update_end update_tables(platform::data_control& learner_control, platform::data_control& book_control,
                         const held_tables& held, const QString& data_folder, int n, step_journal& journal,
                         bool copy_kept, mark_book_update_result& result) {
  const QString book_file = marks_table_file(n);
  const QString learner_file = learner_table_file(n);
  std::vector<learner> learners;
  {
    platform::data_control& control = learner_control;
    const table_opening& opened = held.learners;
    result.learners = list_state(opened.state);
    result.learner_message = opened.message;
    if (opened.state == table_state::missing) return update_end::done;
    if (opened.state != table_state::open) return update_end::blocked;
    try {
      learners = read_learners(control.recordset(), result);
      if (result.learners_cleared > 0) sync_table(control.recordset().table());
    } catch (const platform::file_error& e) {
      result.learner_message =
          failure_after_changes(table_not_written_message(data_folder, learner_file, e), result);
      return update_end::interrupted;
    } catch (const platform::dbf_error& e) {
      result.learners = learner_list_state::read_failed;
      result.learner_message =
          failure_after_changes(table_failure(data_folder, learner_file, e).message, result);
      // A list that cannot be read to its end, with nothing changed, is no
      // step to finish: the next opening would only fail on it again.
      return result.learners_cleared > 0 ? update_end::interrupted : update_end::blocked;
    }
    // The learner table stays open, its write lock held, until the book is
    // done: a step that writes it from the book (the export of a task) is
    // refused meanwhile rather than reading a book half updated.
  }
  if (std::none_of(learners.begin(), learners.end(), numbered)) {
    result.learners = learner_list_state::empty;
    return update_end::done;
  }

  platform::data_control& control = book_control;
  const table_opening& opened = held.book;
  if (opened.state != table_state::open) {
    result.book_message = opened.message;
    return opened.state == table_state::missing ? update_end::done : update_end::blocked;
  }
  try {
    platform::recordset& rs = control.recordset();
    const QHash<QString, std::uint32_t> index = index_book(rs, result);
    const QSet<QString> present = add_new_learners(rs, learners, index, result);
    delete_leavers(rs, data_folder, n, journal, index, present, copy_kept, result);
    sync_table(rs.table());
  } catch (const platform::file_error& e) {
    result.book_message = failure_after_changes(table_not_written_message(data_folder, book_file, e), result);
    return update_end::interrupted;
  } catch (const platform::dbf_error& e) {
    result.book_message = failure_after_changes(table_failure(data_folder, book_file, e).message, result);
    return update_end::interrupted;
  }
  // Leavers not deleted for want of a copy are deleted by the next opening
  // that can keep one.
  return result.save_failed ? update_end::interrupted : update_end::done;
}

}  // namespace

mark_book_update_result update_mark_book(const QString& data_folder, int n, const QString& program_folder) {
  platform::data_control learner_control;
  platform::data_control book_control;
  return update_mark_book(learner_control, book_control, data_folder, n, program_folder);
}

mark_book_update_result update_mark_book(platform::data_control& learner_control,
                                         platform::data_control& book_control, const QString& data_folder,
                                         int n, const QString& program_folder,
                                         const std::function<QString()>& before_changes) {
  // Both controls are closed whatever way the update ends.
  struct closer {
    platform::data_control& a;
    platform::data_control& b;
    ~closer() {
      a.close_database();
      b.close_database();
    }
  } close_both{learner_control, book_control};
  mark_book_update_result result;
  finish_interrupted_book_steps(data_folder);  // a new step starts from a settled folder
  const book_step_running running;
  // Both tables are held before anything is changed: a table another
  // program writes refuses the whole step, the set-up included.
  held_tables held = open_tables(learner_control, book_control, data_folder, n);
  result.refused = held.in_use_message();
  if (!result.refused.isEmpty()) {
    (held.learners.state == table_state::in_use ? result.learner_message : result.book_message) =
        result.refused;
    result.learners = list_state(held.learners.state);
    return result;
  }
  if (before_changes) {
    result.refused = before_changes();
    if (!result.refused.isEmpty()) return result;
  }
  const QString book_file = marks_table_file(n);
  if (held.book.state == table_state::missing) {
    if (!make_book_when_missing(platform::join_win_path(data_folder, book_file), program_folder, result))
      return result;
    held.book = open_book_table(book_control, data_folder, book_file);
  }
  // The tables are changed record by record (another computer may have the
  // book open): the journal, written first, lets the next opening finish
  // an update a crash or a full disk stopped part-way.
  step_journal journal;
  try {
    journal = write_book_journal(data_folder, book_journal_name(n, update_step), {started_line});
  } catch (const platform::dbf_error& e) {
    result.book_message = table_failure(data_folder, book_file, e).message;
    return result;
  }
  if (update_tables(learner_control, book_control, held, data_folder, n, journal, false, result) !=
      update_end::interrupted)
    journal.complete();
  return result;
}

bool next_update_removes(const QString& data_folder, int n, const QString& number_text) {
  if (platform::val(number_text) <= 0) return false;  // a record the update leaves alone
  platform::data_control control;
  // A learner table the update cannot open keeps it from deleting anyone.
  if (open_book_table(control, data_folder, learner_table_file(n), true).state != table_state::open)
    return false;
  bool any_numbered = false;
  bool listed = false;
  try {
    for_each_record(control.recordset(), [&] {
      const learner l = current_learner(control.recordset());
      if (!numbered(l)) return;
      any_numbered = true;
      listed = listed || l.number_text == number_text;
    });
  } catch (const platform::platform_error&) {
    return false;  // nor does one it cannot read to its end
  }
  return any_numbered && !listed;
}

bool finish_mark_book_update(const QString& data_folder, int n, step_journal& journal,
                             const QStringList& lines) {
  if (lines.size() != 1 || (lines[0] != started_line && lines[0] != copy_kept_line)) throw damaged_journal{};
  platform::data_control learner_control;
  platform::data_control book_control;
  mark_book_update_result result;
  const held_tables held = open_tables(learner_control, book_control, data_folder, n);
  const update_end end = update_tables(learner_control, book_control, held, data_folder, n, journal,
                                       lines.value(0) == copy_kept_line, result);
  learner_control.close_database();
  book_control.close_database();
  return end == update_end::done;
}

}  // namespace km
