#include "markbook/setup_save.h"

#include "common/file_error_reason.h"
#include "markbook/mark_book_messages.h"
#include "markbook/mark_book_update.h"
#include "markbook/mark_set_shift.h"
#include "markbook/setup_file.h"
#include "platform/file_error.h"
#include "platform/file_system.h"

namespace km {

namespace {

// Whether the set-up file already holds these rows: writing them over it
// loses no one's change.
bool holds_rows(const QString& setup_path, const setup_rows& rows) {
  if (!platform::file_exists(setup_path)) return false;
  try {
    return read_setup_file(setup_path).rows == rows;
  } catch (const platform::file_error&) {
    return false;
  }
}

// The set-up file written, unless another computer changed it since the
// window read it; what to tell when it was not ("" when it was). The
// caller holds the book's and the learner table's write locks. A file
// that a task-row step of the window's own, stopped before it could save
// its set-up, has since been given by the next opening holds the rows the
// window shows: that is no change made elsewhere.
QString write_setup_unless_changed(const QString& setup_path, const setup_rows& rows,
                                   const QString& setup_as_saved) {
  if (setup_changed_since(setup_path, setup_as_saved) && !holds_rows(setup_path, rows))
    return setup_changed_elsewhere_message(setup_path);
  try {
    write_setup_file(setup_path, rows);
  } catch (const platform::file_error& e) {
    return setup_path + QStringLiteral(" (") + file_error_reason(e) + QStringLiteral(")");
  }
  return {};
}

}  // namespace

setup_save_outcome save_setup_and_update(platform::data_control& learner_control,
                                         platform::data_control& book_control, const setup_save_step& step,
                                         const setup_rows& rows, const QString& setup_as_saved) {
  // A step a crash or a full disk stopped is finished by the update before
  // the set-up is looked at, so that the set-up is checked against the
  // file that step leaves.
  const mark_book_update_result r =
      update_mark_book(learner_control, book_control, step.data_folder, step.n, step.program_folder,
                       [&] { return write_setup_unless_changed(step.setup_path, rows, setup_as_saved); });
  if (!r.refused.isEmpty()) return {false, QString(), {r.refused}};
  setup_save_outcome outcome{true, setup_fingerprint(step.setup_path), {}};
  for (const QString& text : {r.learner_message, r.book_message})
    if (!text.isEmpty()) outcome.messages << text;
  return outcome;
}

}  // namespace km
