#pragma once
// The journal of a step that changes two tables of a data folder: the
// export of a task into punte<N>.dbf and obe_p<N>.dbf, and the move of a
// learner from one mark book to another. The journal is a small file in
// the data folder named after the tables it guards
// ("export_punte3_obe_p3.jnl", "move_marks1_marks2.jnl"), so that steps on
// other tables, run at the same time by another computer, keep journals
// of their own. It is written whole (under a temporary name, synced,
// renamed) before the first change, and it is locked for as long as its
// step runs, so that no other process takes a step in progress for one a
// crash stopped. Once every write of the step is synced, the journal is
// marked done and then removed.
//
// A journal that no process holds, and that is not marked done, is the
// journal of a step a crash stopped: the next opening of a table of the
// folder settles it. An export is undone (the records it appended are
// marked deleted), in every table or, where a table was changed since so
// that its appended records cannot be told apart, in none; a move whose learner already stands in the target
// book is finished (the learner's record leaves the source book); one whose learner does not is undone.
// Records are found by the learner numbers the journal holds, never by their position alone: a book that
// another program changed since, so that the learner is no longer where the journal says, is left as it is.
// The teacher is told once, in the chosen language. Journals of the older names "export.jnl" and "move.jnl"
// are settled the same way.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "platform/dbase/dbf_file_io.h"

namespace km {

namespace platform {
class dbf_table;
}

// A table of an export: its record count (deleted records included)
// before the export, and the learner numbers of the records the export
// appends to it, in order. Only records that carry those numbers in that
// order are taken back: a record another program appended after them stays.
struct journal_table {
  QString file;  // "punte3.dbf"
  std::uint32_t records = 0;
  QStringList learners;
};

struct move_journal {
  QString learner;  // as the teacher knows the learner: number and name
  QString source_file;
  std::uint32_t source_record = 0;
  QString target_file;
  std::uint32_t target_records = 0;  // record count before the move
  // The target record the move writes over (a record with no marks yet),
  // with its bytes before; -1 when the move appends.
  std::int64_t edited_record = -1;
  QByteArray edited_before;
  bool target_written = false;  // the learner stands in the target book
  QString learner_number;       // as field 0 of the learner's record holds it
};

// Thrown by a journal's reader when what the journal says is not what this
// program writes for its step: a line missing or out of place, a number
// that is not one, a file its step never touches, bytes that do not fit
// the table. The journal then changes nothing: it is set aside
// (set_aside_damaged) and the teacher told.
struct damaged_journal {};

// A whole number a journal holds: digits only, at most `most`; throws
// damaged_journal for anything else (a sign, a blank, a letter, a number
// past `most`).
std::uint32_t journal_whole_number(const QString& text, std::uint32_t most);

// What taking over a journal found.
enum class journal_taking {
  taken,    // its lines are read and whole: the journal is held for settling
  left,     // held by its step's process, gone, or not readable now
  damaged,  // its check line does not fit what it holds
};

// The journal of one step while it runs: locked for as long as this object
// holds it. When it goes without complete() (the step failed in a way the
// next opening must settle), the journal stays and only the lock goes.
class step_journal {
 public:
  step_journal() = default;
  step_journal(const QString& data_folder, const QString& name);

  const QString& name() const { return name_; }

  // Writes the journal whole with these lines and keeps the new file
  // locked. Throws platform_error (dbf_error) when it cannot be written;
  // the journal is then as it was.
  void write(const QStringList& lines);

  // Takes over the journal in place for settling it: taken, with its lines
  // (the check line the journal ends with left out), when no other process
  // holds it, it can be read and it is whole. A journal is written with a
  // check of everything it holds, so that a journal a bit flip or a cut
  // write changed is never acted on.
  journal_taking take_over(QStringList& lines);

  // A journal taken over that is damaged (its check failed, or its reader
  // threw damaged_journal): it goes whole into the folder's save folder,
  // where it changes nothing, and the teacher is told once. Where it cannot
  // be moved it stays, the message says so, and it is told again at the
  // next opening.
  void set_aside_damaged();

  // True when the lines taken over are those of a journal marked done by
  // complete(): its step is complete, and the journal only has to go.
  static bool marked_done(const QStringList& lines);

  // The step is complete (or undone) and every write it made is synced:
  // the journal is marked done, then removed, and its lock goes. Failures
  // are passed over: a journal marked done that cannot be removed is
  // removed by the next opening, which finds the step complete.
  void complete();

 private:
  QString folder_;
  QString name_;
  QString native_;
  QStringList lines_;
  platform::dbf_io::file_handle file_;
};

// Write the journal of a step before its first change. Throw
// platform_error (dbf_error) when it cannot be written.
[[nodiscard]] step_journal write_export_journal(const QString& data_folder, const QString& task,
                                                const std::vector<journal_table>& tables);
[[nodiscard]] step_journal write_move_journal(const QString& data_folder, const move_journal& journal);
// Writes the journal of a running move again (target_written changed).
void write_move_journal(step_journal& held, const move_journal& journal);

// What a step wrote to a table stands on the disk: the table's file and
// its memo file are flushed. Throws platform_error (file_error) when a
// flush fails. A journal is marked done, or says a later state, only
// after this.
void sync_table(const platform::dbf_table& table);

// Moves the journal folder\name (Windows form) into the folder's save
// folder, where it changes nothing; false when it could not be moved (it
// stays where it is).
bool move_journal_aside(const QString& folder, const QString& name);

// Makes the opening of a table set aside an undo journal of a write in
// place that it cannot act on (platform::set_unusable_undo_journal_handler):
// it goes into the save folder of the table's folder and the teacher is
// told with damaged_journal_message. The application and the tests call it
// at start.
void install_undo_journal_hook();

// Settles the journals of the data folder (Windows form) and what killed
// writes of them left beside them; a journal another process holds, or
// whose tables cannot be opened for writing now, stays for a later
// opening.
void finish_interrupted_steps(const QString& data_folder);

// "THE EXPORT OF TASK <task> WAS INTERRUPTED AND UNDONE ... EXPORT IT AGAIN"
QString export_undone_message(const QString& task);
QString move_finished_message(const QString& learner);
QString move_undone_message(const QString& learner);
// The journal (Windows path) is damaged and changed nothing; moved: it went
// into the save folder, else it stays where it is.
QString damaged_journal_message(const QString& journal, bool moved);
// The export of the task stopped, and the tables (Windows paths) were
// changed by another program since, so that what it appended cannot be
// told apart: nothing was undone.
QString export_left_alone_message(const QString& task, const QStringList& tables);
// The book (Windows path) was changed by another program after the move
// stopped, so that the learner is no longer where the journal says.
QString move_left_alone_message(const QString& learner, const QString& book);

}  // namespace km
