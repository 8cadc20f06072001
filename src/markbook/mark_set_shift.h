#pragma once
// Moving the mark sets of every record of a mark book when the set-up gets
// a row inserted or deleted, so that each mark stays under its task. The
// book is rewritten whole (a new file renamed over the old one, records in
// their order) or not at all: a book left half shifted would put marks
// under the wrong tasks. A task-row step writes the set-up file too, under
// the book's write lock, and never over a change another computer made to
// it since the window read it.
#include <QString>

#include "markbook/pboek_setup_line.h"

namespace km {

enum class shift_outcome { shifted, no_book, too_few_fields, failed };

struct shift_result {
  shift_outcome outcome = shift_outcome::failed;
  // What to tell the user when the book was not shifted ("" for shifted and
  // no_book: a book not yet made has nothing to shift).
  QString reason;
  // change_task_rows: the fingerprint of the set-up file as the step left
  // it (setup_fingerprint), taken under the book's lock; "" when the step
  // did not reach the set-up file.
  QString setup_as_saved = {};
};

// The marks of rows line..39 move to rows line + 1..40; row line is blank.
shift_result insert_mark_set(const QString& data_folder, int n, int line);

// The marks of rows row + 1..40 move to rows row..39; row 40 is blank. The
// book and the set-up file (setup_file_name in the data folder, when it is
// there) are first copied into the data folder's "save" folder.
shift_result delete_mark_set(const QString& data_folder, int n, int row, const QString& setup_file_name);

// A task row inserted before `line` (insert) or row `line` deleted, in the
// book and in the set-up file (setup_path, in the data folder) as one step:
// a journal (book_step_journal.h) holding the book's fingerprint and the
// new set-up is written first, then the book is shifted as above, then
// the set-up file is saved and the journal removed. A crash or a failed
// save in between is finished by the next opening, so a task never shows
// another task's marks. rows becomes the new set-up when the book was
// shifted or is not made yet; a book that could not be shifted leaves both
// files and rows as they were. The book's write lock is held for the whole
// step; setup_as_saved, when given, is the fingerprint of the set-up file
// as the window last read or saved it (setup_fingerprint): a file that
// differs from it under the lock (or, without a book, before anything is
// done) was changed by another computer, and the step is refused with
// setup_changed_elsewhere_message, nothing changed, rather than writing the
// window's rows over that change and shifting the book a second time.
shift_result change_task_rows(const QString& data_folder, int n, const QString& setup_path, setup_rows& rows,
                              bool insert, int line, const QString& setup_as_saved = {});

// The hash of the set-up file's bytes (Windows path); "none" when there is
// no such file, so that a set-up made or removed since counts as a change
// too; "" when it is there but cannot be read.
QString setup_fingerprint(const QString& setup_path);

// True when a fingerprint was given and the set-up file's is no longer it.
bool setup_changed_since(const QString& setup_path, const QString& setup_as_saved);

// The set-up file's rows for a window that will save them again, with the
// fingerprint of the file they were read from (a missing or unreadable file
// gives empty rows). A file changed while it was read is read again; one
// that keeps changing keeps the fingerprint from before, so that a save
// against it is refused rather than written over a change.
struct setup_as_read {
  setup_rows rows;
  QString fingerprint;
};
setup_as_read read_setup_for_saving(const QString& setup_path);

// True when some record of the book holds a mark for row 40.
bool last_mark_set_used(const QString& data_folder, int n);

}  // namespace km
