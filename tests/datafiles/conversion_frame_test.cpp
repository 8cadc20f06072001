// The frame every table conversion shares, shown on the learner history:
// rows to records, the temporary file, the record file taken out first,
// the table retired into \save with a checked copy, the year limit.

#include "common/file_number_pool.h"
#include "common/open_random_files.h"
#include "conversion_fixture.h"
#include "datafiles/table_converter.h"
#include "platform/dbase/data_control.h"
#include "platform/file_system.h"
#include "platform/numbered_files.h"
#include "platform/record_bytes.h"
#include "platform/win_path.h"
#include "support/lock_holder.h"

namespace km::test {
namespace {

// Field layout of the history table: the learner number, then five code fields PH_STD_1 to 5 and
// five year fields PH_JAAR_1 to 5, so a row for it holds eleven values in that order.
const QString narrow_history_fields =
    QStringLiteral("PH_T_NR N(6,0); ") + repeated(QStringLiteral("PH_STD_%1 C(3)"), 1, 5) +
    QStringLiteral("; ") + repeated(QStringLiteral("PH_JAAR_%1 N(6,1)"), 1, 5);

// A history row of learner nr with code and year in slot 1 only.
QJsonArray history_row(int nr, const QString& code, double year) {
  // Order matters: number, code in PH_STD_1, four empty codes, year in PH_JAAR_1, four empty
  // years; eleven values in all, one per field of narrow_history_fields.
  QJsonArray row{nr, code};
  for (int i = 2; i <= 5; ++i) row.append(QJsonValue::Null);
  row.append(year);
  for (int i = 2; i <= 5; ++i) row.append(QJsonValue::Null);
  return row;
}

// Byte length of one record in Ppl_hst_random.txt; used both to walk the records and to predict
// file sizes, e.g. three rows give 3 * 88 = 264 bytes.
constexpr int history_length = 88;

class conversion_frame_test : public conversion_test {
 protected:
  void write_history(const std::vector<QJsonArray>& rows, const QList<int>& deleted = {}) {
    write_table(QStringLiteral("Ppl_hst.dbf"), narrow_history_fields, rows, deleted);
  }
  // The learner numbers of the records of Ppl_hst_random.txt.
  QList<float> learners() const {
    const QByteArray file = data_file(QStringLiteral("Ppl_hst_random.txt"));
    QList<float> out;
    // Reads only whole records: for a 264-byte file k runs 1 to 3, and a trailing part shorter
    // than 88 bytes is ignored; the learner number is the single float at offset 0 of each record.
    for (int k = 1; k * history_length <= file.size(); ++k) {
      out << platform::load_single(record(file, k, history_length), 0);
    }
    return out;
  }
  // Binds the start-up data control to the table, as the opening does.
  static platform::data_control& bound(const QString& table) {
    // Returns the one shared start-up control, so each call rebinds the same object to C:\DATA and
    // the given table rather than making a new one.
    platform::data_control& data1 = startup_data_control();
    data1.set_database_name(QStringLiteral("C:\\DATA"));
    data1.set_record_source(table);
    return data1;
  }
};

TEST_F(conversion_frame_test, rows_become_records_in_table_order_and_the_table_moves_into_save) {
  // Three live rows must become three records in table order, the table must leave DATA for save
  // byte for byte, and no .tmp file may be left behind.
  write_history({history_row(11, "10", 2012), history_row(12, "11", 2013), history_row(13, "12", 2014)});
  const QByteArray table = data_file(QStringLiteral("Ppl_hst.dbf"));
  open(QStringLiteral("PPLHST"));
  EXPECT_EQ(data_file(QStringLiteral("Ppl_hst_random.txt")).size(), 3 * history_length);
  EXPECT_EQ(learners(), (QList<float>{11, 12, 13}));
  EXPECT_FALSE(in_data(QStringLiteral("Ppl_hst.dbf")));
  EXPECT_EQ(saved_file(QStringLiteral("Ppl_hst.dbf")), table);
  EXPECT_EQ(g_pplhst_record_count, 3);
  EXPECT_NE(g_pplhst_file_number, 0) << "the opening opens the new file";
  EXPECT_TRUE(platform::list_files(QStringLiteral("C:\\DATA"), QStringLiteral("*.tmp")).isEmpty());
}

// Another program with the table open for writing (another computer's
// program of the suite editing a learner's history) would see its change
// go into save with the table: the conversion is refused as in use, in the
// teacher's language, and the folder stays as it was.
TEST_F(conversion_frame_test, a_table_another_program_has_open_for_writing_is_not_converted) {
  write_history({history_row(11, "10", 2012), history_row(12, "11", 2013)});
  const QByteArray table = data_file(QStringLiteral("Ppl_hst.dbf"));
  // Both languages are checked in turn; the lock holder lives only for one pass, so its lock is
  // released before the next language is tried.
  for (const bool afrikaans : {false, true}) {
    g_language = afrikaans;
    lock_holder other_program(platform::to_native_path(QStringLiteral("C:\\DATA\\Ppl_hst.dbf")));
    ASSERT_TRUE(other_program.locked());
    dialogs
        .expect_message(
            afrikaans
                ? QStringLiteral("DATASTEL C:\\DATA\\Ppl_hst.dbf  REEDS IN GEBRUIK ... PROBEER WEER LATER !")
                : QStringLiteral("DATASET C:\\DATA\\Ppl_hst.dbf  ALREADY IN  USE ... TRY AGAIN LATER !"))
        .icon(platform::msg_icon::critical);
    open(QStringLiteral("PPLHST"));
    dialogs.verify();
    EXPECT_EQ(data_file(QStringLiteral("Ppl_hst.dbf")), table);
    EXPECT_FALSE(in_data(QStringLiteral("Ppl_hst_random.txt")));
    EXPECT_FALSE(in_data(QStringLiteral("save\\Ppl_hst.dbf")));
  }
  // The language flag is global, so it is set back to English for the tests that follow.
  g_language = false;
}

TEST_F(conversion_frame_test, an_empty_table_gives_an_empty_file_and_is_still_retired) {
  // No rows still yields a record file, here of zero bytes, and the table is retired all the same.
  write_history({});
  open(QStringLiteral("PPLHST"));
  EXPECT_TRUE(in_data(QStringLiteral("Ppl_hst_random.txt")));
  EXPECT_EQ(data_file(QStringLiteral("Ppl_hst_random.txt")).size(), 0);
  EXPECT_TRUE(in_save(QStringLiteral("Ppl_hst.dbf")));
  EXPECT_FALSE(in_data(QStringLiteral("Ppl_hst.dbf")));
}

TEST_F(conversion_frame_test, a_deleted_row_gives_no_record) {
  // Row index 1 (learner 12) is marked deleted, so only 11 and 13 are expected.
  write_history({history_row(11, "10", 2012), history_row(12, "11", 2013), history_row(13, "12", 2014)}, {1});
  open(QStringLiteral("PPLHST"));
  EXPECT_EQ(learners(), (QList<float>{11, 13}));
}

TEST_F(conversion_frame_test, a_record_file_already_there_is_opened_and_the_table_left_alone) {
  write_history({history_row(11, "10", 2012)});
  const QByteArray table = data_file(QStringLiteral("Ppl_hst.dbf"));
  // A record file already present is opened as it stands: its 'x' bytes stay and the table is
  // neither converted nor moved into save.
  put(QStringLiteral("Ppl_hst_random.txt"), QByteArray(history_length, 'x'));
  put(QStringLiteral("ph2014_random.txt"), {});
  open(QStringLiteral("PPLHST"));
  EXPECT_EQ(data_file(QStringLiteral("Ppl_hst_random.txt")), QByteArray(history_length, 'x'));
  EXPECT_EQ(data_file(QStringLiteral("Ppl_hst.dbf")), table);
  EXPECT_FALSE(in_save(QStringLiteral("Ppl_hst.dbf")));
}

TEST_F(conversion_frame_test, a_save_folder_that_cannot_be_made_leaves_the_table_whole) {
  write_history({history_row(11, "10", 2012)});
  const QByteArray table = data_file(QStringLiteral("Ppl_hst.dbf"));
  // A plain file named save stops the folder from being made; the table must stay in DATA
  // unchanged, yet the record file is still written from it.
  put(QStringLiteral("save"), "a file where the folder should be");
  open(QStringLiteral("PPLHST"));  // nothing reaches the caller
  EXPECT_EQ(data_file(QStringLiteral("Ppl_hst.dbf")), table);
  EXPECT_EQ(learners(), (QList<float>{11}));
}

TEST_F(conversion_frame_test, an_older_copy_in_save_is_kept_under_a_numbered_name) {
  write_history({history_row(11, "10", 2012)});
  const QByteArray table = data_file(QStringLiteral("Ppl_hst.dbf"));
  // An older copy already in save is kept as Ppl_hst_1.dbf, and the table just retired takes the
  // plain name.
  put(QStringLiteral("save/Ppl_hst.dbf"), "OLD");
  open(QStringLiteral("PPLHST"));
  EXPECT_EQ(saved_file(QStringLiteral("Ppl_hst_1.dbf")), QByteArray("OLD"));
  EXPECT_EQ(saved_file(QStringLiteral("Ppl_hst.dbf")), table);
}

TEST_F(conversion_frame_test, the_year_limit_of_the_opening_holds) {
  struct year_case {
    const char* year;
    bool built;
  };
  // With year 2014 the file is built from the table; with 2015 it is opened empty and the table
  // stays in DATA.
  for (const year_case c : {year_case{"2014", true}, year_case{"2015", false}}) {
    SCOPED_TRACE(c.year);
    // Each case starts from an empty DATA folder with the previous case's file number closed, so
    // the second case cannot find the first one's record file.
    close_file(g_pplhst_file_number);
    for (const QString& name : platform::list_files(QStringLiteral("C:\\DATA")))
      platform::delete_file(QStringLiteral("C:\\DATA\\") + name, true);
    g_year = QLatin1String(c.year);
    write_history({history_row(11, "10", 2012)});
    open(QStringLiteral("PPLHST"));
    EXPECT_TRUE(in_data(QStringLiteral("Ppl_hst_random.txt"))) << "built, or opened empty";
    EXPECT_EQ(data_file(QStringLiteral("Ppl_hst_random.txt")).size(), c.built ? history_length : 0);
    EXPECT_EQ(in_data(QStringLiteral("Ppl_hst.dbf")), !c.built);
  }
}

TEST_F(conversion_frame_test, a_record_file_in_the_way_is_kept_in_save_before_the_new_one_is_written) {
  write_history({history_row(11, "10", 2012)});
  put(QStringLiteral("Ppl_hst_random.txt"), "older records");
  // Calls the conversion directly with a bound control, so the record file in the way is met by
  // the conversion itself rather than opened by the opening.
  services.create_ppl_hst_random(QStringLiteral("C:\\DATA"), bound(QStringLiteral("Ppl_hst.dbf")));
  // A non-empty record file in the way is moved into save before the new one replaces it.
  EXPECT_EQ(saved_file(QStringLiteral("Ppl_hst_random.txt")), QByteArray("older records"));
  EXPECT_EQ(learners(), (QList<float>{11}));
}

TEST_F(conversion_frame_test, an_empty_record_file_in_the_way_simply_goes) {
  write_history({history_row(11, "10", 2012)});
  put(QStringLiteral("Ppl_hst_random.txt"), {});
  services.create_ppl_hst_random(QStringLiteral("C:\\DATA"), bound(QStringLiteral("Ppl_hst.dbf")));
  // A zero-byte record file in the way is removed and not copied into save.
  EXPECT_FALSE(in_save(QStringLiteral("Ppl_hst_random.txt")));
  EXPECT_EQ(learners(), (QList<float>{11}));
}

TEST_F(conversion_frame_test, the_number_the_code_held_is_closed_and_the_written_file_is_closed) {
  write_history({history_row(11, "10", 2012)});
  put(QStringLiteral("other.txt"), "x");
  // The global number is taken from the pool and left open on another file, as if earlier code
  // still held it.
  g_pplhst_file_number = get_free_file_number(0);
  const std::int16_t held = g_pplhst_file_number;
  platform::open_file(held, QStringLiteral("C:\\DATA\\other.txt"), platform::open_mode::random, 1);
  services.create_ppl_hst_random(QStringLiteral("C:\\DATA"), bound(QStringLiteral("Ppl_hst.dbf")));
  EXPECT_FALSE(platform::is_numbered_file_open(held));
  // The conversion closes the number the code held and sets the global back to 0.
  EXPECT_EQ(g_pplhst_file_number, 0);
  // Every number given back: the pool hands out the same first number again.
  std::int16_t again = get_free_file_number(0);
  EXPECT_EQ(again, held);
  // Handed back so the pool starts the next test with this number free.
  close_file(again);
}

TEST_F(conversion_frame_test, a_temporary_file_left_by_a_broken_run_does_not_reach_the_records) {
  write_history({history_row(11, "10", 2012)});
  // A leftover temporary file of five 'z' records would give five learners if it were reused; only
  // learner 11 may appear, and the temporary file must be gone.
  put(conversion_temporary_name(*find_conversion("PPLHST")), QByteArray(5 * history_length, 'z'));
  open(QStringLiteral("PPLHST"));
  EXPECT_EQ(learners(), (QList<float>{11}));
  EXPECT_FALSE(in_data(conversion_temporary_name(*find_conversion("PPLHST"))));
}

TEST_F(conversion_frame_test, no_temporary_name_looks_like_a_source_or_record_file) {
  // No temporary name may start with su_ or end in _random.txt or .dbf in any letter case, so a
  // leftover one is never taken for a source table or a record file.
  for (const conversion& c : conversion_table()) {
    const QString name = conversion_temporary_name(c);
    EXPECT_FALSE(name.startsWith(QStringLiteral("su_"), Qt::CaseInsensitive)) << name.toStdString();
    EXPECT_FALSE(name.endsWith(QStringLiteral("_random.txt"), Qt::CaseInsensitive)) << name.toStdString();
    EXPECT_FALSE(name.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive)) << name.toStdString();
  }
}

}  // namespace
}  // namespace km::test
