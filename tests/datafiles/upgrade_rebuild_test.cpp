// The rebuilds of the older record layouts: the length test, the byte
// layout of each rebuilt record, the checked backup that doubles as the
// marker, and the opening's road to each rebuild.

#include "common/file_number_pool.h"
#include "common/record_file_not_ready.h"
#include "datafiles/write_failure_messages.h"
#include "platform/dialogs.h"
#include "platform/file_error.h"
#include "support/call_faults.h"
#include "upgrade_fixture.h"

namespace km::test {
namespace {

// A length that divides by the old length counts as old, even zero and even when it also divides
// by the new length (1496 = 44×34 = 17×88). Otherwise a length that divides by the new length
// counts as new. Anything else is damaged, such as 300 against 244 and 372, or 169 against 168 and
// 272.
TEST(layout_by_length, tells_old_new_and_damaged_files_apart) {
  struct row {
    qint64 length;
    int old_length;
    int new_length;
    layout_of_file expected;
  };
  const row rows[] = {
      {0, 34, 88, layout_of_file::old_layout},     {34, 34, 88, layout_of_file::old_layout},
      {68, 34, 88, layout_of_file::old_layout},    {88, 34, 88, layout_of_file::new_layout},
      {176, 34, 88, layout_of_file::new_layout},   {300, 244, 372, layout_of_file::damaged},
      {1496, 34, 88, layout_of_file::old_layout},  // a whole multiple of both: taken as old
      {272, 168, 272, layout_of_file::new_layout}, {169, 168, 272, layout_of_file::damaged},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.length);
    EXPECT_EQ(layout_by_length(r.length, r.old_length, r.new_length), r.expected);
  }
}

// One old learner-history record: number 1234, code "10 " with 2012 in
// slot 1, everything else blank or zero.
QByteArray old_history_record() {
  // The fields add up to 4+3+3+12+2+2+8 = 34 bytes, one old record, which the test asserts before
  // using it.
  return le_single(1234.0F) + blanks(3) + padded("10", 3) + blanks(12) + le16(0) + le16(2012) + zeros(8);
}

TEST_F(upgrade_test, learner_history_comes_out_in_the_new_layout_with_its_old_bytes_kept_as_the_marker) {
  const QByteArray old = old_history_record();
  ASSERT_EQ(old.size(), 34);
  put(QStringLiteral("Ppl_hst_random.txt"), old);
  // Opening the PPLHST code from C:\DATA is the road that reaches this rebuild.
  open(QStringLiteral("PPLHST"), QStringLiteral("C:\\DATA"));

  // The new record repeats the 34 old bytes in their places and adds 54 blanks, 88 bytes in all,
  // the new length the layout rows use.
  const QByteArray expected = bytes({0x00, 0x40, 0x9A, 0x44}) + blanks(3) + QByteArray("10 ") + blanks(12) +
                              bytes({0x00, 0x00, 0xDC, 0x07}) + zeros(8) + blanks(54);
  EXPECT_EQ(hex(bytes_of(QStringLiteral("Ppl_hst_random.txt"))), hex(expected));
  // The marker holds the file's old bytes unchanged, so it is also the backup of the file before
  // its rebuild.
  EXPECT_EQ(hex(bytes_of(QStringLiteral("ph2014_random.txt"))), hex(old));
  // After the rebuild the file reads as 88/88 = 1 record.
  EXPECT_EQ(g_pplhst_record_count, 1);
  EXPECT_FALSE(exists(QStringLiteral("Ppl_hst_random.new")));
}

TEST_F(upgrade_test, a_missing_file_is_marked_and_then_made_new_by_the_opening_once) {
  // With no file at all, the opening still leaves an empty marker and an empty current file.
  open(QStringLiteral("PIG"), QStringLiteral("C:\\DATA"));
  ASSERT_TRUE(exists(QStringLiteral("pig2014_random.txt")));
  EXPECT_EQ(bytes_of(QStringLiteral("pig2014_random.txt")).size(), 0);
  ASSERT_TRUE(exists(QStringLiteral("Ppl_pig_random.txt")));

  // A record written in the new layout is not taken for an old one later.
  const QByteArray new_record = le_single(5.0F) + zeros(368);
  // The file the first opening left open is closed by its number before its bytes are replaced.
  close_file(g_pig_file_number);
  // 4 + 368 = 372 bytes, one record in the new PIG layout.
  put(QStringLiteral("Ppl_pig_random.txt"), new_record);
  open(QStringLiteral("PIG"), QStringLiteral("C:\\DATA"));
  // The second opening leaves those bytes as written, and the empty marker stays empty.
  EXPECT_EQ(hex(bytes_of(QStringLiteral("Ppl_pig_random.txt"))), hex(new_record));
  EXPECT_EQ(bytes_of(QStringLiteral("pig2014_random.txt")).size(), 0);
}

TEST_F(upgrade_test, a_file_already_in_the_new_layout_or_damaged_is_not_rebuilt) {
  struct row {
    const char* code;
    const char* file;
    const char* marker;
    int length;
    bool marked;  // a copy of the file becomes the marker
  };
  // PPLHST at 88 bytes is one new record, so it is copied to its marker and left as is. PIG at 300
  // bytes is a multiple of neither 244 nor 372, so it is taken as damaged and gets no marker.
  const row rows[] = {
      {"PPLHST", "Ppl_hst_random.txt", "ph2014_random.txt", 88, true},
      {"PIG", "Ppl_pig_random.txt", "pig2014_random.txt", 300, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.code);
    QByteArray content;
    // The letters 'A' to 'W' repeat every 23 bytes, so the content is neither blank nor zero and
    // any moved byte shows.
    for (int i = 0; i < r.length; ++i) content += char('A' + i % 23);
    put(QLatin1String(r.file), content);
    open(QLatin1String(r.code), QStringLiteral("C:\\DATA"));
    EXPECT_EQ(hex(bytes_of(QLatin1String(r.file))), hex(content));
    EXPECT_EQ(exists(QLatin1String(r.marker)), r.marked);
    if (r.marked) {
      EXPECT_EQ(hex(bytes_of(QLatin1String(r.marker))), hex(content));
    }
  }
}

TEST_F(upgrade_test, pig_record_carries_elements_1_to_14_and_leaves_0_and_15_to_22_zero) {
  // The old record is a 4-byte number and four arrays of 15 singles, elements 0 to 14, each valued
  // 100×(array+1)+i so that its array and place can be read off: 4 + 4×15×4 = 244 bytes.
  QByteArray old = le_single(77.0F);
  for (int array = 0; array < 4; ++array)
    for (int i = 0; i <= 14; ++i) old += le_single(float(100 * (array + 1) + i));
  ASSERT_EQ(old.size(), 244);
  put(QStringLiteral("Ppl_pig_random.txt"), old);
  // Called directly, not through an opening, so only this rebuild runs.
  upgrade_ppl_pig_2014(QStringLiteral("C:\\DATA"));

  // Each new array has 23 elements: element 0 is zero, elements 1 to 14 are copied and elements 15
  // to 22 are zero, giving 4 + 4×(4+56+32) = 372 bytes. The old element 0 of each array (100, 200,
  // 300, 400) is not carried.
  QByteArray expected = le_single(77.0F);
  for (int array = 0; array < 4; ++array) {
    expected += zeros(4);
    for (int i = 1; i <= 14; ++i) expected += le_single(float(100 * (array + 1) + i));
    expected += zeros(8 * 4);
  }
  EXPECT_EQ(hex(bytes_of(QStringLiteral("Ppl_pig_random.txt"))), hex(expected));
  EXPECT_EQ(hex(bytes_of(QStringLiteral("pig2014_random.txt"))), hex(old));
}

// Old behaviour record n: its number, and 440 year, type and description
// codes that differ by record and position.
QByteArray old_behaviour_record(int n) {
  // Each of the three runs is 440 characters counted from 'a', 'A' or '0' and shifted by n, so a
  // record carried to the wrong place, or off by one byte, does not match: 4 + 3×440 = 1324 bytes.
  QByteArray out = le_single(float(n));
  for (char base : {'a', 'A', '0'}) {
    QByteArray codes;
    for (int i = 0; i < 440; ++i) codes += char(base + (n + i) % 10);
    out += codes;
  }
  return out;
}

TEST_F(upgrade_test, every_behaviour_record_is_carried_before_2016_and_none_is_touched_from_2016) {
  QByteArray old;
  for (int n = 1; n <= 501; ++n) old += old_behaviour_record(n);
  put(QStringLiteral("sb_random.txt"), old);
  open(QStringLiteral("S_B"), QStringLiteral("C:\\DATA"));

  const QByteArray rebuilt = bytes_of(QStringLiteral("sb_random.txt"));
  // Each new record is 4 + 3×(1+440) = 1327 bytes, and 501×1327 = 664827, so all 501 records were
  // carried.
  ASSERT_EQ(rebuilt.size(), 664827);
  EXPECT_EQ(hex(bytes_of(QStringLiteral("sb2014_random.txt"))), hex(old));
  const QByteArray last_old = old_behaviour_record(501);
  QByteArray last_new = last_old.left(4);
  // The expected last record puts one blank element 0 in front of each of the three old 440-byte
  // runs.
  for (int k = 0; k < 3; ++k) last_new += blanks(1) + last_old.mid(4 + 440 * k, 440);  // element 0 blank
  EXPECT_EQ(hex(rebuilt.mid(500 * 1327, 1327)), hex(last_new));
  EXPECT_EQ(g_s_b_record_count, 501);

  // With the year at 2016, the same old bytes are put in the NEXT folder and opened from C:\NEXT;
  // the file keeps its length and gets no marker.
  g_year = QStringLiteral("2016");
  put(QStringLiteral("sb_random.txt"), old, QStringLiteral("NEXT"));
  open(QStringLiteral("S_B"), QStringLiteral("C:\\NEXT"));
  EXPECT_EQ(bytes_of(QStringLiteral("sb_random.txt"), QStringLiteral("C:\\NEXT")).size(), old.size());
  EXPECT_FALSE(exists(QStringLiteral("sb2014_random.txt"), QStringLiteral("C:\\NEXT")));
}

// Old PI11 record: the two bounds, 3 cycles, cycle and task entries named
// and weighted by their number.
QByteArray old_pi11_record() {
  // The record holds bounds 80 and 20 as singles, then a 2-byte count of 3. Cycle names and
  // weights are elements 0 to 5; task names and the two weight arrays are elements 0 to 7, with
  // element 0 of each name run blank. The sum is 4+4+2+30+24+40+32+32 = 168 bytes.
  QByteArray out = le_single(80.0F) + le_single(20.0F) + le16(3);
  for (int i = 0; i <= 5; ++i)
    out += padded(i == 0 ? "" : QByteArray("C" + QByteArray::number(i)).constData(), 5);
  for (int i = 0; i <= 5; ++i) out += le_single(float(i));
  for (int i = 0; i <= 7; ++i)
    out += padded(i == 0 ? "" : QByteArray("T" + QByteArray::number(i)).constData(), 5);
  for (int i = 0; i <= 7; ++i) out += le_single(float(10 * i));
  for (int i = 0; i <= 7; ++i) out += le_single(float(100 * i));
  return out;
}

TEST_F(upgrade_test, pi11_without_pi5_is_rebuilt_once_and_both_halves_are_marked) {
  const QByteArray old = old_pi11_record();
  ASSERT_EQ(old.size(), 168);
  put(QStringLiteral("pi11_random.txt"), old);
  // Opening PI5 rebuilds pi11 even with no pi5 file present.
  open(QStringLiteral("PI5"), QStringLiteral("C:\\DATA"));

  // The first 64 bytes (bounds, count, cycle names and cycle weights) pass unchanged.
  QByteArray expected = old.left(64);
  // The task names grow to 16 entries of 5 bytes: a blank element 0, T1 to T7, then eight blanks.
  expected += blanks(5);
  for (int i = 1; i <= 7; ++i) expected += padded(QByteArray("T" + QByteArray::number(i)).constData(), 5);
  expected += blanks(8 * 5);
  // Each task weight array grows to 16 singles: a zero element 0, the old elements 1 to 7, then
  // eight zeros. That makes 64 + 80 + 2×64 = 272 bytes, the new length in the layout rows.
  for (int factor : {10, 100}) {
    expected += zeros(4);
    for (int i = 1; i <= 7; ++i) expected += le_single(float(factor * i));
    expected += zeros(8 * 4);
  }
  const QByteArray rebuilt = bytes_of(QStringLiteral("pi11_random.txt"));
  EXPECT_EQ(hex(rebuilt), hex(expected));
  EXPECT_EQ(hex(bytes_of(QStringLiteral("pi14_random.txt"))), hex(old));
  ASSERT_TRUE(exists(QStringLiteral("pi54_random.txt")));
  EXPECT_EQ(bytes_of(QStringLiteral("pi54_random.txt")).size(), 0);

  // Even when the PI5 half runs again, the PI11 half keeps to its marker.
  close_file(g_pi5_file_number);
  // Only the PI5 marker is removed, so the second opening runs the PI5 half again while pi14 still
  // exists.
  platform::delete_file(path(QStringLiteral("pi54_random.txt")));
  open(QStringLiteral("PI5"), QStringLiteral("C:\\DATA"));
  EXPECT_EQ(hex(bytes_of(QStringLiteral("pi11_random.txt"))), hex(rebuilt));
  EXPECT_TRUE(exists(QStringLiteral("pi54_random.txt")));
}

TEST_F(upgrade_test, pi5_without_pi11_is_rebuilt_all_the_same) {
  // The old PI5 record is a 5-byte code and 13 four-byte entries, elements 0 to 12, each starting
  // with its index: 5 + 52 = 57 bytes.
  QByteArray old = padded("AB1", 5);
  for (int i = 0; i <= 12; ++i) old += bytes({i, 0x11, 0x22, 0x33});
  ASSERT_EQ(old.size(), 57);
  put(QStringLiteral("pi5_random.txt"), old);
  open(QStringLiteral("PI5"), QStringLiteral("C:\\DATA"));

  // Bytes 9 to 56 are elements 1 to 12. Element 0 becomes zero and eight zero entries follow: 5 +
  // 4 + 48 + 32 = 89 bytes.
  QByteArray expected = padded("AB1", 5) + zeros(4) + old.mid(9, 48) + zeros(8 * 4);
  EXPECT_EQ(hex(bytes_of(QStringLiteral("pi5_random.txt"))), hex(expected));
  EXPECT_EQ(hex(bytes_of(QStringLiteral("pi54_random.txt"))), hex(old));
  ASSERT_TRUE(exists(QStringLiteral("pi14_random.txt")));
  EXPECT_EQ(bytes_of(QStringLiteral("pi14_random.txt")).size(), 0);
  EXPECT_EQ(g_pi5_record_count, 1);
}

// A rebuild that cannot finish is told, leaves the current file as it was
// and makes no marker, so that the next opening tries again.
TEST_F(upgrade_test, a_failed_step_leaves_the_current_file_as_it_was_and_unmarked) {
  struct row {
    const char* name;
    const char* read_only;       // the file made read-only; nullptr: none
    const char* refused_rename;  // the file a rename onto is refused (EACCES); nullptr: none
  };
  const row rows[] = {
      {"backup cannot be written", nullptr, "pig2014_random.txt"},
      {"current file cannot be replaced", "Ppl_pig_random.txt", nullptr},
  };
  const platform::file_error refused(platform::file_error::kind::permission_denied, QString());
  QByteArray old = le_single(3.0F) + zeros(240);
  int n = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row works in its own folder, R1 then R2, so files one row leaves cannot affect the
    // next.
    const QString folder = QStringLiteral("R%1").arg(++n);
    const QString win = QStringLiteral("C:\\") + folder;
    put(QStringLiteral("Ppl_pig_random.txt"), old, folder);
    if (r.read_only != nullptr) platform::set_read_only(path(QLatin1String(r.read_only), win), true);
    call_faults faults(drives.native_drive('C'));
    if (r.refused_rename != nullptr) faults.fail_each(call_kind::rename, r.refused_rename, access_denied);
    // Both faults are expected to surface as the same permission-denied message with an
    // exclamation icon, shown before the throw.
    dialogs.expect_message(record_file_not_upgraded_message(QStringLiteral("Ppl_pig_random.txt"), refused))
        .icon(platform::msg_icon::exclamation);
    EXPECT_THROW(upgrade_ppl_pig_2014(win), record_file_not_ready);
    dialogs.verify();
    EXPECT_EQ(hex(bytes_of(QStringLiteral("Ppl_pig_random.txt"), win)), hex(old));
    // No marker, .new or .old file may be left, so the next opening still sees the file as not
    // rebuilt.
    EXPECT_FALSE(exists(QStringLiteral("pig2014_random.txt"), win));
    EXPECT_FALSE(exists(QStringLiteral("Ppl_pig_random.new"), win));
    EXPECT_FALSE(exists(QStringLiteral("pig2014_random.old"), win));
    // The read-only flag set for this row is cleared at its end.
    if (r.read_only != nullptr) platform::set_read_only(path(QLatin1String(r.read_only), win), false);
  }
}

}  // namespace
}  // namespace km::test
