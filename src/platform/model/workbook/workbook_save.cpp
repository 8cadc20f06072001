#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "platform/dialog_language.h"
#include "platform/file_replacement.h"
#include "platform/model/workbook/workbook.h"
#include "platform/model/workbook/xlsx_writer.h"
#include "platform/win_path.h"

namespace km::platform {

namespace {

QString language_text(const char* afrikaans, const char* english) {
  return in_language(current_dialog_language(), QString::fromUtf8(afrikaans), QString::fromUtf8(english));
}

}  // namespace

// The file is written whole under a temporary name in the target's folder
// and renamed over the target only then, so a save that fails part way
// leaves an older file of that name as it was and no half-written file.
bool workbook::save(const QString& win_path, QString& error) const {
  const QString native = to_native_path(win_path);
  if (native.isEmpty() || !QFileInfo(QFileInfo(native).absolutePath()).isDir()) {
    error = language_text("Die gids van die lêer bestaan nie.", "The folder of the file does not exist.");
    return false;
  }
  // What killed saves of this workbook left beside it goes first; the new
  // temporary stays locked while it is written, so that no other save's
  // clean-up takes it.
  remove_replacement_leftovers(native);
  QString temporary;
  file_handle held;
  try {
    held = create_temporary_beside(native, temporary);
  } catch (const replace_error& e) {
    error = language_text("Die werkboek kon nie geskryf word nie: ", "The workbook could not be written: ") +
            e.reason();
    return false;
  }
  const QByteArray temporary_bytes = QFile::encodeName(temporary);

  std::vector<const worksheet*> sheets;
  for (const auto& s : sheets_) sheets.push_back(s.get());
  QString reason;
  if (!write_xlsx(sheets, temporary_bytes, reason)) {
    ::unlink(temporary_bytes.constData());
    error = language_text("Die werkboek kon nie geskryf word nie: ", "The workbook could not be written: ") +
            reason;
    return false;
  }
  try {
    put_temporary_in_place(held, temporary, native);
  } catch (const replace_error& e) {
    error = language_text("Die nuwe werkboek kon nie die lêer vervang nie: ",
                          "The new workbook could not replace the file: ") +
            e.reason();
    return false;
  }
  return true;
}

}  // namespace km::platform
