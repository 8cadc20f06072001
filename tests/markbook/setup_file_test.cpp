/*
 * Tests the saving and reading of a set-up file: a save writes each of the 200 cells as a quoted
 * value on its own CRLF line in Windows-1252, and a read takes either that layout or five values a
 * line, stops after the 200th value and marks a short file incomplete. The fixture works in a
 * temporary native folder that stands for C:\DATA, and on_disk reads the saved file back as raw
 * bytes. The fault tests make file calls below that folder fail through call_faults and check that
 * a failed save never alters an existing file or leaves one behind.
 */
#include "markbook/setup_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/file_error.h"
#include "support/call_faults.h"
#include "support/hex_dump.h"
#include "support/temp_drives.h"

namespace km {
namespace {

class setup_file_test : public test::temp_drives_test {
 protected:
  // The path the code under test is given; SetUp makes the native folder it resolves to before any
  // test writes there.
  const QString path = QStringLiteral("C:\\DATA\\setup_10ENGA.txt");
  void SetUp() override { drives.make_native_folder(QStringLiteral("C/DATA")); }
  QByteArray on_disk() const { return test::read_native_file(c(QStringLiteral("DATA/setup_10ENGA.txt"))); }
};

// Only the first row is filled, so every other cell is saved as an empty quoted value.
setup_rows one_test_row() {
  setup_rows rows;
  rows[0] = {QStringLiteral("CLASS TEST 1"), QStringLiteral("20"), QStringLiteral("5"), QString(),
             QStringLiteral("S1")};
  return rows;
}

TEST_F(setup_file_test, writes_200_quoted_lines) {
  write_setup_file(path, one_test_row());
  const QByteArray bytes = on_disk();
  // 817 is 37 bytes for the five quoted values of row 0 with their CRLFs, plus 195 empty values of
  // 4 bytes each ("" and CRLF).
  EXPECT_EQ(bytes.size(), 817);
  EXPECT_EQ(bytes.count("\r\n"), 200);
  QByteArray expected = "\"CLASS TEST 1\"\r\n\"20\"\r\n\"5\"\r\n\"\"\r\n\"S1\"\r\n";
  for (int i = 0; i < 195; ++i) expected += "\"\"\r\n";
  EXPECT_EQ(bytes, expected);
}

TEST_F(setup_file_test, writes_windows_1252) {
  setup_rows rows;
  rows[0].task_project = QStringLiteral("TOETS \u00EB");
  write_setup_file(path, rows);
  // U+00EB goes to disk as the single byte 0xEB, not as UTF-8, and reads back as the same
  // character.
  EXPECT_TRUE(on_disk().startsWith(QByteArray("\"TOETS \xEB\"\r\n")));
  EXPECT_EQ(read_setup_file(path).rows[0].task_project, QStringLiteral("TOETS \u00EB"));
}

TEST_F(setup_file_test, round_trips_every_cell) {
  setup_rows rows;
  // Each cell gets its own text, so a swapped or shifted cell breaks the equality below.
  for (int r = 0; r < setup_row_count; ++r)
    for (int c = 1; c <= setup_column_count; ++c)
      rows[std::size_t(r)].cell(c) = QStringLiteral("R%1C%2").arg(r).arg(c);
  write_setup_file(path, rows);
  const setup_file_read read = read_setup_file(path);
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(read.rows, rows);
}

TEST_F(setup_file_test, five_values_a_line_read_the_same) {
  QByteArray text;
  for (int r = 1; r <= setup_row_count; ++r)
    text += r == 1 ? QByteArray("\"TASK 1\",\"10\",\"5\",\"\",\"\"\r\n")
                   : QByteArray("\"\",\"\",\"\",\"\",\"\"\r\n");
  // Anything after the 200th value is ignored, and the read still counts as complete.
  text += "\"ignored after the 200th value\"\r\n";
  drives.write_native(QStringLiteral("C/DATA/setup_10ENGA.txt"), text);
  const setup_file_read read = read_setup_file(path);
  EXPECT_TRUE(read.complete);
  setup_rows expected;
  expected[0] = {QStringLiteral("TASK 1"), QStringLiteral("10"), QStringLiteral("5"), QString(), QString()};
  EXPECT_EQ(read.rows, expected);
}

TEST_F(setup_file_test, a_short_file_gives_what_it_held) {
  drives.write_native(QStringLiteral("C/DATA/setup_10ENGA.txt"), "\"TASK 1\"\r\n\"10\"\r\n\"5\"\r\n");
  const setup_file_read read = read_setup_file(path);
  EXPECT_FALSE(read.complete);
  EXPECT_EQ(read.rows[0].task_project, QStringLiteral("TASK 1"));
  // Values fill the cells in file order, so the third value lands in result_row and the cells
  // after it stay empty.
  EXPECT_EQ(read.rows[0].result_row, QStringLiteral("5"));
  EXPECT_EQ(read.rows[0].out_of, QString());
}

TEST_F(setup_file_test, a_missing_file_is_an_error) {
  EXPECT_THROW(read_setup_file(path), platform::file_error);
}

TEST_F(setup_file_test, a_write_that_dies_leaves_the_old_file_whole) {
  write_setup_file(path, one_test_row());
  const QByteArray before = on_disk();
  setup_rows other;
  other[0].task_project = QStringLiteral("SOMETHING ELSE");
  {
    test::call_faults full(c(QStringLiteral("DATA")));
    // Every write under DATA fails, so the save has to throw before the old file is replaced.
    full.fail_each(test::call_kind::write, "", test::disk_full);
    EXPECT_THROW(write_setup_file(path, other), platform::file_error);
  }
  EXPECT_EQ(on_disk(), before);
  write_setup_file(path, other);  // no number was left taken
  EXPECT_EQ(read_setup_file(path).rows, other);
}

// A first save that fails at any file call (a full disk) leaves no file,
// never an empty one; the next opening finds no set-up and nothing left
// beside it.
TEST_F(setup_file_test, a_first_save_that_fails_leaves_no_file) {
  std::vector<test::system_call> calls;
  {
    const test::call_faults counted(c(QStringLiteral("DATA")));
    write_setup_file(path, one_test_row());
    // A clean save first records every file call it makes; the loop below then fails each of those
    // calls alone, in turn.
    calls = counted.calls();
  }
  ASSERT_TRUE(QFile::remove(c(QStringLiteral("DATA/setup_10ENGA.txt"))));
  ASSERT_GT(calls.size(), 3u);
  for (const test::system_call& failing : calls) {
    SCOPED_TRACE(failing.number);
    SCOPED_TRACE(failing.line());
    bool failed = false;
    {
      test::call_faults full(c(QStringLiteral("DATA")));
      full.fail_call(failing.number, test::disk_full);
      try {
        write_setup_file(path, one_test_row());
      } catch (const platform::file_error&) {
        failed = true;
      }
    }
    if (!failed) {
      // A failing flush of the folder is passed over: the file is in place.
      EXPECT_EQ(read_setup_file(path).rows, one_test_row());
      ASSERT_TRUE(QFile::remove(c(QStringLiteral("DATA/setup_10ENGA.txt"))));
      continue;
    }
    // A failed first save leaves neither the set-up file nor any temporary beside it in the
    // folder.
    EXPECT_FALSE(QFileInfo::exists(c(QStringLiteral("DATA/setup_10ENGA.txt"))));
    EXPECT_THROW(read_setup_file(path), platform::file_error);
    EXPECT_EQ(QDir(c(QStringLiteral("DATA"))).entryList(QDir::Files), QStringList());
  }
}

}  // namespace
}  // namespace km
