// The mark book's paths: the export and its roll-back, the learner move,
// the update and the rebuild of a book, and the save of a set-up file.
#include <QDir>
#include <QFile>
#include <optional>

#include "crash_fixtures.h"
#include "markbook/book_rebuild.h"
#include "markbook/book_table.h"
#include "markbook/learner_move.h"
#include "markbook/mark_book_update.h"
#include "markbook/mark_export.h"
#include "markbook/mark_set_shift.h"
#include "markbook/marks_dbf_record.h"
#include "markbook/setup_file.h"
#include "markbook/setup_save.h"
#include "platform/dbase/data_control.h"
#include "platform/file_error.h"
#include "platform/win_path.h"
#include "support/call_faults.h"

namespace km::crash {

namespace {

// Fills the export's tables for book 3: the targets, then a book of four records, among them a
// record numbered 0 with no name and a mark "A" that is not a number.
void write_export_tables() {
  write_export_targets();
  write_book("marks3.dbf", {{"1001", "Botha Zoe", "5.0"},
                            {"1002", "Smith Jack", "7.0"},
                            {"0", "", "9.0"},
                            {"1003", "Nel Danie", "A"}});
}

// The export, or with rolled_back the export whose first write of
// obe_p3.dbf meets a full disk after punte3.dbf took its records, so that
// it removes them again.
void export_task(bool rolled_back) {
  platform::data_control punte, book, obe;
  // Stays empty on the plain run, so no fault is set; when engaged it lives to the end of the
  // function and so covers the whole export call.
  std::optional<test::call_faults> full;
  if (rolled_back) {
    full.emplace(platform::to_native_path(QLatin1String(data_folder)));
    // Only the first write of obe_p3.dbf fails with a full disk; every other call goes through.
    full->fail_nth(test::call_kind::write, "obe_p3.dbf", 1, test::disk_full);
  }
  export_mark_row({punte, book, obe}, {data_folder, 3, 1, 16, 100, QStringLiteral("TEST 1")});
}

// Opens a table of the data folder the way the next opening does, with the last argument true.
void open_table(const QString& file) {
  platform::data_control control;
  open_book_table(control, data_folder, file, true);
}

void write_move_books(bool blank_record) {
  // BEN sits in the middle of book 1 and carries three marks, so the move must carry all of them.
  write_book("marks1.dbf", {{"1001", "ANN", "1.0"}, {"1002", "BEN", "1.5", "2.5", "3.5"}, {"1003", "CID"}});
  std::vector<std::vector<QByteArray>> to{{"2001", "DEE", "9.0"}};
  // With blank_record, book 2 already holds BEN's number and name without marks, so the move
  // writes over that record instead of appending.
  if (blank_record) to.push_back({"1002", "BEN"});
  write_book("marks2.dbf", to);
}

void move_ben() {
  // The entry is given both as the listed text, with two leading blanks, and as the bare number.
  move_learner(data_folder, 1, 2, {QStringLiteral("  1002 BEN"), QStringLiteral("1002")},
               QStringLiteral("8B"));
}

void write_update_tables() {
  test::dbf_builder b;
  b.field("EF_T_NR", 'N', 8).field("EF_NAME", 'C', 50).field("EF_PUNT", 'C', 8);
  // The list holds number 102 twice, lacks 104 and adds 105, while the book holds 101 twice and
  // 104: the update meets duplicates and missing learners on both sides.
  for (const auto& [number, name] : std::vector<std::pair<QByteArray, QByteArray>>{
           {"101", "ANN"}, {"102", "BEN"}, {"102", "BEA"}, {"103", "CID"}, {"105", "EVE"}})
    b.record({number, name, ""});
  b.write(native_in_data("punte3.dbf"));
  write_book("marks3.dbf", {{"101", "ANN", "10.0"}, {"101", "ANN TWICE", "9.0"}, {"104", "DEE", "4.0"}});
}

// Serves as both the step and the next opening, so a second update must finish what a stopped one
// left behind.
void update_book() { update_mark_book(data_folder, 3, program_folder); }

void write_template() {
  QFile f(platform::to_native_path(platform::join_win_path(program_folder, mark_book_template_name)));
  // If the file cannot be opened, nothing is written and no error is raised.
  if (f.open(QIODevice::WriteOnly)) f.write(mark_book_template_bytes());
}

void write_rebuild_tables() {
  write_template();
  // Records are out of number order, one has number 0 and no name, and one has no mark.
  write_book("marks3.dbf", {{"103", "CID", "3.0"}, {"0", "", "7.0"}, {"101", "ANN", "1.0"}, {"102", "BEN"}});
}

// The opening of a book in the capture window: opened, then rebuilt.
void open_and_rebuild() {
  open_table("marks3.dbf");
  rebuild_mark_book(data_folder, 3, program_folder);
}

setup_rows example_rows() {
  setup_rows rows;
  rows[0] = {QStringLiteral("TEST 1"), QStringLiteral("50"), QStringLiteral("41"), QStringLiteral("100"), {}};
  rows[1] = {QStringLiteral("TEST 2"), QStringLiteral("30"), QStringLiteral("41"), QStringLiteral("100"), {}};
  return rows;
}

void write_setup() {
  setup_rows rows = example_rows();
  // The file on disk gains a third row that the saved rows lack, so the save must drop it.
  rows[2] = {QStringLiteral("OLD TASK"), QStringLiteral("20"), {}, {}, {}};
  write_setup_file(in_data("setup_3.txt"), rows);
}

// Swallows only platform::file_error; any other exception still fails the run.
template <class F>
void passing_over_file_errors(F f) {
  try {
    f();
  } catch (const platform::file_error&) {
  }
}

}  // namespace

std::vector<crash_path> markbook_paths() {
  return {
      {"export", write_export_tables, [] { export_task(false); },
       [] {
         open_table("obe_p3.dbf");
         open_table("punte3.dbf");
       }},
      {"export_roll_back", write_export_tables, [] { export_task(true); }, [] { open_table("punte3.dbf"); },
       false},
      {"learner_move", [] { write_move_books(false); }, move_ben, [] { open_table("marks2.dbf"); }},
      {"learner_move_into_blank_record", [] { write_move_books(true); }, move_ben,
       [] { open_table("marks1.dbf"); }},
      {"mark_book_update", write_update_tables, update_book, update_book},
      {"mark_book_rebuild", write_rebuild_tables, [] { rebuild_mark_book(data_folder, 3, program_folder); },
       open_and_rebuild},
      // The set-up window's SAVE of its rows, as it read the file.
      {"setup_save", write_setup,
       [] {
         const QString path = in_data("setup_3.txt");
         platform::data_control learners, book;
         // The fingerprint is taken of the file as write_setup left it, before the save rewrites
         // it; the result is discarded.
         static_cast<void>(save_setup_and_update(learners, book, {3, data_folder, path, program_folder},
                                                 example_rows(), setup_fingerprint(path)));
       },
       [] { passing_over_file_errors([] { read_setup_file(in_data("setup_3.txt")); }); }},
  };
}

}  // namespace km::crash
