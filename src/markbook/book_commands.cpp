/*
 * Works out, for each multi-record command of the capture window, the record changes it would
 * make, without writing any of them. Each command reads marks through book_mark and builds the new
 * values record by record. add_change keeps only the fields that differ, so an unchanged record
 * adds nothing to book_changes. opening_marks takes a snapshot of every record when the book
 * opens. undo_changes later matches that snapshot by record number and checks the learner number
 * before restoring.
 */
#include "markbook/book_commands.h"

#include <QHash>

#include "common/language_text.h"
#include "common/mark_columns.h"
#include "common/text_routines.h"
#include "markbook/mark_totals.h"
#include "markbook/marks_dbf_record.h"
#include "platform/crlf.h"
#include "platform/dbase/recordset_model.h"

namespace km {

namespace {

// A nullopt mark is written as an empty text, which book_mark reads back as nullopt again.
platform::Value stored_value(const std::optional<QString>& mark) {
  return platform::Value(mark.value_or(QString()));  // an empty text is stored as blanks
}

// The change of one record: the fields whose new mark differs from the
// stored one; nothing when none does.
void add_change(book_changes& changes, const platform::recordset& rs, qint64 position,
                const std::vector<std::pair<int, std::optional<QString>>>& marks) {
  platform::recordset::record_change change{position, {}};
  for (const auto& [column, mark] : marks)
    if (book_mark(rs, position, column) != mark) change.values.emplace_back(column, stored_value(mark));
  if (!change.values.empty()) changes.push_back(std::move(change));
}

QString learner_of(const platform::recordset& rs, qint64 position) {
  return clean_field_value(rs.value_at(position, 0));
}

}  // namespace

const std::vector<book_command_name>& book_commands() {
  static const std::vector<book_command_name> commands{{book_command::totals, "recalculate_totals"},
                                                       {book_command::scaling, "scale_column"},
                                                       {book_command::copy, "copy_mark_set"},
                                                       {book_command::paste, "paste_column"},
                                                       {book_command::undo, "undo_marks"}};
  return commands;
}

std::optional<QString> book_mark(const platform::recordset& rs, qint64 position, int column) {
  const QString text = platform::recordset_model::cell_text(rs.value_at(position, column));
  if (text.isEmpty()) return std::nullopt;
  return text;
}

book_changes totals_changes(const platform::recordset& rs, const column_lists& lists,
                            const learner_done& done) {
  setup_rows rows;
  // Columns 0 and 1 hold the learner's number and name, so set-up row c-2 describes mark column c.
  for (int c = 2; c < marks_dbf_field_count; ++c) {
    pboek_setup_line& line = rows[std::size_t(c - 2)];
    line.task_project = lists.rks_list[0].value(c);
    line.total = lists.rks_list[1].value(c);
    const int target = lists.target_field(c);
    // No target field gives an empty result row; otherwise the row is the target less one, so
    // target 7 gives "6".
    line.result_row = target < 0 ? QString() : QString::number(target - 1);
    line.out_of = lists.rks_list[4].value(c);
  }
  book_changes changes;
  // Reused for every learner: each entry is overwritten on every pass before add_change reads it.
  std::vector<std::pair<int, std::optional<QString>>> marks(marks_dbf_field_count - 2);
  for (qint64 p = 0; p < rs.record_count(); ++p) {
    mark_record record;
    for (int c = 0; c < marks_dbf_field_count; ++c) record[std::size_t(c)] = book_mark(rs, p, c);
    const mark_record after = recalculate_totals(rows, record);
    for (int c = 2; c < marks_dbf_field_count; ++c) {
      const auto& v = after[std::size_t(c)];
      // An empty text from the recalculation becomes nullopt, so it matches a blank stored mark
      // and is not written.
      marks[std::size_t(c - 2)] = {c, v && v->isEmpty() ? std::nullopt : v};
    }
    add_change(changes, rs, p, marks);
    if (done) done();
  }
  return changes;
}

book_changes scaling_changes(const platform::recordset& rs, int column, double total, double current,
                             double wanted) {
  std::vector<std::optional<QString>> marks;
  for (qint64 p = 0; p < rs.record_count(); ++p) marks.push_back(book_mark(rs, p, column));
  // Scaling needs the whole column at once, so all marks are read first; scaled is indexed by
  // record position.
  const std::vector<std::optional<QString>> scaled = scale_marks(marks, total, current, wanted);
  book_changes changes;
  for (qint64 p = 0; p < rs.record_count(); ++p)
    add_change(changes, rs, p, {{column, scaled[std::size_t(p)]}});
  return changes;
}

book_changes copy_changes(const platform::recordset& rs, int from, int to, const learner_done& done) {
  book_changes changes;
  for (qint64 p = 0; p < rs.record_count(); ++p) {
    add_change(changes, rs, p, {{to, book_mark(rs, p, from)}});
    if (done) done();
  }
  return changes;
}

book_changes paste_changes(const platform::recordset& rs, int column, const QStringList& marks) {
  book_changes changes;
  // Lines past the last learner are dropped, and learners past the last line keep their marks.
  for (qint64 k = 0; k < std::min<qint64>(marks.size(), rs.record_count()); ++k) {
    const QString& mark = marks[k];
    add_change(changes, rs, k, {{column, mark.isEmpty() ? std::nullopt : std::optional<QString>(mark)}});
  }
  return changes;
}

std::vector<opening_record> opening_marks(const platform::recordset& rs) {
  std::vector<opening_record> kept;
  kept.reserve(std::size_t(rs.record_count()));
  for (qint64 p = 0; p < rs.record_count(); ++p) {
    // The record number, not the position, is what undo_changes matches on later.
    opening_record r{rs.record_number_at(p), learner_of(rs, p), clean_field_value(rs.value_at(p, 1)), {}};
    for (int c = 2; c < marks_dbf_field_count; ++c) r.marks[std::size_t(c - 2)] = book_mark(rs, p, c);
    kept.push_back(std::move(r));
  }
  return kept;
}

undo_plan undo_changes(const platform::recordset& rs, const std::vector<opening_record>& opening) {
  QHash<std::uint32_t, const opening_record*> by_record;
  for (const opening_record& r : opening) by_record.insert(r.record, &r);
  undo_plan plan;
  std::vector<std::pair<int, std::optional<QString>>> marks(marks_dbf_field_count - 2);
  for (qint64 p = 0; p < rs.record_count(); ++p) {
    // A record number missing from the snapshot gives nullptr.
    const opening_record* kept = by_record.value(rs.record_number_at(p));
    if (!kept) continue;  // a record added since the opening
    const QString number = learner_of(rs, p);
    // Only the learner number is compared, so a changed name alone still gets its marks restored.
    if (number != kept->number) {
      plan.unmatched << number + QStringLiteral(" ") + clean_field_value(rs.value_at(p, 1));
      continue;
    }
    for (int c = 2; c < marks_dbf_field_count; ++c)
      marks[std::size_t(c - 2)] = {c, kept->marks[std::size_t(c - 2)]};
    add_change(plan.changes, rs, p, marks);
  }
  return plan;
}

QString undo_unmatched_message(const QStringList& unmatched) {
  return in_language(
             u"'UNDO' HET DIE PUNTE VAN HIERDIE LEERDERS NIE HERSTEL NIE: HUL LEERDERNOMMERS HET "
             u"VERANDER SEDERT DIE PUNTEBOEK OOPGEMAAK IS ...",
             u"'UNDO' DID NOT RESET THE MARKS OF THESE LEARNERS: THEIR LEARNER NUMBERS CHANGED SINCE "
             u"THE MARK BOOK WAS OPENED ...") +
         platform::crlf + unmatched.join(platform::crlf);
}

}  // namespace km
