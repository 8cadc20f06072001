// The capture window's commands that change many learners of the open book
// (markbook/book_commands.h), each run as the window runs it on the book it
// holds open for writing: written whole by a replacement, and in place
// under the undo journal where another program holds a lock on the book's
// header (as a file server holds its clients' locks on its own disk).
#include <map>

#include "crash_fixtures.h"
#include "markbook/book_commands.h"
#include "markbook/book_table.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbf_error.h"

namespace km::crash {

namespace {

const QString book_file = QStringLiteral("marks3.dbf");

// Seven learners with marks of tasks 1 and 2 (blank, "A" and "a" among
// them) and the total of row 3 that both carry into, not yet worked out.
void write_command_book() {
  write_book(book_file, {{"101", "ANN", "5.0", "3.0"},
                         {"102", "BEN", "7.5", "A"},
                         {"103", "CID", "", "4.0"},
                         {"104", "DEE", "10.0", "1.0"},
                         {"105", "EVE", "2.5", "2.0", "99.0"},
                         {"106", "FAY", "a"},
                         {"107", "GUS", "6.0", "6.0"}});
}

column_lists command_lists() {
  setup_rows rows;
  rows[0] = {QStringLiteral("TASK 1"), QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("50"), {}};
  rows[1] = {QStringLiteral("TASK 2"), QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("50"), {}};
  rows[2] = {QStringLiteral("TOTAL"), QStringLiteral("100"), {}, {}, {}};
  return make_column_lists(rows);
}

// The command on the book opened for writing, its refusals passed over as
// the window tells them to the teacher.
void on_open_book(const std::function<book_changes(const platform::recordset&)>& command) {
  platform::data_control control;
  if (open_book_table(control, data_folder, book_file).state != table_state::open) return;
  try {
    control.recordset().write_records(command(control.recordset()));
  } catch (const platform::dbf_error&) {
  }
}

// UNDO after marks of tasks 1 and 2 were typed since the opening: the
// marks the book held at its opening are those of the file with each
// learner's first two marks as they were before the typing.
book_changes undo_typed_marks(const platform::recordset& rs) {
  std::vector<opening_record> opening = opening_marks(rs);
  for (std::size_t i = 0; i < opening.size(); ++i) {
    opening[i].marks[0] = i % 2 ? std::nullopt : std::optional<QString>(QStringLiteral("1.0"));
    opening[i].marks[1] = QStringLiteral("A");
  }
  return undo_changes(rs, opening).changes;
}

std::map<std::string, std::function<book_changes(const platform::recordset&)>> command_runs() {
  return {
      {"recalculate_totals",
       [](const platform::recordset& rs) { return totals_changes(rs, command_lists()); }},
      {"scale_column", [](const platform::recordset& rs) { return scaling_changes(rs, 2, 10, 52.5, 70); }},
      {"copy_mark_set", [](const platform::recordset& rs) { return copy_changes(rs, 2, 3); }},
      {"paste_column",
       [](const platform::recordset& rs) {
         return paste_changes(
             rs, 3, {QStringLiteral("9.0"), QString(), QStringLiteral("0.0"), QStringLiteral("7.5")});
       }},
      {"undo_marks", undo_typed_marks},
  };
}

}  // namespace

std::vector<crash_path> book_command_paths() {
  const auto runs = command_runs();
  std::vector<crash_path> paths;
  for (const book_command_name& command : book_commands()) {
    const auto run = runs.find(command.name);
    if (run == runs.end()) continue;  // the sweep's check names it
    const auto next_opening = [] {
      platform::data_control control;
      open_book_table(control, data_folder, book_file);
    };
    paths.push_back({command.name, write_command_book, [f = run->second] { on_open_book(f); }, next_opening});
    paths.push_back({std::string(command.name) + "_under_a_lock_elsewhere", write_command_book,
                     [f = run->second] {
                       lock_the_header_elsewhere(book_file);
                       on_open_book(f);
                     },
                     next_opening});
  }
  return paths;
}

}  // namespace km::crash
