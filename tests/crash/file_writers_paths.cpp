// Single files the program writes whole: the column explanations, a set-up
// copied from another combination, a damaged table replaced by its template
// (opened through open_dbf_table), the administration folder moved to its
// new place, a workbook export and a report printed to a PDF file.
#include <QDir>
#include <QFile>

#include "common/open_dbf_table.h"
#include "common/shared_variables.h"
#include "crash_fixtures.h"
#include "markbook/column_info_file.h"
#include "markbook/setup_file.h"
#include "platform/dbase/data_control.h"
#include "platform/file_error.h"
#include "platform/file_replacement.h"
#include "platform/file_system.h"
#include "platform/model/workbook/workbook.h"
#include "platform/ui/printer/pdf_device.h"
#include "platform/ui/printer/printer_object.h"
#include "shell/admin_relocation.h"

namespace km::crash {

namespace {

// Only platform::file_error is caught, so a write the program reports as failed ends the child
// with status 0, and the sweep then checks the folder.
template <class F>
void file_errors_passed_over(F f) {
  try {
    f();
  } catch (const platform::file_error&) {
  }
}

// The parent folders are made first, since the admin subfolders do not exist yet; a failed open
// writes nothing.
void write_native_file(const QString& native, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(native).absolutePath());
  QFile f(native);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// --- the column explanations ---
QString column_info() { return in_data(QStringLiteral("kolom_info.afr")); }

// The starting file holds one short quoted line, so a killed save can be told apart from the
// finished forty-task text.
void write_old_column_info() {
  write_native_file(native_in_data(QStringLiteral("kolom_info.afr")),
                    "\"{\\rtf1 ou verduideliking van TAAK 1}\"\r\n");
}

// Forty task lines with quotes and spaces give a text far longer than the old one, so a
// part-written file differs from both states.
void save_column_info() {
  QByteArray rtf = "{\\rtf1\\ansi ";
  for (int task = 1; task <= 40; ++task)
    rtf += "TAAK " + QByteArray::number(task) + ": \"gemiddeld\", met spasies\\par ";
  file_errors_passed_over([&] { write_column_info(column_info(), rtf + "}"); });
}

void read_column_info_again() {
  file_errors_passed_over([] { static_cast<void>(read_column_info(column_info())); });
}

// --- a set-up copied from another combination ---
void write_two_setups() {
  setup_rows from;
  from[0] = {QStringLiteral("TEST 1"), QStringLiteral("50"), QStringLiteral("41"), QStringLiteral("100"), {}};
  // Row 1 has no name and row 2 a trailing space, so the copy must keep empty and padded fields as
  // they are.
  from[1] = {QString(), QStringLiteral("30"), {}, {}, {}};
  from[2] = {QStringLiteral("TAAK MET SPASIES "), QStringLiteral("20"), {}, {}, {}};
  write_setup_file(in_data(QStringLiteral("setup_3.txt")), from);
  setup_rows to;
  to[0] = {QStringLiteral("OU TAAK"), QStringLiteral("10"), {}, {}, {}};
  // The target holds a single different task, so the state before the copy and the state after it
  // differ.
  write_setup_file(in_data(QStringLiteral("setup_4.txt")), to);
}

void copy_setup() {
  file_errors_passed_over([] {
    platform::copy_file(in_data(QStringLiteral("setup_3.txt")), in_data(QStringLiteral("setup_4.txt")), true);
  });
}

void read_copied_setup() {
  file_errors_passed_over([] { static_cast<void>(read_setup_file(in_data(QStringLiteral("setup_4.txt")))); });
}

// --- a damaged table replaced by its template ---
test::dbf_builder notes_template() {
  test::dbf_builder b;
  b.field("NR", 'N', 6).field("NAME", 'C', 20).field("NOTE", 'M', 10);
  return b;
}

void write_damaged_table() {
  const QString program = platform::to_native_path(QLatin1String(program_folder));
  // The template is written under the .dbf name and then renamed with its memo to notes.org and
  // notes.ort in the program folder.
  notes_template().write(program + QStringLiteral("/notes.dbf"));
  QFile::rename(program + QStringLiteral("/notes.dbf"), program + QStringLiteral("/notes.org"));
  QFile::rename(program + QStringLiteral("/notes.dbt"), program + QStringLiteral("/notes.ort"));
  test::dbf_builder damaged = notes_template();
  for (int n = 1; n <= 6; ++n)
    damaged.record({QByteArray::number(n), "LEARNER " + QByteArray::number(n), "a note"});
  // A record length of 7 against fields of 1 + 6 + 20 + 10 = 37 bytes makes the data-folder table
  // damaged as written.
  damaged.record_length(7).write(native_in_data(QStringLiteral("notes.dbf")));
}

void open_damaged_table() {
  // The globals are set inside this function because run and next opening are separate child
  // processes that share it.
  g_program_path = QLatin1String(program_folder);
  g_admin_folder = in_data(QStringLiteral("ADMIN"));
  g_settings_folder = in_data(QStringLiteral("INSTEL"));
  QDir().mkpath(platform::to_native_path(g_settings_folder));
  platform::data_control control;
  QString folder = QLatin1String(data_folder);
  static_cast<void>(open_dbf_table(folder, control, false, QStringLiteral("notes")));
}

// --- the administration folder moved to its new place ---
class quiet_relocation_view : public relocation_view {
 public:
  // Messages are dropped so that the relocation runs with no window to answer.
  void message(const QString&) override {}
};

void write_old_admin_folder() {
  const QString old_admin = native_in_data(QStringLiteral("NW_ADMIN"));
  // Four subfolders of four files each, from 100 to 400 bytes, give sixteen files for the move to
  // carry.
  for (const char* sub : {"L2017", "FOTOS", "F10", "ANDER"})
    for (int n = 1; n <= 4; ++n)
      write_native_file(old_admin + "/" + sub + "/leer" + QString::number(n) + ".txt",
                        QByteArray(100 * n, char('a' + n)));
  QDir().mkpath(native_in_data(QStringLiteral("INSTEL")));
}

// The same function also serves as the next opening: a second relocation in a fresh child meets
// whatever a killed one left.
void relocate() {
  g_admin_folder = in_data(QStringLiteral("NW_ADMIN"));
  g_settings_folder = in_data(QStringLiteral("INSTEL"));
  g_program_root = QLatin1String(program_folder);
  quiet_relocation_view view;
  file_errors_passed_over([&] { relocate_admin_folder(view); });
}

// --- a workbook export over an older one ---
void write_old_workbook() {
  write_native_file(native_in_data(QStringLiteral("punte.xlsx")), "an older export");
}

void save_workbook() {
  platform::workbook book;
  platform::worksheet& sheet = book.sheet(1);
  for (int row = 1; row <= 12; ++row) {
    // Row 3 gets an empty text cell, and the numbers run from 41.5 to 52.5.
    sheet.set_text(row, 1, row == 3 ? QString() : QStringLiteral("Leerder %1, met spasies").arg(row));
    sheet.set_number(row, 2, 40.5 + row);
  }
  QString error;
  // A failed save reports through error, which is ignored because the path goes on as the program
  // does after a failure.
  static_cast<void>(book.save(in_data(QStringLiteral("punte.xlsx")), error));
}

// --- a report printed to a PDF file over an older one ---
void write_old_pdf() { write_native_file(native_in_data(QStringLiteral("verslag.pdf")), "an older report"); }

void print_pdf() {
  platform::printer_object printer(
      platform::pdf_device::to_file(native_in_data(QStringLiteral("verslag.pdf"))));
  for (int row = 1; row <= 12; ++row)
    printer.print(QStringLiteral("Leerder %1, met spasies  %2").arg(row).arg(40 + row));
  // The result of end_doc is dropped, and the file is judged only by the state of the folder.
  static_cast<void>(printer.end_doc());
}

// Nobody opens a report file again: the next write of the same file is
// what settles a killed write's leftovers, and it begins with that.
void settle_workbook() {
  platform::remove_replacement_leftovers(native_in_data(QStringLiteral("punte.xlsx")));
}
void settle_pdf() { platform::remove_replacement_leftovers(native_in_data(QStringLiteral("verslag.pdf"))); }

}  // namespace

// The repair and the relocation use one function for both run and next opening, so the second call
// meets what a killed first call left.
std::vector<crash_path> file_writers_paths() {
  return {
      {"column_info_save", write_old_column_info, save_column_info, read_column_info_again},
      {"setup_copy_from_another_combination", write_two_setups, copy_setup, read_copied_setup},
      {"damaged_table_repair", write_damaged_table, open_damaged_table, open_damaged_table},
      {"admin_folder_relocation", write_old_admin_folder, relocate, relocate},
      {"workbook_export", write_old_workbook, save_workbook, settle_workbook},
      {"pdf_report", write_old_pdf, print_pdf, settle_pdf},
  };
}

}  // namespace km::crash
