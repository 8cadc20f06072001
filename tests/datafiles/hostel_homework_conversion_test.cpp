// The hostel file and the two homework files: memo fields, dates, the
// completed flag in every form a table gives it, and a learner number that
// must be a number.

#include <QFile>
#include <QJsonDocument>

#include "common/table_messages.h"
#include "conversion_fixture.h"
#include "platform/dialogs.h"
#include "platform/win_path.h"

namespace km::test {
namespace {

using hostel_conversion_test = conversion_test;

TEST_F(hostel_conversion_test, the_memo_keeps_its_line_ends_and_both_files_go_into_save) {
  // A line end comes first, then "abcdefghij" repeated and cut to 120 characters. The memo is
  // longer than the 100 bytes kept and has its line end inside them.
  QString memo = QStringLiteral("Eerste lyn\r\n");
  while (memo.size() < 120) memo += QStringLiteral("abcdefghij");
  memo = memo.left(120);
  write_table(
      QStringLiteral("k_h_dta.dbf"), hostel_fields,
      {row_of(hostel_fields,
              {{"KH_T_NR", 21}, {"KH_KOSHUIS", "Noordhuis123"}, {"KH_KAMER", "A2"}, {"KH_MEMO", memo}})});
  const QByteArray table = data_file(QStringLiteral("k_h_dta.dbf"));
  const QByteArray memo_file = data_file(QStringLiteral("k_h_dta.dbt"));
  open(QStringLiteral("KHDTA"));
  const QByteArray r = data_file(QStringLiteral("k_h_dta_random.txt"));
  ASSERT_EQ(r.size(), 122);
  // The record is 122 bytes. Bytes 22 to 121 hold the first 100 characters of the memo, line end
  // included.
  EXPECT_EQ(at(r, 22, 121), memo.left(100).toLatin1());
  // "Noordhuis123" keeps its first 8 characters at bytes 4 to 11.
  EXPECT_EQ(at(r, 4, 11), QByteArray("Noordhui"));
  // "A2" padded with blanks to the 5 bytes at 12 to 16. KH_WASGOED, never given, comes out as 5
  // blanks at 17 to 21.
  EXPECT_EQ(hex(at(r, 12, 16)), hex(bytes({0x41, 0x32, 0x20, 0x20, 0x20})));
  EXPECT_EQ(at(r, 17, 21), blanks(5));
  // Both the table and its memo file end up in save, with no copy of the memo file left in the
  // data folder.
  EXPECT_EQ(saved_file(QStringLiteral("k_h_dta.dbf")), table);
  EXPECT_EQ(saved_file(QStringLiteral("k_h_dta.dbt")), memo_file);
  EXPECT_FALSE(in_data(QStringLiteral("k_h_dta.dbt")));
}

// One hostel row of learner 5 in "Suid", room B1, with its note in a field
// of the given type and width.
dbf_builder hostel_table(char note_type, int note_width, const QByteArray& note) {
  dbf_builder b;
  b.field("KH_T_NR", 'N', 6)
      .field("KH_KOSHUIS", 'C', 8)
      .field("KH_KAMER", 'C', 5)
      .field("KH_WASGOED", 'C', 5);
  b.field("KH_MEMO", note_type, note_width);
  // The fourth value fills KH_WASGOED with nothing. The note goes into a field of whatever type
  // and width the caller chose.
  b.record({"5", "Suid", "B1", "", note});
  return b;
}

// A hostel table kept without a memo file (its note a text field) is
// retired alone.
TEST_F(hostel_conversion_test, a_table_without_memo_file_is_retired_alone) {
  // A 'C' note of width 100 needs no memo file. "kort" comes out padded with blanks to 100, and
  // only the .dbf is moved into save.
  write_raw_table(QStringLiteral("k_h_dta.dbf"), hostel_table('C', 100, "kort"));
  open(QStringLiteral("KHDTA"));
  const QByteArray r = data_file(QStringLiteral("k_h_dta_random.txt"));
  ASSERT_EQ(r.size(), 122);
  EXPECT_EQ(at(r, 4, 11), QByteArray("Suid    "));
  EXPECT_EQ(at(r, 22, 121), QByteArray("kort").leftJustified(100, ' '));
  EXPECT_TRUE(in_save(QStringLiteral("k_h_dta.dbf")));
  EXPECT_FALSE(in_data(QStringLiteral("k_h_dta.dbf")));
  EXPECT_FALSE(in_save(QStringLiteral("k_h_dta.dbt")));
}

// A table that cannot be read (its memo file gone, its header damaged) is
// told, leaves no record file, empty or not, and stays where it is; the
// next opening tries again and converts it once it can be read.
TEST_F(hostel_conversion_test, an_unreadable_table_is_told_leaves_no_record_file_and_is_tried_again) {
  // An 'M' note makes the table come with a k_h_dta.dbt. Both files' bytes are kept to put back
  // after the failing cases.
  write_raw_table(QStringLiteral("k_h_dta.dbf"), hostel_table('M', 10, "a note"));
  const QByteArray table = data_file(QStringLiteral("k_h_dta.dbf"));
  const QByteArray memo = data_file(QStringLiteral("k_h_dta.dbt"));
  struct row {
    const char* name;
    QByteArray table;  // the table's bytes while it cannot be read
    bool memo_there;
  };
  // One case has the table intact but its memo file removed. The other has the memo file present
  // but the table replaced by bytes that are no table.
  const row rows[] = {
      {"memo file missing", table, false},
      {"header damaged", QByteArray("\x03not a table at all"), true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    put(QStringLiteral("k_h_dta.dbf"), r.table);
    if (r.memo_there)
      put(QStringLiteral("k_h_dta.dbt"), memo);
    else
      QFile::remove(platform::to_native_path(QStringLiteral("C:\\DATA\\k_h_dta.dbt")));
    // Two openings per case. The message is expected each time, and still no record file appears,
    // the file number stays 0 and the table stays unmoved, so a failed build is tried again rather
    // than remembered.
    for (int opening = 1; opening <= 2; ++opening) {
      dialogs.expect_message(corrupt_message(QStringLiteral("C:\\DATA"), QStringLiteral("k_h_dta.dbf")))
          .icon(platform::msg_icon::critical);
      open(QStringLiteral("KHDTA"));
      dialogs.verify();
      EXPECT_FALSE(in_data(QStringLiteral("k_h_dta_random.txt")));
      EXPECT_EQ(g_khdta_file_number, 0);
      EXPECT_EQ(data_file(QStringLiteral("k_h_dta.dbf")), r.table);
      EXPECT_FALSE(in_save(QStringLiteral("k_h_dta.dbf")));
    }
  }
  // With both files back, the next opening converts the table and retires it into save.
  put(QStringLiteral("k_h_dta.dbf"), table);
  put(QStringLiteral("k_h_dta.dbt"), memo);
  open(QStringLiteral("KHDTA"));
  const QByteArray r = data_file(QStringLiteral("k_h_dta_random.txt"));
  ASSERT_EQ(r.size(), 122);
  EXPECT_EQ(at(r, 22, 121), QByteArray("a note").leftJustified(100, ' '));
  EXPECT_TRUE(in_save(QStringLiteral("k_h_dta.dbf")));
}

using homework_conversion_test = conversion_test;

// Only the type of hd_voltooi varies. The other six fields keep one layout, giving the 29-byte
// record.
QString homework_fields_done_as(const QString& done) {
  return QStringLiteral(
             "hd_t_nr C(6); hd_datum D; hd_pos_nr C(3); hd_rede N(3,0); hd_uitslag N(3,0); "
             "hd_opmerk N(3,0); hd_voltooi ") +
         done;
}

TEST_F(homework_conversion_test, the_completed_flag_from_logical_and_number_fields) {
  struct flag_case {
    const char* type;
    QJsonValue value;
    QByteArray expected;
  };
  // Logical Null and a number 0 give two zero bytes, and True and the number 3 give FF FF. The
  // texts "False" and "true" give the same two forms.
  const flag_case cases[] = {
      {"L", QJsonValue::Null, zeros(2)}, {"L", true, bytes({0xFF, 0xFF})},
      {"N(2,0)", 0, zeros(2)},           {"N(2,0)", 3, bytes({0xFF, 0xFF})},
      {"C(5)", "False", zeros(2)},       {"C(5)", "true", bytes({0xFF, 0xFF})},
  };
  for (const flag_case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + QJsonDocument(QJsonArray{c.value}).toJson().toStdString());
    // The record file of the previous case is discarded, so each case builds from its own table.
    discard(g_h_w_file_number, QStringLiteral("hw_random.txt"));
    const QString fields = homework_fields_done_as(QLatin1String(c.type));
    write_table(QStringLiteral("h_w_dta.dbf"), fields,
                {row_of(fields, {{"hd_t_nr", "17"}, {"hd_pos_nr", "B7"}, {"hd_voltooi", c.value}})});
    open(QStringLiteral("H_W"));
    const QByteArray r = data_file(QStringLiteral("hw_random.txt"));
    // hd_t_nr "17" is stored as a 4-byte single at bytes 0 to 3. The completed flag takes the last
    // two bytes, 27 and 28.
    ASSERT_EQ(r.size(), 29);
    EXPECT_EQ(hex(at(r, 27, 28)), hex(c.expected));
    EXPECT_EQ(hex(at(r, 0, 3)), hex(single_bytes(17)));
    EXPECT_EQ(hex(at(r, 4, 11)), hex(zeros(8))) << "a Null date";
  }
}

// A logical field holding "?" reads as Null, and a field of zero bytes as
// empty: both give False and blanks, never a failure.
TEST_F(homework_conversion_test, an_unknown_logical_and_a_zero_filled_field_read_as_empty) {
  dbf_builder b;
  b.field("hd_t_nr", 'N', 6).field("hd_datum", 'D', 8).field("hd_pos_nr", 'C', 3).field("hd_rede", 'N', 3);
  b.field("hd_uitslag", 'N', 3).field("hd_opmerk", 'N', 3).field("hd_voltooi", 'L', 1);
  // The leading blank is the dBase not-deleted flag. Then come learner 8, the date 20120305, three
  // zero bytes for hd_pos_nr, the three numbers 1, 2 and 3, and "?" for the logical.
  QByteArray raw =
      " " + QByteArray("     8") + QByteArray("20120305") + QByteArray(3, '\0') + "  1" + "  2" + "  3" + "?";
  b.raw_record(raw);
  write_raw_table(QStringLiteral("h_w_dta.dbf"), b);
  open(QStringLiteral("H_W"));
  const QByteArray r = data_file(QStringLiteral("hw_random.txt"));
  ASSERT_EQ(r.size(), 29);
  // The zero-filled hd_pos_nr comes out as three blanks, and the "?" gives the False form, two
  // zero bytes.
  EXPECT_EQ(at(r, 12, 14), blanks(3));
  EXPECT_EQ(hex(at(r, 27, 28)), hex(zeros(2)));
  // The date 20120305 gives these eight bytes at 4 to 11.
  EXPECT_EQ(hex(at(r, 4, 11)), hex(bytes({0x00, 0x00, 0x00, 0x00, 0xA0, 0x01, 0xE4, 0x40})));
  // hd_opmerk, the third number, is stored as a single at bytes 23 to 26.
  EXPECT_EQ(hex(at(r, 23, 26)), hex(single_bytes(3)));
}

TEST_F(homework_conversion_test, a_learner_number_that_is_no_number_ends_the_build_keeping_earlier_rows) {
  const QString fields = homework_fields_done_as(QStringLiteral("L"));
  write_table(QStringLiteral("h_w_dta.dbf"), fields,
              {row_of(fields, {{"hd_t_nr", "1"}}), row_of(fields, {{"hd_t_nr", "abc"}}),
               row_of(fields, {{"hd_t_nr", "3"}})});
  const QByteArray table = data_file(QStringLiteral("h_w_dta.dbf"));
  // The second row's "abc" stops the build, so only row 1 is written, 29 bytes. Row 3 is never
  // reached.
  open(QStringLiteral("H_W"));
  const QByteArray file = data_file(QStringLiteral("hw_random.txt"));
  ASSERT_EQ(file.size(), 29);
  EXPECT_EQ(hex(at(file, 0, 3)), hex(single_bytes(1)));
  // Because the build was cut short, the table is neither changed nor moved into save.
  EXPECT_EQ(data_file(QStringLiteral("h_w_dta.dbf")), table);
  EXPECT_FALSE(in_save(QStringLiteral("h_w_dta.dbf")));
}

TEST_F(homework_conversion_test, hw2_memo_is_cut_to_100_and_table_and_memo_are_retired) {
  const QString fields =
      QStringLiteral("HD_T_NR N(6,0); HD_B_DATUM D; HD_E_DATUM D; HD_W_D_S C(1); HD_F_DATUM D; HD_MEMO M");
  // 150 characters, so the cut to 100 shows.
  const QString memo = QString(150, u'm');
  write_table(
      QStringLiteral("hw2_dta.dbf"), fields,
      {row_of(
          fields,
          {{"HD_T_NR", 8}, {"HD_E_DATUM", date_cell(2013, 1, 2)}, {"HD_W_D_S", "W"}, {"HD_MEMO", memo}})});
  const QByteArray memo_file = data_file(QStringLiteral("hw2_dta.dbt"));
  open(QStringLiteral("HW2"));
  const QByteArray r = data_file(QStringLiteral("hw2_random.txt"));
  // The record is 129 bytes. HD_B_DATUM, never set, is zeros at 4 to 11, and the end date fills 12
  // to 19.
  ASSERT_EQ(r.size(), 129);
  EXPECT_EQ(at(r, 29, 128), QByteArray(100, 'm'));
  EXPECT_EQ(at(r, 20, 20), QByteArray("W"));
  EXPECT_EQ(hex(at(r, 4, 11)), hex(zeros(8)));
  EXPECT_EQ(hex(at(r, 12, 19)), hex(date_bytes(41276)));
  // Table and memo file both leave the data folder, and the memo file is kept unchanged in save.
  EXPECT_FALSE(in_data(QStringLiteral("hw2_dta.dbf")));
  EXPECT_FALSE(in_data(QStringLiteral("hw2_dta.dbt")));
  EXPECT_EQ(saved_file(QStringLiteral("hw2_dta.dbt")), memo_file);
}

}  // namespace
}  // namespace km::test
