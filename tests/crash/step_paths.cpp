// The mark book's steps that change a book and another file together, or a
// book record by record: inserting and deleting a task row (the book's
// mark columns and the set-up file), taking in the learner workbook for an
// empty book, the HW2 merge of another program's behaviour entries, the
// update of a book whose next opening must finish it, and the first save
// of a set-up file. Their fixtures hold more than three learners, several
// leavers, and task names that are blank or hold spaces, commas and quotes.
#include <QFile>
#include <cstdint>
#include <stdexcept>

#include "common/file_number_pool.h"
#include "common/open_random_files.h"
#include "common/shared_variables.h"
#include "crash_fixtures.h"
#include "datafiles/datafile_services.h"
#include "markbook/book_table.h"
#include "markbook/learner_list_import.h"
#include "markbook/mark_book_update.h"
#include "markbook/mark_set_shift.h"
#include "markbook/setup_file.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbf_error.h"
#include "platform/file_error.h"
#include "support/python_peer.h"

namespace km::crash {

namespace {

const QString setup_3 = QStringLiteral("setup_3.txt");

template <class F>
void passing_over_failures(F f) {
  try {
    f();
  } catch (const platform::file_error&) {
  } catch (const platform::dbf_error&) {
  }
}

void open_book(const QString& file) {
  platform::data_control control;
  open_book_table(control, data_folder, file, true);
}

// Six learners with marks under tasks 1 to 4 (each task's marks its own
// digit), and a set-up whose task names are blank or hold blanks, commas
// and quotes.
void write_book_and_setup() {
  std::vector<std::vector<QByteArray>> records;
  for (int l = 1; l <= 6; ++l) {
    const QByteArray d = QByteArray::number(l);
    records.push_back({QByteArray::number(1000 + l), "Learner " + d, "1." + d, "2." + d, "3." + d, "4." + d});
  }
  write_book("marks3.dbf", records);
  setup_rows rows;
  const QString names[] = {QStringLiteral("TASK ONE"), QString(), QStringLiteral("Test 3, \"B\""),
                           QStringLiteral("  4  ")};
  for (int r = 0; r < 4; ++r)
    rows[std::size_t(r)] = {names[r], QString::number(10 * (r + 1)), QStringLiteral("41"),
                            QStringLiteral("100"), QStringLiteral("S1")};
  write_setup_file(in_data(setup_3), rows);
}

void change_row(bool insert, int line) {
  passing_over_failures([&] {
    setup_rows rows = read_setup_file(in_data(setup_3)).rows;
    change_task_rows(data_folder, 3, in_data(setup_3), rows, insert, line);
  });
}

// The next opening of the book and of its set-up.
void open_book_and_setup() {
  open_book(QStringLiteral("marks3.dbf"));
  passing_over_failures([] { read_setup_file(in_data(setup_3)); });
}

// An empty book, and the class list of 40 learners as a workbook.
void write_empty_book_and_workbook() {
  write_book("marks3.dbf", {});
  const auto r = test::run_python(QStringLiteral(R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.append(['NR', 'NAME'])
for i in range(1, 41):
    ws.append([2000 + i, 'Van der Merwe, Learner %d' % i])
wb.save(sys.argv[1])
)"),
                                  {native_in_data(QStringLiteral("AFR_A.xlsx"))});
  if (r.exit_code != 0) throw std::runtime_error(r.err.toStdString());
}

// The capture window's opening of the book: an empty book takes in the
// workbook.
void open_and_fill_empty_book() {
  platform::data_control control;
  if (open_book_table(control, data_folder, QStringLiteral("marks3.dbf")).state != table_state::open) return;
  if (control.recordset().record_count() == 0)
    passing_over_failures(
        [&] { add_learner(control.recordset(), data_folder, QStringLiteral("AFR"), QStringLiteral("A")); });
}

QByteArray behaviour_records(int count, char first) {
  QByteArray out;
  for (int r = 0; r < count; ++r) {
    QByteArray record(129, char(first + r));
    record.replace(0, 9, "ENTRY " + QByteArray::number(r));
    out += record;
  }
  return out;
}

void write_behaviour_files() {
  for (const auto& [name, bytes] : {std::pair{"hw2_random.txt", behaviour_records(5, 'a')},
                                    std::pair{"gedrag2_random.txt", behaviour_records(4, 'p')}}) {
    QFile f(native_in_data(QLatin1String(name)));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  }
}

void open_hw2() {
  static datafile_services services;
  g_year = QStringLiteral("2014");
  set_data_file_services(&services);
  open_random_files(QStringLiteral("HW2"), QString(QLatin1String(data_folder)));
  std::int16_t all = 999;
  close_file(all);
}

// Eight listed learners, four of them new to the book, and five leavers in
// the book, one of them twice.
void write_update_tables_with_leavers() {
  test::dbf_builder b;
  b.field("EF_T_NR", 'N', 8).field("EF_NAME", 'C', 50).field("EF_PUNT", 'C', 8);
  for (int l = 1; l <= 8; ++l)
    b.record({QByteArray::number(100 + l), "Learner " + QByteArray::number(l), ""});
  b.write(native_in_data("punte3.dbf"));
  write_book("marks3.dbf", {{"101", "Learner 1", "1.0"},
                            {"190", "Leaver A", "9.0"},
                            {"102", "Learner 2", "2.0"},
                            {"191", "Leaver B", "9.1"},
                            {"103", "Learner 3", "3.0"},
                            {"192", "Leaver C", "9.2"},
                            {"193", "Leaver D", "9.3"},
                            {"104", "Learner 4", "4.0"},
                            {"194", "Leaver E", "9.4"},
                            {"194", "Leaver E twice", "9.5"}});
}

}  // namespace

std::vector<crash_path> step_paths() {
  return {
      {"task_row_insert", write_book_and_setup, [] { change_row(true, 2); }, open_book_and_setup},
      {"task_row_delete", write_book_and_setup, [] { change_row(false, 2); }, open_book_and_setup},
      {"learner_workbook_import", write_empty_book_and_workbook, open_and_fill_empty_book,
       open_and_fill_empty_book},
      {"hw2_merge", write_behaviour_files, open_hw2, open_hw2},
      {"mark_book_update_with_leavers", write_update_tables_with_leavers,
       [] { update_mark_book(data_folder, 3, program_folder); },
       [] { open_book(QStringLiteral("marks3.dbf")); }},
      {"setup_first_save",
       [] {
         write_book("marks3.dbf", {{"1001", "Learner 1", "5.0"}});
       },
       [] {
         passing_over_failures([] {
           setup_rows rows;
           rows[0] = {QStringLiteral("Term test, \"A\""), QStringLiteral("50"), {}, {}, {}};
           rows[2] = {QString(), QStringLiteral("20"), {}, {}, {}};
           write_setup_file(in_data(setup_3), rows);
         });
       },
       [] { passing_over_failures([] { read_setup_file(in_data(setup_3)); }); }},
  };
}

}  // namespace km::crash
