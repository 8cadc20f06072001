/*
 * Tests the numbered-file statements, which run on temporary native folders reached through
 * Windows drive paths such as C:\. Each test opens files under numbers with open_file, runs the
 * text, record or byte statements on them, and checks either the bytes on disk through
 * read_native_file or the values and file_error kinds that come back. Text output replaces the old
 * file only at close_numbered_file. Closing all, abandoning, ending the program or leaving the
 * process all leave the old file whole, while random and binary files are written in place as they
 * go. Paths are matched without regard to case.
 */
#include "platform/numbered_files.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <functional>
#include <tuple>

#include "platform/file_system.h"
#include "platform/program.h"
#include "platform/record_layouts.h"
#include "support/call_faults.h"
#include "support/hex_dump.h"
#include "support/temp_drives.h"
#include "support/thrown_file_error.h"

namespace km::platform {
namespace {

using km::test::hex;
using km::test::read_native_file;
using km::test::thrown_file_error_kind;
using kind = file_error::kind;

// The fixture gives each test fresh drives. Its helpers use fixed numbers (1 for input, 2 for
// writing), so a test that uses them must not hold those numbers itself.
class NumberedFiles : public km::test::temp_drives_test {
 protected:
  // Writes a file natively and opens it for input under number 1.
  void open_text(const QByteArray& bytes) {
    // The file is placed natively first, because input mode refuses a file that does not exist
    // (see OpenFailures).
    drives.write_native("C/in.txt", bytes);
    open_file(1, "C:\\in.txt", open_mode::input);
  }

