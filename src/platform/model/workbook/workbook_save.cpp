#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "platform/dialog_language.h"
#include "platform/file_replacement.h"
#include "platform/model/workbook/workbook.h"
#include "platform/model/workbook/xlsx_writer.h"
#include "platform/scratch_file.h"
#include "platform/win_path.h"

namespace km::platform {

namespace {

QString language_text(const char* afrikaans, const char* english) {
  return in_language(current_dialog_language(), QString::fromUtf8(afrikaans), QString::fromUtf8(english));
}

QString not_written(const QString& reason) {
  return language_text("Die werkboek kon nie geskryf word nie: ", "The workbook could not be written: ") +
         reason;
}

QString system_words(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

// The writer makes the workbook in a file in memory; the file layer then
// writes it whole under a temporary name in the target's folder, flushes
// it and renames it over the target, so a save that fails part way leaves
// an older file of that name as it was and no half-written file.
bool workbook::save(const QString& win_path, QString& error) const {
  const QString native = to_native_path(win_path);
  if (native.isEmpty() || !QFileInfo(QFileInfo(native).absolutePath()).isDir()) {
    error = language_text("Die gids van die lêer bestaan nie.", "The folder of the file does not exist.");
    return false;
  }
  QByteArray bytes;
  {
    const scratch_file scratch;
    if (scratch.error() != 0) {
      error = not_written(system_words(scratch.error()));
      return false;
    }
    std::vector<const worksheet*> sheets;
    for (const auto& s : sheets_) sheets.push_back(s.get());
    QString reason;
    if (!write_xlsx(sheets, QFile::encodeName(scratch.path()), reason)) {
      error = not_written(reason);
      return false;
    }
    if (const int e = scratch.read_all(bytes); e != 0) {
      error = not_written(system_words(e));
      return false;
    }
  }
  // What killed saves of this workbook left beside it goes first; the new
  // temporary stays locked until it is in place, so that no other save's
  // clean-up takes it.
  remove_replacement_leftovers(native);
  QString temporary;
  file_handle held;
  try {
    held = write_temporary_beside(native, bytes, temporary);
  } catch (const replace_error& e) {
    error = not_written(e.reason());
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
