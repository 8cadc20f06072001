#pragma once
// The set-up window's SAVE and UPDATE: the set-up file written from the
// window's rows and the book brought into line with its learners, as one
// step. The learner table and the book are opened for writing first, their
// write locks held to the end: a table another computer writes refuses the
// step before the set-up file is touched, and a save or a task-row step of
// another computer is refused meanwhile rather than written over.
#include <QString>
#include <QStringList>

#include "markbook/pboek_setup_line.h"
#include "platform/dbase/data_control.h"

namespace km {

struct setup_save_step {
  int n = 0;               // the combination: book marks<n>.dbf, learners punte<n>.dbf
  QString data_folder;     // Windows path
  QString setup_path;      // the set-up file, Windows path
  QString program_folder;  // where the book's template is
};

struct setup_save_outcome {
  bool saved = false;
  QString setup_as_saved;  // the set-up file's fingerprint after the save
  // What to tell: why nothing was saved, or what the update could not do
  // (the set-up is saved even when the learner table or the book is
  // missing or cannot be read).
  QStringList messages;
};

// Saves rows as the set-up file and updates the book, through the window's
// two data controls (closed at the end). setup_as_saved, when given, is the
// fingerprint of the set-up file as the window read or last saved it
// (setup_fingerprint): a file that differs from it under the locks was
// changed by another computer, and nothing is written. A set-up file that
// cannot be written leaves the old file whole, says why, and the book is
// not updated.
setup_save_outcome save_setup_and_update(platform::data_control& learner_control,
                                         platform::data_control& book_control, const setup_save_step& step,
                                         const setup_rows& rows, const QString& setup_as_saved);

}  // namespace km