  // The bytes that one Write # statement puts in a file.
  QByteArray written_by(const std::vector<Value>& values) {
    open_file(2, "C:\\w.txt", open_mode::output);
    write_fields(2, values);
    // The close is what commits output text to disk, so the bytes are read only after it.
    close_numbered_file(2);
    return read_native_file(c("w.txt"));
  }
};

TEST_F(NumberedFiles, WriteStatementBytes) {
  struct Case {
    std::vector<Value> values;
    QByteArray bytes;
  };
  const Case cases[] = {
      {{Value::text(""), Value::text("")}, "\"\",\"\"\r\n"},
      {{Value::boolean(false)}, "#FALSE#\r\n"},
      {{Value::boolean(true), Value::int16(-3), Value::int32(70000)}, "#TRUE#,-3,70000\r\n"},
      {{Value::dbl(2.5), Value::dbl(20), Value::single(0.1f)}, "2.5,20,0.1\r\n"},
      {{Value::date(42811.0)}, "#2017-03-17#\r\n"},
      {{Value::date(42811.4375)}, "#2017-03-17 10:30:00#\r\n"},
      {{Value::date(0.75)}, "#18:00:00#\r\n"},
      {{Value::null(), Value(), Value::text("x")}, "#NULL#,,\"x\"\r\n"},
      {{Value::text("say \"hi\"")}, "\"say \"hi\"\"\r\n"},
      {{Value::text(QStringLiteral("Hoërskool"))}, "\"Ho\xebrskool\"\r\n"},
      {{}, "\r\n"},
  };
  // The streamed bytes name the failing case in the message.
  for (const auto& cs : cases) EXPECT_EQ(hex(written_by(cs.values)), hex(cs.bytes)) << cs.bytes.toStdString();
}

// Each case is read field by field from a file opened under number 1. After the last expected
// field the file must be at its end, and one more read must throw input_past_end.
TEST_F(NumberedFiles, InputFieldsTable) {
  struct Case {
    const char* name;
    QByteArray file;
    std::vector<Value> fields;
  };
  // Four NUL characters, the expected value of each of the two quoted fields in the first case.
  const QString nuls(4, QChar(0));
  // Unquoted fields such as 1 come back as text, not numbers. Blanks and tabs around an unquoted
  // field are trimmed. A quoted field keeps its line end. LF or CR alone ends a field. Anything
  // after a closing quote, up to the comma, is dropped.
  const Case cases[] = {
      {"NUL-filled quoted texts", QByteArray("\"\0\0\0\0\",\"\0\0\0\0\"\r\n", 15), {nuls, nuls}},
      {"quoted comma", "\"a,b\",c\r\n", {Value::text("a,b"), Value::text("c")}},
      {"Booleans", "#TRUE#,#false#\r\n", {Value::boolean(true), Value::boolean(false)}},
      {"unquoted field with blanks",
       "  hello world  ,\tnext\r\n",
       {Value::text("hello world"), Value::text("next")}},
      {"quoted field across a line end",
       "\"line1\r\nline2\",x\r\n",
       {Value::text("line1\r\nline2"), Value::text("x")}},
      {"dates",
       "#2017-03-17#,#2017-03-17 10:30:00#,#10:30:00#\r\n",
       {Value::date(42811.0), Value::date(42811.4375), Value::date(0.4375)}},
      {"null", "#NULL#\r\n", {Value::null()}},
      {"empty fields", "a,,b\r\n", {Value::text("a"), Value(), Value::text("b")}},
      {"rest after a closing quote dropped", "\"ab\"xy,c\n", {Value::text("ab"), Value::text("c")}},
      {"unknown hash field is text", "#junk#,1\r\n", {Value::text("#junk#"), Value::text("1")}},
      {"line ends LF and CR", "a\nb\rc", {Value::text("a"), Value::text("b"), Value::text("c")}},
      {"one value per line",
       "\"x\"\r\n\"20\"\r\n\"\"\r\n",
       {Value::text("x"), Value::text("20"), Value::text("")}},
      {"unclosed quote runs to the end", "\"abc", {Value::text("abc")}},
      {"cp1252", "\"Ho\xebrskool\"\r\n", {Value::text(QStringLiteral("Hoërskool"))}},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.name);
    // The same number 1 is reused on each pass, which works only because of the close at the end
    // of the loop.
    open_text(cs.file);
    for (const Value& expected : cs.fields) EXPECT_EQ(input_field(1), expected);
    EXPECT_TRUE(eof(1));
    EXPECT_EQ(thrown_file_error_kind([] { input_field(1); }), kind::input_past_end);
    close_numbered_file(1);
  }
}

// Writes four lines and reads every value back in order, so each encoding in WriteStatementBytes
// must be readable by input_field. That includes NUL texts, a comma inside quotes, dates with and
// without time, and null.
TEST_F(NumberedFiles, WriteThenInputRoundTrip) {
  const std::vector<std::vector<Value>> lines = {
      {Value::text(""), Value::text("")},
      {Value::boolean(false)},
      {Value::text(QString(4, QChar(0))), Value::text(QString(4, QChar(0)))},
      {Value::text("a,b"), Value::text("CLASS TEST 1"), Value::date(42811.0), Value::date(42811.5),
       Value::null()},
  };
  open_file(3, "C:\\setup.txt", open_mode::output);
  for (const auto& line : lines) write_fields(3, line);
  close_numbered_file(3);

  // The path is spelled in another case but reaches the same file.
  open_file(3, "C:\\SETUP.TXT", open_mode::input);
  for (const auto& line : lines)
    for (const Value& v : line) EXPECT_EQ(input_field(3), v);
  EXPECT_TRUE(eof(3));
}

// input_text gives each field's text form. #TRUE# becomes True, while #NULL# and an empty field
// both give an empty string.
TEST_F(NumberedFiles, InputTextGivesTextForms) {
  open_text("#TRUE#,\"x\",#NULL#,,12\r\n");
  EXPECT_EQ(input_text(1), "True");
  EXPECT_EQ(input_text(1), "x");
  EXPECT_EQ(input_text(1), "");
  EXPECT_EQ(input_text(1), "");
  EXPECT_EQ(input_text(1), "12");
}

TEST_F(NumberedFiles, LineInput) {
  // For line_input only LF ends a line, alone or after CR. A lone CR stays inside the line, as
  // mid\rcr shows, unlike input_field. The last line needs no line end.
  open_text("abc\r\nxyz\n\nmid\rcr\r\nlast");
  EXPECT_EQ(line_input(1), "abc");
  EXPECT_EQ(line_input(1), "xyz");
  EXPECT_EQ(line_input(1), "");
  EXPECT_EQ(line_input(1), "mid\rcr");
  EXPECT_FALSE(eof(1));
  EXPECT_EQ(line_input(1), "last");
  EXPECT_TRUE(eof(1));
  EXPECT_EQ(thrown_file_error_kind([] { line_input(1); }), kind::input_past_end);
}

// print_text adds no line end and print_line adds CR LF, so the file is abc, CR LF, CR LF, False,
// CR LF: 3+2+2+5+2 = 14 bytes. Positions count from 1, so the next byte is 15.
TEST_F(NumberedFiles, PrintStatements) {
  open_file(4, "C:\\p.txt", open_mode::output);
  print_text(4, "a");
  print_text(4, "b");
  print_line(4, "c");
  print_line(4);
  print_line(4, "False");
  EXPECT_EQ(lof(4), 14);
  EXPECT_EQ(seek_position(4), 15);
  close_numbered_file(4);
  EXPECT_EQ(read_native_file(c("p.txt")), "abc\r\n\r\nFalse\r\n");
}

// The file on disk is spelled Setup.TXT and is opened as setup.txt.
TEST_F(NumberedFiles, OutputReplacesFileWhenClosed) {
  drives.write_native("C/Setup.TXT", "old text");
  open_file(5, "C:\\setup.txt", open_mode::output);
  print_line(5, "new");
  // Until the close the old file is whole.
  EXPECT_EQ(read_native_file(c("Setup.TXT")), "old text");
  close_numbered_file(5);
  EXPECT_EQ(read_native_file(c("Setup.TXT")), "new\r\n");
  // The file of the other spelling was written; no second file appeared.
  EXPECT_EQ(QDir(drives.native_drive('C')).entryList(QDir::Files), QStringList{"Setup.TXT"});

  // An output file that is closed at once is empty.
  open_file(5, "C:\\SETUP.txt", open_mode::output);
  close_numbered_file(5);
  EXPECT_EQ(read_native_file(c("Setup.TXT")), "");
}

TEST_F(NumberedFiles, NewOutputFileExistsWhileOpen) {
  // Unlike replacing an existing file, a new output file is created by the open itself.
  open_file(5, "C:\\New.txt", open_mode::output);
  EXPECT_TRUE(file_exists("C:\\new.txt"));
  close_numbered_file(5);
  EXPECT_TRUE(file_exists("C:\\new.txt"));
}

TEST_F(NumberedFiles, AppendAddsAtTheEnd) {
  drives.write_native("C/log.txt", "one\r\n");
  // Append keeps the 5 bytes already there and adds 5 more, so lof gives 10 even before the close.
  open_file(6, "C:\\LOG.TXT", open_mode::append);
  print_line(6, "two");
  EXPECT_EQ(lof(6), 10);
  close_numbered_file(6);
  // Append on a file that does not exist creates it.
  open_file(6, "C:\\new_log.txt", open_mode::append);
  write_fields(6, {Value::boolean(true)});
  close_numbered_file(6);
  EXPECT_EQ(read_native_file(c("log.txt")), "one\r\ntwo\r\n");
  EXPECT_EQ(read_native_file(c("new_log.txt")), "#TRUE#\r\n");
}

// Every failed open must leave number 1 free, as the check after these calls shows. Numbers 0 and
// 512 are refused, while 511 is accepted in CloseAllClosesEveryNumber. A drive with no folder
// gives path_not_found, and a folder opened as a file gives other.
TEST_F(NumberedFiles, OpenFailures) {
  drives.write_native("C/a.txt", "a");
  drives.make_native_folder("C/folder");
  EXPECT_EQ(thrown_file_error_kind([] { open_file(1, "C:\\none.txt", open_mode::input); }),
            kind::file_not_found);
  EXPECT_EQ(thrown_file_error_kind([] { open_file(1, "C:\\nofolder\\a.txt", open_mode::input); }),
            kind::path_not_found);
  EXPECT_EQ(thrown_file_error_kind([] { open_file(1, "C:\\nofolder\\a.txt", open_mode::output); }),
            kind::path_not_found);
  EXPECT_EQ(thrown_file_error_kind([] { open_file(1, "Q:\\a.txt", open_mode::random, 44); }),
            kind::path_not_found);
  EXPECT_EQ(thrown_file_error_kind([] { open_file(1, "C:\\a*.txt", open_mode::output); }),
            kind::bad_file_name);
  EXPECT_EQ(thrown_file_error_kind([] { open_file(0, "C:\\a.txt", open_mode::input); }), kind::bad_file_name);
  EXPECT_EQ(thrown_file_error_kind([] { open_file(512, "C:\\a.txt", open_mode::input); }),
            kind::bad_file_name);
  EXPECT_EQ(thrown_file_error_kind([] { open_file(1, "C:\\folder", open_mode::input); }), kind::other);
  EXPECT_EQ(thrown_file_error_kind([] { open_file(1, "C:\\folder", open_mode::output); }), kind::other);
  EXPECT_EQ(thrown_file_error_kind([] { open_file(1, "C:\\a.txt", open_mode::random, 0); }),
            kind::bad_record_length);
  EXPECT_FALSE(is_numbered_file_open(1));

  // Sharing rules follow. Any number of inputs may share a file, but output or append is refused
  // while it is open for input. While it is open for append, random and input opens are refused
  // too. Case does not matter when the paths are compared.
  open_file(1, "C:\\a.txt", open_mode::input);
  EXPECT_EQ(thrown_file_error_kind([] { open_file(1, "C:\\b.txt", open_mode::output); }),
            kind::file_already_open);
  open_file(2, "C:\\A.TXT", open_mode::input);  // reading twice is allowed
  EXPECT_EQ(thrown_file_error_kind([] { open_file(3, "c:\\a.txt", open_mode::output); }),
            kind::file_already_open);
  EXPECT_EQ(thrown_file_error_kind([] { open_file(3, "c:\\a.txt", open_mode::append); }),
            kind::file_already_open);
  close_all_numbered_files();
  EXPECT_FALSE(is_numbered_file_open(1));
  EXPECT_FALSE(is_numbered_file_open(2));

  open_file(3, "C:\\a.txt", open_mode::append);
  EXPECT_EQ(thrown_file_error_kind([] { open_file(4, "C:\\A.txt", open_mode::random, 1); }),
            kind::file_already_open);
  EXPECT_EQ(thrown_file_error_kind([] { open_file(4, "C:\\A.txt", open_mode::input); }),
            kind::file_already_open);
}

TEST_F(NumberedFiles, ReadOnlyFiles) {
  drives.write_native("C/ro.txt", "keep");
  // Only output and append are refused on a read-only file, and the refused open leaves the
  // contents untouched.
  set_read_only("C:\\ro.txt", true);
  EXPECT_EQ(thrown_file_error_kind([] { open_file(1, "C:\\ro.txt", open_mode::output); }),
            kind::permission_denied);
  EXPECT_EQ(thrown_file_error_kind([] { open_file(1, "C:\\ro.txt", open_mode::append); }),
            kind::permission_denied);
  EXPECT_EQ(read_native_file(c("ro.txt")), "keep");

  // A read-only record file can be read but not written.
  open_file(1, "C:\\ro.txt", open_mode::random, 4);
  EXPECT_EQ(get_record(1, 1), "keep");
  EXPECT_EQ(thrown_file_error_kind([] { put_record(1, 1, "lose"); }), kind::permission_denied);
  EXPECT_EQ(read_native_file(c("ro.txt")), "keep");
}

// The statements are checked against the mode of their number: text statements need text modes,
// records need random, bytes need binary, and seek is refused on output. A number that is not open
// gives bad_file_name.
TEST_F(NumberedFiles, StatementsCheckModeAndNumber) {
  drives.write_native("C/a.txt", "a");
  open_file(1, "C:\\a.txt", open_mode::input);
  open_file(2, "C:\\b.txt", open_mode::output);
  open_file(3, "C:\\r.dat", open_mode::random, 4);
  EXPECT_EQ(thrown_file_error_kind([] { print_line(1, "x"); }), kind::bad_file_mode);
  EXPECT_EQ(thrown_file_error_kind([] { input_field(2); }), kind::bad_file_mode);
  EXPECT_EQ(thrown_file_error_kind([] { get_record(1, 1); }), kind::bad_file_mode);
  EXPECT_EQ(thrown_file_error_kind([] { put_bytes(3, 1, "x"); }), kind::bad_file_mode);
  EXPECT_EQ(thrown_file_error_kind([] { line_input(3); }), kind::bad_file_mode);
  EXPECT_EQ(thrown_file_error_kind([] { seek(2, 1); }), kind::bad_file_mode);
  EXPECT_EQ(thrown_file_error_kind([] { get_record(9, 1); }), kind::bad_file_name);
  EXPECT_EQ(thrown_file_error_kind([] { seek(9, 1); }), kind::bad_file_name);
  EXPECT_EQ(thrown_file_error_kind([] { eof(0); }), kind::bad_file_name);
  EXPECT_EQ(numbered_file_mode(3), open_mode::random);
  EXPECT_EQ(numbered_file_record_length(3), 4);
  EXPECT_EQ(numbered_file_path(1), "C:\\a.txt");
  // Closing a number that is not open, even one outside 1 to 511, is silently ignored.
  close_numbered_file(9);  // not open: no error
  close_numbered_file(999);
  close_numbered_file(3);
  EXPECT_FALSE(is_numbered_file_open(3));
  EXPECT_TRUE(is_numbered_file_open(1));
}

TEST_F(NumberedFiles, RandomRecordsWithGapFill) {
  // Random mode creates the file, empty, at open, unlike output.
  open_file(101, "C:\\PUVak_random.txt", open_mode::random, 4);
  EXPECT_EQ(lof(101), 0);
  EXPECT_TRUE(file_exists("C:\\puvak_random.txt"));  // created empty by the open

  // Record 3 of length 4 starts at byte 9, so bytes 1 to 8 (records 1 and 2) are filled with zeros
  // and the file grows to 12 bytes.
  put_record(101, 3, "ABCD");
  EXPECT_EQ(hex(read_native_file(c("PUVak_random.txt"))), hex(QByteArray("\0\0\0\0\0\0\0\0ABCD", 12)));
  EXPECT_EQ(lof(101), 12);

  EXPECT_EQ(get_record(101, 1), QByteArray(4, '\0'));
  EXPECT_FALSE(eof(101));
  EXPECT_EQ(get_record(101, 3), "ABCD");
  EXPECT_FALSE(eof(101));
  // With no number, get_record reads the record after the last one used. After record 3 this is
  // record 4, which lies wholly past the end and comes back as zeros.
  EXPECT_EQ(get_record(101), QByteArray(4, '\0'));  // record 4, past the end
  EXPECT_TRUE(eof(101));
  EXPECT_EQ(lof(101), 12);  // reading past the end does not grow the file

  put_record(101, 2, "xy");  // a short record is completed with zeros
  EXPECT_EQ(get_record(101, 2), QByteArray("xy\0\0", 4));
  // put_record without a number follows the last get as well: record 2 was just read, so this
  // writes record 3.
  put_record(101, "next");  // after the one just read: record 3
  EXPECT_EQ(get_record(101, 3), "next");

  seek(101, 1);
  EXPECT_EQ(seek_position(101), 1);
  EXPECT_FALSE(eof(101));
  put_record(101, "one!");
  EXPECT_EQ(seek_position(101), 2);
  EXPECT_EQ(get_record(101, 1), "one!");

  // A record longer than the record length is refused. Record numbers start at 1, so 0 is refused
  // by put, get and seek.
  EXPECT_EQ(thrown_file_error_kind([] { put_record(101, 1, "12345"); }), kind::bad_record_length);
  EXPECT_EQ(thrown_file_error_kind([] { put_record(101, 0, "1"); }), kind::bad_record_number);
  EXPECT_EQ(thrown_file_error_kind([] { get_record(101, 0); }), kind::bad_record_number);
  EXPECT_EQ(thrown_file_error_kind([] { seek(101, 0); }), kind::bad_record_number);
  close_numbered_file(101);
  EXPECT_EQ(hex(read_native_file(c("PUVak_random.txt"))), hex(QByteArray("one!xy\0\0next", 12)));
}

TEST_F(NumberedFiles, PartRecordAtTheEnd) {
  drives.write_native("C/part.dat", "ABCDEF");
  open_file(1, "C:\\part.dat", open_mode::random, 4);
  // Record 2 covers bytes 5 to 8, but only EF exist. The missing bytes come back as zeros, and the
  // file keeps its length of 6.
  EXPECT_EQ(get_record(1, 2), QByteArray("EF\0\0", 4));
  EXPECT_TRUE(eof(1));
  EXPECT_EQ(lof(1), 6);
}

TEST_F(NumberedFiles, RecordBuffersThroughRandomFile) {
  // The file uses the layout's record length, 44 bytes as the check at the end shows. Writing
  // record 2 therefore zero-fills record 1, and lof gives 2 × 44 = 88.
  open_file(1, "C:\\exp_mrk_control.txt", open_mode::random, exp_mrk_control_record.length);
  record_buffer rec(exp_mrk_control_record);
  rec.set_text("grade", "10");
  rec.set_single("subject_total", 62.5f);
  put_record(1, 2, rec);
  EXPECT_EQ(lof(1), 88);

  record_buffer back(exp_mrk_control_record);
  get_record(1, 2, back);
  // The text comes back padded with a blank, as the record stores it.
  EXPECT_EQ(back.get_text("grade"), "10 ");
  EXPECT_EQ(back.get_single("subject_total"), 62.5f);
  get_record(1, 1, back);
  EXPECT_EQ(back.bytes(), QByteArray(44, '\0'));
}

TEST_F(NumberedFiles, BinaryBytes) {
  open_file(7, "C:\\b.bin", open_mode::binary);
  // Binary positions count bytes from 1. Writing xy at byte 5 zero-fills bytes 1 to 4 and leaves
  // the position at 7.
  put_bytes(7, 5, "xy");
  EXPECT_EQ(hex(read_native_file(c("b.bin"))), hex(QByteArray("\0\0\0\0xy", 6)));
  EXPECT_EQ(seek_position(7), 7);
  EXPECT_EQ(get_bytes(7, 4, 2), QByteArray("\0x", 2));
  EXPECT_FALSE(eof(7));
  // Bytes 7 and 8 lie past the end of the 6-byte file, so they come back as zeros. The read sets
  // eof but does not grow the file.
  EXPECT_EQ(get_bytes(7, 6, 3), QByteArray("y\0\0", 3));
  EXPECT_TRUE(eof(7));
  EXPECT_EQ(lof(7), 6);
  EXPECT_EQ(thrown_file_error_kind([] { get_bytes(7, 0, 1); }), kind::bad_record_number);
}

TEST_F(NumberedFiles, InputEofAndLof) {
  open_text("\"a\"\r\n");
  // The file is the quote, a, the quote, CR and LF: 5 bytes. Reading starts at position 1.
  EXPECT_EQ(lof(1), 5);
  EXPECT_FALSE(eof(1));
  EXPECT_EQ(seek_position(1), 1);
  EXPECT_EQ(input_field(1), Value::text("a"));
  EXPECT_TRUE(eof(1));
  // Position 2 is the a. Read from there the field counts as unquoted and runs to the line end, so
  // the closing quote becomes part of the text.
  seek(1, 2);
  EXPECT_EQ(input_field(1), Value::text("a\""));  // read from inside the quotes
}

TEST_F(NumberedFiles, EmptyInputFileIsAtEnd) {
  open_text("");
  EXPECT_TRUE(eof(1));
  EXPECT_EQ(lof(1), 0);
  EXPECT_EQ(thrown_file_error_kind([] { input_field(1); }), kind::input_past_end);
}

TEST_F(NumberedFiles, DiskFullIsReported) {
  // Writes to /dev/full fail with no space left, so a link to it inside drive C gives a file on
  // which every write fails.
  if (!QFileInfo::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ASSERT_TRUE(QFile::link("/dev/full", c("full.txt")));
  // Opening a device for append makes Qt warn that it cannot seek there.
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  open_file(1, "C:\\full.txt", open_mode::append);
  // The earlier handler is put back at once, so only the warning from this open is hidden.
  qInstallMessageHandler(previous);
  EXPECT_EQ(thrown_file_error_kind([] { print_line(1, "text"); }), kind::disk_full);
}

// A text file whose new text the disk has no room for when it is put in
// place (at the close), or fails to flush: the failure names the file by
// its Windows path and keeps the native path out of every text of it, so
// that no message shows the teacher a folder of this computer.
TEST_F(NumberedFiles, OutputThatCannotBePutInPlaceIsToldByItsWindowsPath) {
  // Two faults at the close: a failed write becomes disk_full, and a failed sync becomes other. In
  // both cases the old contents must survive.
  for (const auto& [call, error, failure] :
       {std::tuple{km::test::call_kind::write, km::test::disk_full, kind::disk_full},
        std::tuple{km::test::call_kind::sync, km::test::io_error, kind::other}}) {
    SCOPED_TRACE(int(failure));
    drives.write_native("C/setup.txt", "old");
    open_file(5, "C:\\setup.txt", open_mode::output);
    print_line(5, "new");
    // The faults are set after the print, so only the close meets them.
    km::test::call_faults faults(drives.native_drive('C'));
    faults.fail_each(call, "", error);
    try {
      close_numbered_file(5);
      ADD_FAILURE() << "the close did not fail";
    } catch (const file_error& e) {
      EXPECT_EQ(e.which(), failure);
      EXPECT_EQ(e.path(), QStringLiteral("C:\\setup.txt"));
      // Both the what() text and text() are checked, as either may reach a message.
      EXPECT_FALSE(QString::fromUtf8(e.what()).contains(drives.native_drive('C'))) << e.what();
      EXPECT_FALSE(e.text().contains(drives.native_drive('C'))) << e.text().toStdString();
    }
    EXPECT_EQ(read_native_file(c("setup.txt")), "old");
  }
}

// A disk that fills part-way through one write: a small tmpfs of its own,
// mounted in a child process's own mount namespace, takes the first 16 KB
// of a longer line and then has no room left.
TEST_F(NumberedFiles, DiskFillingPartWayIsReportedAsFull) {
  // The folder must exist before the child can mount over it.
  ASSERT_TRUE(QDir().mkpath(c("small")));
  const QByteArray small = c("small").toLocal8Bit();
  // Buffered output is flushed before the fork, so that the child does not write it a second time.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Without root, a new user namespace is needed to get the right to make a mount namespace.
    const int flags = ::geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
    // Making every mount private keeps the tmpfs mount from spreading out of the child's
    // namespace. Exit code 100 marks a setup that could not be done, so the parent can tell it
    // apart from a result.
    if (::unshare(flags) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", small.constData(), "tmpfs", 0, "size=16k") != 0)
      ::_exit(100);
    open_file(1, "C:\\small\\log.txt", open_mode::append);
    // 40000 characters are far more than the tmpfs can hold, so the write must fail part-way. The
    // error kind is passed back as the exit code, and _exit skips the child's static destructors
    // and test teardown.
    const kind k = thrown_file_error_kind([] { print_line(1, QString(40000, QLatin1Char('x'))); });
    ::_exit(int(k));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 100) << "no small file system could be mounted";
  // The exit status carries only the low 8 bits, so this compare relies on the kind's value
  // fitting in them.
  EXPECT_EQ(WEXITSTATUS(status), int(kind::disk_full));
}

TEST_F(NumberedFiles, CloseAllClosesEveryNumber) {
  // Numbers 11, 101 and 511 cover output, random and binary modes.
  open_file(11, "C:\\a.txt", open_mode::output);
  open_file(101, "C:\\b.dat", open_mode::random, 10);
  open_file(511, "C:\\c.bin", open_mode::binary);
  put_bytes(511, 1, "xy");
  close_all_numbered_files();
  for (int n : {11, 101, 511}) EXPECT_FALSE(is_numbered_file_open(n)) << n;
  // Random and binary files are written in place as they go.
  EXPECT_EQ(read_native_file(c("c.bin")), "xy");
}

// The settings file of three lines, as the suite writes it.
const QByteArray three_lines = "\"SCHOOL\",\"x\"\r\n#FALSE#\r\n\"a\",\"b\"\r\n";

// Opens setup.txt (three lines) for output under number 5 and writes one line.
void start_rewrite(km::test::temp_drives& drives) {
  // Writes the old contents first, so that each road can be checked for leaving them whole.
  drives.write_native("C/setup.txt", three_lines);
  open_file(5, "C:\\setup.txt", open_mode::output);
  print_line(5, "one line");
}

TEST_F(NumberedFiles, UnclosedOutputIsAbandonedOnEveryOtherRoad) {
  struct Case {
    const char* road;
    std::function<void()> give_up;
  };
  // None of these roads goes through close_numbered_file. end_program also throws program_ended,
  // which the lambda expects.
  const Case cases[] = {
      {"close all", [] { close_all_numbered_files(); }},
      {"abandon", [] { abandon_numbered_file(5); }},
      {"end of program", [] { EXPECT_THROW(end_program(), program_ended); }},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.road);
    start_rewrite(drives);
    cs.give_up();
    EXPECT_FALSE(is_numbered_file_open(5));
    EXPECT_EQ(read_native_file(c("setup.txt")), three_lines);
    // The temporary file is gone with it.
    EXPECT_EQ(QDir(drives.native_drive('C')).entryList(QDir::Files | QDir::Hidden), QStringList{"setup.txt"});
  }
  // The explicit close is the one road that commits.
  start_rewrite(drives);
  // Only close_numbered_file commits, as the replaced contents show.
  close_numbered_file(5);
  EXPECT_EQ(read_native_file(c("setup.txt")), "one line\r\n");
}

using NumberedFilesDeathTest = NumberedFiles;

// EXPECT_EXIT runs the block in a child process. std::exit runs the destructors of static objects,
// so the file is given up there, and the parent then finds the old text and no temporary file.
TEST_F(NumberedFilesDeathTest, UnclosedOutputIsAbandonedWhenTheProgramGoesAway) {
  // The child process leaves with the file open: the table of numbers is
  // destroyed with the other static objects.
  EXPECT_EXIT(
      {
        start_rewrite(drives);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_native_file(c("setup.txt")), three_lines);
  EXPECT_EQ(QDir(drives.native_drive('C')).entryList(QDir::Files | QDir::Hidden), QStringList{"setup.txt"});
}

}  // namespace
}  // namespace km::platform
