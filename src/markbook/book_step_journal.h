#pragma once
// The journals of the mark book's own steps that change a book and another
// file together, or a book record by record: inserting or deleting a task
// row (the book's mark columns shifted and the set-up file saved), and
// the update of a book from its learner list. A journal is a small text
// file beside the book, named after it ("marks3_rows.jnl",
// "marks3_update.jnl"), kept as the journals of the export and the learner
// move are (step_journal.h): written whole before the first change, locked
// for as long as its step runs, so that another computer opening the book
// meanwhile leaves the step alone, and marked done before it is removed,
// so that a journal that cannot be removed never has its step run again
// over later changes. Every line keeps its place, blank ones included. The
// next opening of the book or of a set-up file in the folder finds a
// journal left by a crash or a failure and finishes its step.
#include <QString>
#include <QStringList>

#include "common/step_journal.h"

namespace km {

// The journal file of a step on book n ("marks3_rows.jnl" for "rows").
QString book_journal_name(int n, const QString& step);

// Writes the journal whole and returns it held for the step (the step
// calls complete() once every write it made is synced). Throws
// platform::dbf_error when it cannot be written.
[[nodiscard]] step_journal write_book_journal(const QString& data_folder, const QString& name,
                                              const QStringList& lines);

// Writes a held journal again with these lines (its step moved on). Throws
// platform::dbf_error when it cannot be written; the journal is then as it
// was.
void write_book_journal(step_journal& journal, const QStringList& lines);

// Finishes the steps whose journals the data folder (Windows form) holds
// and no process holds; a step that cannot be finished now keeps its
// journal for a later opening. Does nothing while a step of a book runs in
// this process (its own journal is not an interrupted one).
void finish_interrupted_book_steps(const QString& data_folder);

// Held while a step of a book runs, so that the openings it makes do not
// take its own journal for an interrupted step.
class book_step_running {
 public:
  book_step_running();
  ~book_step_running();
  book_step_running(const book_step_running&) = delete;
  book_step_running& operator=(const book_step_running&) = delete;

  static bool any();
};

// The steps that keep journals: each finishes its step from the lines of
// its journal, true when it is done and every write it made is synced (the
// journal may then go). The update may write its journal again as it goes.
bool finish_task_row_step(const QString& data_folder, int n, const QStringList& lines);
bool finish_mark_book_update(const QString& data_folder, int n, step_journal& journal,
                             const QStringList& lines);

}  // namespace km
