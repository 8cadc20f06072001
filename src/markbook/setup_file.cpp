#include "markbook/setup_file.h"

#include "common/file_number_pool.h"
#include "markbook/book_step_journal.h"
#include "platform/cp1252.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_file_io.h"
#include "platform/file_system.h"
#include "platform/numbered_files.h"

namespace km {

namespace {

// A value of the set-up file is the cell text between two double quotes.
QString quoted(const QString& text) { return QStringLiteral("\"") + text + QStringLiteral("\""); }

// A set-up file not there yet is written whole under a temporary name,
// flushed and renamed into place: opened for output it would take its name
// at once, and a crash or a full disk would leave an empty set-up that the
// capture window takes for a faulty mark book. What a killed write left
// beside it is removed by the next opening of the file.
void write_new_setup_file(const QString& win_path, const setup_rows& rows) {
  const QString native = platform::to_native_path(win_path);
  if (native.isEmpty()) throw platform::file_error(platform::file_error::kind::path_not_found, win_path);
  QByteArray text;
  for (const pboek_setup_line& row : rows)
    for (int column = 1; column <= setup_column_count; ++column)
      text += platform::encode_cp1252(quoted(row.cell(column))) + "\r\n";
  try {
    platform::dbf_io::replace_files({{native, text}});
  } catch (const platform::dbf_error& e) {
    using kind = platform::file_error::kind;
    const kind k = e.kind() == platform::dbf_error_kind::disk_full    ? kind::disk_full
                   : e.kind() == platform::dbf_error_kind::disk_error ? kind::other
                                                                      : kind::permission_denied;
    throw platform::file_error(k, win_path, e.text());
  }
}

}  // namespace

void write_setup_file(const QString& win_path, const setup_rows& rows) {
  if (!platform::file_exists(win_path) || platform::file_length(win_path) == 0) {
    write_new_setup_file(win_path, rows);
    return;
  }
  std::int16_t number = get_free_file_number(1);
  try {
    platform::open_file(number, win_path, platform::open_mode::output);
    for (const pboek_setup_line& row : rows)
      for (int column = 1; column <= setup_column_count; ++column)
        platform::print_line(number, quoted(row.cell(column)));
    close_file(number);
  } catch (...) {
    abandon_file(number);
    throw;
  }
}

setup_file_read read_setup_file(const QString& win_path) {
  setup_file_read read;
  platform::remove_write_leftovers(win_path);  // of a first save a crash stopped
  finish_interrupted_book_steps(platform::parent_folder_name(win_path));
  std::int16_t number = get_free_file_number(1);
  try {
    platform::open_file(number, win_path, platform::open_mode::input);
    read.complete = true;
    for (pboek_setup_line& row : read.rows) {
      for (int column = 1; column <= setup_column_count; ++column) {
        if (platform::eof(number)) {
          read.complete = false;
          break;
        }
        row.cell(column) = platform::input_text(number);
      }
      if (!read.complete) break;
    }
    close_file(number);
  } catch (...) {
    abandon_file(number);
    throw;
  }
  return read;
}

}  // namespace km
