// The export of one task row into punte<N>.dbf and obe_p<N>.dbf, read back
// with python3-dbf.
#include "markbook/mark_export.h"

#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <memory>

#include "common/shared_variables.h"
#include "mark_book_fixture.h"
#include "markbook/mark_book_messages.h"
#include "support/call_faults.h"
#include "support/hex_dump.h"
#include "support/lock_holder.h"

namespace km {
namespace {

using rows_t = std::vector<std::vector<QString>>;

class mark_export_test : public test::mark_book_test {
 public:
  using test::mark_book_test::native;
  using test::mark_book_test::write_book;

 protected:
  void SetUp() override {
    test::mark_book_test::SetUp();
    g_language = false;
  }

 public:
  // The targets for the book marks3.dbf that the fixture writes; both names carry the same 3,
  // matching the journal name export_punte3_obe_p3.jnl checked further down.
  QString punte_path() const { return native(QStringLiteral("punte3.dbf")); }
  QString obe_path() const { return native(QStringLiteral("obe_p3.dbf")); }

 protected:
  // The administration tables with one learner already in them; the mark
  // field of punte3.dbf is text (type 'C') or a number N(5,1).
  void write_targets(char punte_mark_type = 'C') const {
    // punte3.dbf gets four fields, so a learner's mark is its field 2, between the name and
    // EF_KLAS.
    test::dbf_builder punte;
    punte.field("EF_T_NR", 'N', 8).field("EF_NAME", 'C', 40);
    // Both branches return the builder and the result is dropped; only the type of EF_PUNT
    // changes, so the earlier record's "12.0" is stored either as text or as the number 12.0.
    punte_mark_type == 'N' ? punte.field("EF_PUNT", 'N', 5, 1) : punte.field("EF_PUNT", 'C', 5);
    punte.field("EF_KLAS", 'C', 3).record({"900", "Earlier Learner", "12.0", "8A"});
    punte.write(punte_path());
    test::dbf_builder obe;
    // obe_p3.dbf carries EO_P_S between the name and the mark, which is why obe_rows picks its
    // field 3 and punte_rows field 2.
    obe.field("EO_T_NR", 'N', 8).field("EO_NAME", 'C', 40).field("EO_P_S", 'C', 2).field("EO_PUNT", 'C', 5);
    obe.record({"900", "Earlier Learner", "1", "12.0"}).write(obe_path());
  }

  // Learner number, name and mark of the live records (the mark of punte
  // is field 2, of obe EO_PUNT, its field 3).
  rows_t punte_rows() const { return picked(live_rows(punte_path()), 2); }
  rows_t obe_rows() const { return picked(live_rows(obe_path()), 3); }
  // Keeps learner number, name and the given mark column of each row, so rows of both tables,
  // whose layouts differ, compare against one expected list.
  static rows_t picked(const rows_t& rows, std::size_t mark) {
    rows_t out;
    for (const auto& r : rows) out.push_back({r[0], r[1], r[mark]});
    return out;
  }

  // Exports one mark set of the book into the two tables. The data_control members go in as punte,
  // book, obe, and the request is folder, book number, row, the totals and an empty text. The
  // default row 1 is the first mark set; the conversion cases pass 2 because their book rows carry
  // {"1.0", mark}.
  mark_export_result run(double task_total, double subject_total, int row = 1,
                         const mark_export_progress& progress = {}) {
    return export_mark_row({punte, book, obe}, {folder, n, row, task_total, subject_total, QString()},
                           progress);
  }

  // call_faults watches the system calls under this native path, so faults and call orders are
  // seen on the real table files.
  QString native_folder() const { return platform::to_native_path(folder); }

