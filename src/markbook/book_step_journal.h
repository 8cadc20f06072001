#pragma once
// The journals of the mark book's own steps that change a book and another
// file together, or a book record by record: inserting or deleting a task
// row (the book's mark columns shifted and the set-up file saved), and
// the update of a book from its learner list. A journal is a small text
// file beside the book, named after it ("marks3_rows.jnl",
// "marks3_update.jnl"), written whole (under a temporary name, flushed,
// renamed) before the first change and removed after the last. Every line
// keeps its place, blank ones included. The next opening of the book or
// of a set-up file in the folder finds a journal left by a crash or a
// failure and finishes its step.
#include <QString>
#include <QStringList>
#include <optional>

namespace km {

// The journal file of a step on book n ("marks3_rows.jnl" for "rows").
QString book_journal_name(int n, const QString& step);

// Writes the journal whole. Throws platform::dbf_error when it cannot.
void write_book_journal(const QString& data_folder, const QString& name, const QStringList& lines);

// The lines of a journal; nullopt when there is none or it cannot be read.
std::optional<QStringList> read_book_journal(const QString& data_folder, const QString& name);

// Removes the journal and makes that lasting. Throws platform::file_error
// when it cannot be removed.
void remove_book_journal(const QString& data_folder, const QString& name);

// Finishes the steps whose journals the data folder (Windows form) holds;
// a step that cannot be finished now keeps its journal for a later
// opening. Does nothing while a step of a book runs in this process (its
// own journal is not an interrupted one).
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
// its journal, true when it is done (the journal may then go).
bool finish_task_row_step(const QString& data_folder, int n, const QStringList& lines);
bool finish_mark_book_update(const QString& data_folder, int n, const QStringList& lines);

}  // namespace km
