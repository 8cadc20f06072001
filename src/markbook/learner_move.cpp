/*
 * Lists the class groups of the export-control file, checks a from/to pair of groups, lists a
 * book's learners and moves one learner record between two mark books. move_learner checks that
 * both books exist and open, finds the learner again by number, and refuses when the to-book
 * already holds marks for that number. It then writes the move journal, writes and syncs the
 * to-book record, marks the journal, and only then deletes and syncs the from-book record. The
 * journal is completed only when every step succeeds, so any return after it is written leaves it
 * for the next opening.
 */
#include "markbook/learner_move.h"

#include <memory>

#include "common/file_number_pool.h"
#include "common/language_text.h"
#include "common/open_exp_mrk_control.h"
#include "common/save_folder.h"
#include "common/shared_variables.h"
#include "common/step_journal.h"
#include "common/table_messages.h"
#include "common/text_routines.h"
#include "common/ui/subject_grid.h"
#include "markbook/book_table.h"
#include "markbook/mark_book_messages.h"
#include "markbook/mark_book_update.h"
#include "markbook/marks_dbf_record.h"
#include "markbook/setup_finder.h"
#include "platform/crlf.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbf_error.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/numbered_files.h"
#include "platform/win_path.h"

namespace km {

namespace {

bool book_exists(const QString& data_folder, int n) {
  return platform::file_exists(platform::join_win_path(data_folder, marks_table_file(n)));
}

// Fields 0 and 1 hold the number and the name, so only fields from 2 on count as marks; a record
// whose mark fields are all blank after trimming holds none.
bool holds_marks(const platform::recordset& rs, qint64 position) {
  for (int f = 2; f < rs.field_count(); ++f)
    if (!trim_blanks(clean_field_value(rs.value_at(position, f))).isEmpty()) return true;
  return false;
}

// The record of the learner with this number, -1 when none has it.
qint64 learner_position(const platform::recordset& rs, const QString& number) {
  // A blank number matches nothing, not even a record whose number is blank too.
  if (trim_blanks(number).isEmpty()) return -1;
  for (qint64 p = 0; p < rs.record_count(); ++p)
    if (trim_blanks(clean_field_value(rs.value_at(p, 0))) == trim_blanks(number)) return p;
  return -1;
}

// A move not made, and why.
move_result refused(const QString& why) { return {false, why, {}}; }

// The note of a learner moved into a book whose next update removes the
// learner again (see move_result).
QString removal_note(const QString& data_folder, int to_combination, const move_entry& entry,
                     const QString& number, const QString& to_group) {
  // The note is empty, not an error, when the to-combination's next update would keep the learner.
  if (!next_update_removes(data_folder, to_combination, number)) return {};
  const QString learner_table = platform::join_win_path(data_folder, learner_table_file(to_combination));
  const QString group = trim_blanks(to_group);
  return in_language(u"LEERDER ", u"LEARNER ") + trim_blanks(entry.text) +
         in_language(u" IS NIE IN DIE LEERDERLYS VAN GROEP ", u" IS NOT IN THE LEARNER LIST OF GROUP ") +
         group + QStringLiteral(" (") + learner_table + in_language(u") NIE ...", u") ...") + platform::crlf +
         in_language(
             u"SKUIF DIE LEERDER OOK IN DIE ADMINISTRASIEPROGRAM, ANDERS VERWYDER DIE VOLGENDE STOOR "
             u"VAN DIE PUNTEBOEK OPSTELLING VAN GROEP ",
             u"MOVE THE LEARNER IN THE ADMINISTRATION PROGRAM TOO, OR THE NEXT SAVE OF THE MARK BOOK "
             u"SETUP OF GROUP ") +
         group +
         in_language(u" DIE LEERDER EN DIE LEERDER SE PUNTE ('N KOPIE VAN DIE PUNTEBOEK BLY IN ",
                     u" REMOVES THE LEARNER AND THE LEARNER'S MARKS (A COPY OF THE MARK BOOK STAYS IN ") +
         save_folder_of(data_folder) + QStringLiteral(")");
}

}  // namespace

std::vector<group_entry> combination_groups(const QString& data_folder) {
  std::vector<group_entry> groups;
  try {
    open_exp_mrk_control(QStringLiteral("E_C"), data_folder);
    // Combinations are numbered from 1, which leaves 0 free to mean none in group_combination.
    for (int n = 1; n <= g_exp_mrk_control_count; ++n) {
      platform::get_record(g_exp_mrk_control_file_number, n, g_exp_mrk_control_rec);
      const QStringList cells = subject_grid_cells(g_exp_mrk_control_rec);
      const QString group = class_part(cells);
      if (!group.isEmpty()) groups.push_back({group, n});
    }
  } catch (const platform::file_error&) {
    // An unreadable export-control file offers no groups.
  }
  // This sits outside the try, so the file is closed whether the reading finished or threw.
  close_file(g_exp_mrk_control_file_number);
  return groups;
}

QString group_prompt(const std::vector<group_entry>& groups) {
  QStringList names;
  for (const group_entry& g : groups) names << g.group;
  return names.join(QStringLiteral(", "));
}

int group_combination(const std::vector<group_entry>& groups, const QString& group) {
  const QString wanted = trim_blanks(group);
  // The first entry with the group wins, so a group listed under two combinations resolves to the
  // earlier one.
  for (const group_entry& g : groups)
    if (g.group == wanted) return g.combination;
  return 0;
}

QString group_pair_refusal(const std::vector<group_entry>& groups, const QString& from, const QString& to) {
  // This is checked first: an identical pair is told to differ even when neither group is valid.
  if (trim_blanks(from) == trim_blanks(to))
    return in_language(u"'VAN' en 'NA' GROEPE MOET VERSKIL ...", u"'FROM' and 'TO' GROUPS MUST DIFFER ...");
  if (!group_combination(groups, from))
    return in_language(u"'VAN' GROEP ONGELDIG ...", u"'FROM' GROUP INVALID ...");
  if (!group_combination(groups, to))
    return in_language(u"'NA' GROEP ONGELDIG ...", u"'TO' GROUP INVALID ...");
  return {};
}

std::vector<move_entry> move_list(const QString& data_folder, int combination) {
  std::vector<move_entry> entries;
  platform::data_control control;
  if (open_book_table(control, data_folder, marks_table_file(combination), true).state != table_state::open)
    return entries;
  const platform::recordset& rs = control.recordset();
  for (qint64 p = 0; p < rs.record_count(); ++p) {
    const QString number = trim_blanks(clean_field_value(rs.value_at(p, 0)));
    // A number 123 gives "   123 " followed by the trimmed name; the number is also kept on its
    // own, so the move never parses the text back.
    entries.push_back({right_justify(platform::Value(number), 6) + QStringLiteral(" ") +
                           trim_blanks(clean_field_value(rs.value_at(p, 1))),
                       number});
  }
  return entries;
}

move_result move_learner(const QString& data_folder, int from_combination, int to_combination,
                         const move_entry& entry, const QString& to_group) {
  // Both books are checked before either is opened, so a refusal here leaves both untouched.
  if (!book_exists(data_folder, from_combination))
    return refused(in_language(u"Sien 'PUNTEBOEK OPSTEL' om punteboek vir VAN-GROEP te skep",
                               u"See 'MARK BOOK SETUP' to create FROM GROUP mark book"));
  if (!book_exists(data_folder, to_combination))
    return refused(in_language(u"Sien 'PUNTEBOEK OPSTEL' om punteboek vir NA-GROEP te skep",
                               u"See 'MARK BOOK SETUP' to create TO GROUP mark book"));
  const QString from_file = marks_table_file(from_combination);
  const QString to_file = marks_table_file(to_combination);
  platform::data_control from;
  platform::data_control to;
  // The from-book is opened before the to-book; the first opening that fails refuses the move with
  // its own message.
  for (auto [control, file] : {std::pair{&from, from_file}, std::pair{&to, to_file}}) {
    const table_opening opened = open_book_table(*control, data_folder, file);
    if (opened.state != table_state::open) return refused(opened.message);
  }
  platform::recordset& source = from.recordset();
  platform::recordset& target = to.recordset();
  // This is refused before the journal is written, so nothing changes in either book.
  if (target.field_count() < marks_dbf_field_count) return refused(too_few_mark_sets_message());
  const qint64 position = learner_position(source, entry.number);
  if (position < 0)
    return refused(
        in_language(u"LEERDER ", u"LEARNER ") + entry.text +
        in_language(u" IS NIE MEER IN DIE VAN-GROEP NIE ...", u" IS NO LONGER IN THE FROM GROUP ..."));
  std::vector<platform::Value> values;
  // Every field of the learner is copied out first, because the values go into the to-book before
  // the source record is deleted.
  for (int f = 0; f < source.field_count(); ++f) values.push_back(source.value_at(position, f));
  const QString number = clean_field_value(values[0]);

  // Into the to-group: a record an update added for this learner (no marks
  // yet) takes the values; one that holds marks is never overwritten.
  qint64 existing = -1;
  // The search stops at the first record with the number; later duplicates are not looked at.
  for (qint64 p = 0; p < target.record_count() && existing < 0; ++p)
    if (clean_field_value(target.value_at(p, 0)) == number) existing = p;
  if (existing >= 0 && holds_marks(target, existing))
    return refused(in_language(u"LEERDER ", u"LEARNER ") + entry.text +
                   in_language(u" HET REEDS PUNTE IN GROEP ", u" ALREADY HAS MARKS IN GROUP ") +
                   trim_blanks(to_group) + QStringLiteral(" ..."));
  // The move is recorded before the first write, and again once the
  // learner's record in the to-group's book is on the disk, so that the
  // next opening undoes or finishes a move a crash stopped
  // (common/step_journal.h). The journal stays locked while the move runs.
  move_journal journal;
  step_journal held;
  try {
    // The to-book's record count is read before any add, and the number is kept as text with up to
    // 15 significant digits, e.g. "123".
    journal = {entry.text,
               from_file,
               0,
               to_file,
               target.table().record_count(),
               -1,
               {},
               false,
               QString::number(platform::val(number), 'g', 15)};
    source.set_absolute_position(position);
    journal.source_record = source.record_number();
    if (existing >= 0) {
      target.set_absolute_position(existing);
      journal.edited_record = target.record_number();
      // The edited record's bytes as they stood before the move go into the journal, because the
      // edit overwrites them.
      journal.edited_before = target.table().record_bytes(target.record_number());
    }
    // If the journal cannot be written, the move is refused before either book is touched.
    held = write_move_journal(data_folder, journal);
  } catch (const platform::platform_error& e) {
    return refused(write_step_failure_message(data_folder, to_file, e));
  }
  try {
    if (existing >= 0) {
      target.set_absolute_position(existing);
      target.edit();
    } else {
      target.add_new();
    }
    for (int f = 0; f < target.field_count(); ++f) {
      // A target field the source lacks, or whose source value is null, is written as empty text.
      // A source with fewer fields than the target therefore leaves the extra fields blank.
      const bool held = f < int(values.size()) && !values[std::size_t(f)].is_null();
      target.set_value(f, held ? values[std::size_t(f)] : platform::Value(QString()));
    }
    target.update();
    sync_table(target.table());  // only a record on the disk may be said to stand there
    journal.target_written = true;
    write_move_journal(held, journal);
  } catch (const platform::platform_error& e) {
    // The journal still says the learner is not in the to-group's book:
    // the next opening takes back what this write left there.
    if (target.mode() != platform::recordset::edit_mode::none) target.cancel_update();
    return refused(write_step_failure_message(data_folder, to_file, e));
  }
  // Only now out of the from-group.
  try {
    // The source record is deleted at the position found before the journal was written. It is
    // synced so that the deletion is on the disk before the journal is completed.
    source.set_absolute_position(position);
    source.delete_current();
    sync_table(source.table());
  } catch (const platform::platform_error& e) {
    // The learner may stand in both books: the next opening finishes the move.
    return {true, write_step_failure_message(data_folder, from_file, e),
            removal_note(data_folder, to_combination, entry, number, to_group)};
  }
  // Completing the journal is the last step; every return after the journal was written leaves the
  // journal for the next opening.
  held.complete();
  return {true, QString(), removal_note(data_folder, to_combination, entry, number, to_group)};
}

}  // namespace km
