// The paths of the two steps under a journal, on fixtures a school's
// folder holds: an export of a task without a name and of one whose name
// holds blanks, a comma and quotes, from a book of more than three
// learners (names with blanks, a record of no learner); and the move of a
// learner from the middle of a book of five, appended to the to-group's
// book or written over a record of the learner there without marks.
#include "crash_fixtures.h"
#include "markbook/book_table.h"
#include "markbook/learner_move.h"
#include "markbook/mark_export.h"
#include "platform/dbase/data_control.h"

namespace km::crash {

namespace {

void write_journal_export_tables() {
  write_export_targets();
  write_book("marks3.dbf", {{"1001", "BOTHA ZOE ANN", "5.0"},
                            {"1002", "VAN DER MERWE JACK", "7.0"},
                            {"0", "", "9.0"},
                            {"1003", "NEL DANIE", "A"},
                            {"1004", "DU PLESSIS MIA", "8.5"},
                            {"1005", "O'NEIL SAM", "6.0"}});
}

void export_named(const QString& task) {
  platform::data_control punte, book, obe;
  export_mark_row({punte, book, obe}, {data_folder, 3, 1, 16, 100, task});
}

void open_export_tables() {
  for (const char* file : {"obe_p3.dbf", "punte3.dbf"}) {
    platform::data_control control;
    open_book_table(control, data_folder, QString::fromLatin1(file), true);
  }
}

void write_five_learner_books(bool blank_record) {
  write_book("marks1.dbf", {{"1001", "ANN", "1.0"},
                            {"1002", "BEN SMIT", "1.5", "2.5", "3.5"},
                            {"1003", "CID", "3.0"},
                            {"1004", "DEE DU TOIT", "4.0"},
                            {"1005", "EVE O'NEIL", "5.0"}});
  std::vector<std::vector<QByteArray>> to{{"2001", "DEE", "9.0"}, {"2002", "FAY LE ROUX", "8.0"}};
  if (blank_record) to.push_back({"1002", "BEN SMIT"});
  write_book("marks2.dbf", to);
}

void move_ben_smit() {
  move_learner(data_folder, 1, 2, {QStringLiteral("  1002 BEN SMIT"), QStringLiteral("1002")},
               QStringLiteral("8B"));
}

void open_book(const char* file) {
  platform::data_control control;
  open_book_table(control, data_folder, QString::fromLatin1(file), true);
}

}  // namespace

std::vector<crash_path> journal_paths() {
  return {
      {"export_blank_task", write_journal_export_tables, [] { export_named(QString()); }, open_export_tables},
      {"export_task_with_blanks_and_quotes", write_journal_export_tables,
       [] { export_named(QStringLiteral("TEST 1, \"PRAC\" 'B'")); }, open_export_tables},
      {"learner_move_from_five", [] { write_five_learner_books(false); }, move_ben_smit,
       [] { open_book("marks2.dbf"); }},
      {"learner_move_from_five_into_blank_record", [] { write_five_learner_books(true); }, move_ben_smit,
       [] { open_book("marks1.dbf"); }},
  };
}

}  // namespace km::crash