  // Members rather than locals, so that after run a test can ask has_recordset of each and prove
  // every table was closed again, on success and on refusal alike.
  platform::data_control punte, book, obe;
};

// The row write_targets puts in both tables, as picked reads it back; each export must leave it
// first and untouched.
const std::vector<QString> earlier{QStringLiteral("900"), QStringLiteral("Earlier Learner"),
                                   QStringLiteral("12.0")};

// mark is what row 2 of the book holds and exported is the text both tables must get: mark /
// task_total * subject_total to one decimal. For example 5.0 of 16 on 100 is 31.25 and must come
// out "31.2"; 7.0 of 16 is 43.75 and comes out "43.8". Letters and blanks pass unchanged.
struct conversion_case {
  const char* name;
  double subject_total;
  double task_total;
  const char* mark;
  const char* exported;
};

class export_conversions : public mark_export_test, public ::testing::WithParamInterface<conversion_case> {};

// The same learner row, with one and the same mark text, must be appended after the earlier row in
// both tables, with no message and a count of 1.
TEST_P(export_conversions, store_the_same_text_in_both_tables) {
  const conversion_case& c = GetParam();
  write_targets();
  write_book({{"1001", "Botha Zoe", {"1.0", c.mark}}});
  const mark_export_result r = run(c.task_total, c.subject_total, 2);
  EXPECT_EQ(r.outcome, mark_export_outcome::exported);
  EXPECT_EQ(r.message, QString());
  EXPECT_EQ(r.exported, 1);
  const std::vector<QString> added{QStringLiteral("1001"), QStringLiteral("Botha Zoe"),
                                   QString::fromLatin1(c.exported)};
  EXPECT_EQ(punte_rows(), (rows_t{earlier, added}));
  EXPECT_EQ(obe_rows(), (rows_t{earlier, added}));
}

// 37.5 of 50 on 100 is 75.0 and 10 of 30 is 33.33, cut to "33.3". With a subject total of 0 the
// stored mark goes out as it stands. The lambda makes each case's name the test's suffix.
INSTANTIATE_TEST_SUITE_P(marks, export_conversions,
                         ::testing::Values(conversion_case{"halves_to_even_down", 100, 16, "5.0", "31.2"},
                                           conversion_case{"rounds_up", 100, 16, "7.0", "43.8"},
                                           conversion_case{"whole", 100, 50, "37.5", "75.0"},
                                           conversion_case{"a_third", 100, 30, "10.0", "33.3"},
                                           conversion_case{"absent", 100, 16, "A", "A"},
                                           conversion_case{"absent_lower_case", 100, 16, "a", "a"},
                                           conversion_case{"blank", 100, 16, "", ""},
                                           conversion_case{"subject_total_0_goes_as_stored", 0, 50, "37.5",
                                                           "37.5"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(mark_export_test, a_numeric_mark_field_takes_the_number_and_stays_blank_for_letters) {
  write_targets('N');
  write_book({{"1001", "Botha Zoe", {"5.0"}}, {"1002", "Smith Jack", {"A"}}});
  ASSERT_EQ(run(16, 100).outcome, mark_export_outcome::exported);
  const QJsonArray rows = test::python_dbf_dump(punte_path())[QStringLiteral("rows")].toArray();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[1].toArray()[3].toDouble(), 31.2);
  EXPECT_TRUE(rows[2].toArray()[3].isNull()) << rows[2].toArray()[3].toVariant().toString().toStdString();
  EXPECT_EQ(obe_rows()[1][2], QStringLiteral("31.2"));  // the text field keeps the text
}

// Two exports in a row must each append both learners again: nothing already in the tables is
// matched or replaced, so five rows result.
TEST_F(mark_export_test, appends_after_what_is_there_skips_non_learners_and_appends_again) {
  write_targets();
  write_book({{"1001", "Botha Zoe", {"5.0"}}, {"0", "", {"7.0"}}, {"1002", "Smith Jack", {"7.0"}}});
  // A snapshot of the book before exporting; compared below to show the export never writes it.
  const QByteArray book_bytes = test::read_native_file(native(QStringLiteral("marks3.dbf")));
  std::vector<std::pair<qint64, qint64>> progress;
  const mark_export_result first =
      run(16, 100, 1, [&](qint64 done, qint64 count) { progress.emplace_back(done, count); });
  EXPECT_EQ(first.outcome, mark_export_outcome::exported);
  EXPECT_EQ(first.exported, 2);
  // The count is of book records, three, and progress is reported after each of them, including
  // the number-0 record that is skipped, starting from 0 before the first.
  EXPECT_EQ(progress, (std::vector<std::pair<qint64, qint64>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(run(16, 100).exported, 2);
  const std::vector<QString> zoe{QStringLiteral("1001"), QStringLiteral("Botha Zoe"), QStringLiteral("31.2")};
  const std::vector<QString> jack{QStringLiteral("1002"), QStringLiteral("Smith Jack"),
                                  QStringLiteral("43.8")};
  const rows_t twice{earlier, zoe, jack, zoe, jack};
  EXPECT_EQ(punte_rows(), twice);
  EXPECT_EQ(obe_rows(), twice);
  EXPECT_EQ(test::read_native_file(native(QStringLiteral("marks3.dbf"))), book_bytes)
      << "the book is only read";
  EXPECT_FALSE(punte.has_recordset() || book.has_recordset() || obe.has_recordset()) << "every table closed";
}

// A lock on the book by another program does not stop the export, since the book is only read; the
// one learner still lands in punte3.dbf.
TEST_F(mark_export_test, a_book_another_program_writes_is_still_read) {
  write_targets();
  write_book({{"1001", "Botha Zoe", {"5.0"}}});
  test::lock_holder holder(native(QStringLiteral("marks3.dbf")));
  ASSERT_TRUE(holder.locked());
  EXPECT_EQ(run(16, 100).outcome, mark_export_outcome::exported);
  EXPECT_EQ(punte_rows().size(), 2u);
}

// A refused export leaves both tables byte for byte as they were.
struct refusal_case {
  // spoil changes the files after the book and targets are written and before the bytes are taken.
  const char* name;
  std::function<void(mark_export_test&)> spoil;
  double task_total;
  // A function so that the expected text is built inside the test, after SetUp has set g_language,
  // not when the case list is built.
  std::function<QString()> message;
};

class export_refusals : public mark_export_test, public ::testing::WithParamInterface<refusal_case> {};

// Jack's mark is 'A', so the task-total case has one numeric mark (Zoe's 5.0) to refuse on. A
// refusal must report 0 exported, leave both tables byte for byte and close all three tables.
TEST_P(export_refusals, append_nothing_and_say_why) {
  const refusal_case& c = GetParam();
  write_targets();
  write_book({{"1001", "Botha Zoe", {"5.0"}}, {"1002", "Smith Jack", {"A"}}});
  c.spoil(*this);
  const QByteArray punte_before = test::read_native_file(punte_path());
  const QByteArray obe_before = test::read_native_file(obe_path());
  const mark_export_result r = run(c.task_total, 100);
  EXPECT_EQ(r.outcome, mark_export_outcome::refused);
  EXPECT_EQ(r.message, c.message());
  EXPECT_EQ(r.exported, 0);
  EXPECT_EQ(test::read_native_file(punte_path()), punte_before);
  EXPECT_EQ(test::read_native_file(obe_path()), obe_before);
  EXPECT_FALSE(punte.has_recordset() || book.has_recordset() || obe.has_recordset());
}

// A table or book that is missing, an obe_p3.dbf without its mark field (given the same text as a
// missing one), a book too short for row 1, and a task total of 0 with a numeric mark are each
// refused before anything is written.
INSTANTIATE_TEST_SUITE_P(
    tables_and_totals, export_refusals,
    ::testing::Values(
        refusal_case{
            "obe_missing", [](mark_export_test& t) { QFile::remove(t.obe_path()); }, 16,
            [] { return QStringLiteral("DATASET C:\\DATA\\obe_p3 IS MISSING OR CANNOT BE OPENED ..."); }},
        refusal_case{
            "punte_missing", [](mark_export_test& t) { QFile::remove(t.punte_path()); }, 16,
            [] { return QStringLiteral("DATASET C:\\DATA\\punte3 IS MISSING OR CANNOT BE OPENED ..."); }},
        refusal_case{
            "book_missing",
            [](mark_export_test& t) { QFile::remove(t.native(QStringLiteral("marks3.dbf"))); }, 16,
            [] { return QStringLiteral("DATASET C:\\DATA\\marks3 IS MISSING OR CANNOT BE OPENED ..."); }},
        refusal_case{
            "obe_without_its_mark_field",
            [](mark_export_test& t) {
              // The replacement obe_p3.dbf keeps the learner fields but has neither EO_P_S nor
              // EO_PUNT.
              test::dbf_builder().field("EO_T_NR", 'N', 8).field("EO_NAME", 'C', 40).write(t.obe_path());
            },
            16, [] { return QStringLiteral("DATASET C:\\DATA\\obe_p3 IS MISSING OR CANNOT BE OPENED ..."); }},
        refusal_case{"book_too_short_for_the_row",
                     [](mark_export_test& t) {
                       // The second argument is the count of mark fields; with 0 the book has no
                       // row 1 to export.
                       t.write_book({{"1001", "Botha Zoe", {}}}, 0);
                     },
                     16, [] { return too_few_mark_sets_message(); }},
        refusal_case{"task_total_0_with_a_numeric_mark", [](mark_export_test&) {}, 0,
                     [] { return QStringLiteral("TOTAL OF SERIES IS NOT A NUMBER ABOVE 0 ..."); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program's lock on obe_p3.dbf is found before punte3.dbf is touched: punte3.dbf keeps its
// bytes and the message is the opener's own text, with its double spaces.
TEST_F(mark_export_test, a_table_another_program_writes_is_refused_with_the_openers_text) {
  write_targets();
  write_book({{"1001", "Botha Zoe", {"5.0"}}});
  const QByteArray punte_before = test::read_native_file(punte_path());
  test::lock_holder holder(obe_path());
  ASSERT_TRUE(holder.locked());
  const mark_export_result r = run(16, 100);
  EXPECT_EQ(r.outcome, mark_export_outcome::refused);
  EXPECT_EQ(r.message, QStringLiteral("DATASET C:\\DATA\\obe_p3  ALREADY IN  USE ... TRY AGAIN LATER !"));
  EXPECT_EQ(test::read_native_file(punte_path()), punte_before);
}

// A task total of 0 is refused only for a mark that needs converting; 'A' and a blank need none,
// so both learners go out and punte3.dbf holds three rows.
TEST_F(mark_export_test, task_total_0_passes_when_no_mark_is_a_number) {
  write_targets();
  write_book({{"1001", "Botha Zoe", {"A"}}, {"1002", "Smith Jack", {""}}});
  EXPECT_EQ(run(0, 100).outcome, mark_export_outcome::exported);
  EXPECT_EQ(punte_rows().size(), 3u);
}

// The full disk meets the first write of obe_p3.dbf, after punte3.dbf took
// its records: those are removed again.
TEST_F(mark_export_test, a_write_failing_part_way_removes_what_this_export_appended) {
  // Set after SetUp so the failure message comes in its Afrikaans form.
  g_language = true;
  write_targets();
  write_book({{"1001", "Botha Zoe", {"5.0"}}, {"1002", "Smith Jack", {"7.0"}}, {"1003", "Nel Danie", {"A"}}});
  // Only the first write to obe_p3.dbf fails, with a full disk; every other call goes through, so
  // the roll-back of punte3.dbf can succeed.
  test::call_faults faults(native_folder());
  faults.fail_nth(test::call_kind::write, "obe_p3.dbf", 1, test::disk_full);
  const mark_export_result r = run(16, 100);
  const std::vector<test::system_call> calls = faults.calls();
  // Iterators into the recorded call order, so comparing them tells which file was written first.
  const auto first_write_of = [&](const char* file) {
    return std::find_if(calls.begin(), calls.end(), [&](const test::system_call& c) {
      return c.kind == test::call_kind::write && test::on_file(c, file);
    });
  };
  ASSERT_NE(first_write_of("obe_p3.dbf"), calls.end());
  // Guards the test itself: unless punte3.dbf was written before obe_p3.dbf failed, there would be
  // no appended records for the roll-back to remove.
  EXPECT_LT(first_write_of("punte3.dbf"), first_write_of("obe_p3.dbf")) << "punte3.dbf had nothing to remove";
  EXPECT_EQ(r.outcome, mark_export_outcome::failed);
  EXPECT_EQ(r.message,
            QStringLiteral(
                "UITVOER HET MISLUK: Cannot write 'obe_p3.dbf': No space left on device ... GEEN PUNTE IS "
                "UITGEVOER NIE"));
  // After the roll-back the count is 0 and each table holds only the earlier learner again.
  EXPECT_EQ(r.exported, 0);
  EXPECT_EQ(punte_rows(), rows_t{earlier});
  EXPECT_EQ(obe_rows(), rows_t{earlier});
  EXPECT_FALSE(punte.has_recordset() || book.has_recordset() || obe.has_recordset());
}

// The journal that can undo an export goes only once what the export wrote
// (its appends, or the roll-back of them) is on the disk: a power cut after
// the journal is gone can then lose nothing the teacher was told of.
TEST_F(mark_export_test, the_tables_are_synced_after_their_last_write_before_the_journal_goes) {
  // Runs once succeeding and once with obe_p3.dbf's first write failing; each pass rewrites the
  // files and starts a fresh call_faults, so passes see only their own calls.
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "rolled back" : "exported");
    write_targets();
    write_book({{"1001", "Botha Zoe", {"5.0"}}, {"1002", "Smith Jack", {"7.0"}}});
    test::call_faults faults(native_folder());
    if (failing) faults.fail_nth(test::call_kind::write, "obe_p3.dbf", 1, test::disk_full);
    const mark_export_result r = run(16, 100);
    const std::vector<test::system_call> seen = faults.calls();
    EXPECT_EQ(r.outcome, failing ? mark_export_outcome::failed : mark_export_outcome::exported);
    const auto journal_removed = std::find_if(seen.begin(), seen.end(), [](const test::system_call& c) {
      return c.kind == test::call_kind::remove && test::on_file(c, "export_punte3_obe_p3.jnl");
    });
    ASSERT_NE(journal_removed, seen.end());
    for (const char* table : {"punte3.dbf", "obe_p3.dbf"}) {
      SCOPED_TRACE(table);
      // The last write to this table before the journal is removed, be it an append or the removal
      // of one.
      auto last_write = seen.end();
      for (auto it = seen.begin(); it != journal_removed; ++it)
        if (it->kind == test::call_kind::write && test::on_file(*it, table)) last_write = it;
      ASSERT_NE(last_write, seen.end());
      // A sync of the same table must fall between that last write and the journal's removal.
      EXPECT_TRUE(std::any_of(last_write, journal_removed, [&](const test::system_call& c) {
        return c.kind == test::call_kind::sync && test::on_file(c, table);
      }));
    }
  }
}

// The full disk meets obe_p3.dbf, and every write of punte3.dbf after it
// fails as well, so its records cannot be removed again.
TEST_F(mark_export_test, a_removal_that_fails_too_does_not_claim_that_nothing_was_exported) {
  // The hook fails the first write to obe_p3.dbf with a full disk and from then on every write to
  // punte3.dbf with an I/O error; any other call gets 0.
  write_targets();
  write_book({{"1001", "Botha Zoe", {"5.0"}}, {"1002", "Smith Jack", {"7.0"}}});
  test::call_faults faults(native_folder());
  bool full = false;
  faults.add_hook([&full](const test::system_call& c) {
    if (c.kind != test::call_kind::write) return 0;
    if (!full && test::on_file(c, "obe_p3.dbf")) {
      full = true;
      return test::disk_full;
    }
    return full && test::on_file(c, "punte3.dbf") ? test::io_error : 0;
  });
  const mark_export_result r = run(16, 100);
  ASSERT_TRUE(full);
  EXPECT_EQ(r.outcome, mark_export_outcome::failed);
  // Both errors are joined with "; ", and since punte3.dbf could not be restored the message says
  // marks may already be exported.
  EXPECT_EQ(r.message,
            QStringLiteral("EXPORT FAILED: Cannot write 'obe_p3.dbf': No space left on device; Cannot write "
                           "'punte3.dbf': Input/output error ... SOME MARKS MAY ALREADY HAVE BEEN EXPORTED"));
  const std::vector<QString> zoe{QStringLiteral("1001"), QStringLiteral("Botha Zoe"), QStringLiteral("31.2")};
  const std::vector<QString> jack{QStringLiteral("1002"), QStringLiteral("Smith Jack"),
                                  QStringLiteral("43.8")};
  // The roll-back failed, so Zoe's and Jack's appended records stay after the earlier one.
  EXPECT_EQ(punte_rows(), (rows_t{earlier, zoe, jack}));  // its records stay
}

// Another program that locks the bytes where the export's records go,
// after the export began (one that locks the data it writes), refuses the
// export: the records of that table are written together, so none of them
// is, and its file stays as it was.
TEST_F(mark_export_test, a_record_another_program_locks_meanwhile_refuses_the_whole_table) {
  write_targets();
  write_book({{"1001", "Botha Zoe", {"5.0"}}, {"1002", "Smith Jack", {"7.0"}}, {"1003", "Nel Danie", {"A"}}});
  const QByteArray punte_before = test::read_native_file(punte_path());
  // Reads a little-endian 16-bit value from the table's header; in a dBASE file bytes 8-9 are the
  // header length and bytes 10-11 the record length.
  const auto u16 = [&](int at) {
    return qint64(quint8(punte_before[at])) | qint64(quint8(punte_before[at + 1])) << 8;
  };
  const qint64 header_length = u16(8), record_length = u16(10);
  std::unique_ptr<test::lock_holder> holder;
  // The other program locks the record once the export holds the places
  // of its records in punte3.dbf: at the lock of obe_p3.dbf that follows,
  // after the journal's rename into place.
  test::call_faults faults(native_folder());
  // Set at the first rename seen, which the comment above takes as the journal moved into place,
  // and never cleared.
  bool journal_in_place = false;
  faults.add_hook([&](const test::system_call& c) {
    journal_in_place = journal_in_place || c.kind == test::call_kind::rename;
    // The holder is made once, at the first lock of obe_p3.dbf after that rename. Its range starts
    // at header_length + 2 * record_length, the third record: the earlier learner is record 1, so
    // this is the second of the export's three, Jack's, named "record 3" in the message.
    if (journal_in_place && c.kind == test::call_kind::lock && test::on_file(c, "obe_p3.dbf") && !holder)
      holder =
          std::make_unique<test::lock_holder>(punte_path(), header_length + 2 * record_length, record_length);
    return 0;
  });
  const mark_export_result r = run(16, 100);
  ASSERT_TRUE(holder && holder->locked());
  EXPECT_EQ(r.outcome, mark_export_outcome::failed);
  EXPECT_EQ(r.message, QStringLiteral("EXPORT FAILED: Table 'punte3.dbf' is in use: another program holds "
                                      "record 3 locked ... NO MARKS WERE EXPORTED"));
  // The outcome is failed, yet the message says none were exported: punte3.dbf keeps every byte
  // and obe_p3.dbf only the earlier learner.
  EXPECT_EQ(test::read_native_file(punte_path()), punte_before);
  EXPECT_EQ(obe_rows(), rows_t{earlier});
}

}  // namespace
}  // namespace km
