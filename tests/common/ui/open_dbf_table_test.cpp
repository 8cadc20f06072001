/*
 * Checks open_dbf_table, which opens a .dbf table of a folder into a data_control and returns
 * true, false or the empty Value; it may rewrite the folder, the table name and the read-only flag
 * it is given. The fixture maps Windows drive letters onto folders below a temporary base and
 * scripts each message box a case must show. It can also record or fail system calls on a drive.
 * The cases follow the opening's path: folder and drive checks, networklock.txt in the settings
 * folder, and restoring missing files from the .org and .ort templates in the program folder. They
 * go on to the repair of damaged tables with copies kept in the administration folder's temp, the
 * special table names, and engine failures turned into messages, closed windows or the end of the
 * program.
 */
#include "common/open_dbf_table.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "common/file_number_pool.h"
#include "common/record_layout_code.h"
#include "common/shared_variables.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/recordset.h"
#include "platform/file_system.h"
#include "platform/numbered_files.h"
#include "platform/program.h"
#include "platform/ui/form.h"
#include "platform/ui/window_registry.h"
#include "platform/win_path.h"
#include "support/call_faults.h"
#include "support/dbf_builder.h"
#include "support/hex_dump.h"
#include "support/lock_holder.h"
#include "support/refused_table_lock.h"
#include "support/scripted_dialogs.h"
#include "support/temp_drives.h"
#include "support/value_printing.h"

namespace km {
namespace {

// The message for the table marks1 of C:\DATA that cannot be used or repaired.
const QString corrupt_marks1_in_data =
    QStringLiteral("FILE  'MARKS1'  IN  'C:\\DATA'  IS CORRUPT!\r\nPLEASE RESTORE YOUR LAST BACKUP COPY ...");

using platform::dbf_error;
using platform::dbf_error_kind;
using platform::msg_buttons;
using platform::msg_icon;
using platform::Value;

// The three results of open_dbf_table. nothing, the empty Value, is kept apart from false, as when
// Ppl_xtra is skipped or a failure comes after the table has opened.
const Value yes = Value(true);
const Value no = Value(false);
const Value nothing = Value();

// A table of two records.
test::dbf_builder two_names() {
  // Tests compare files with two_names().dbf(), so each call must build the same bytes. The table
  // has a 10-character NAME and a MARK of 5 with one decimal, and two records.
  return test::dbf_builder()
      .field("NAME", 'C', 10)
      .field("MARK", 'N', 5, 1)
      .record({"Anna", "12.5"})
      .record({"Ben", "7.0"});
}

// A table with a memo field (its .dbt beside it).
test::dbf_builder with_memo() {
  // The memo field makes has_memo() true, so put_template also writes the .ort memo template.
  return test::dbf_builder().field("NAME", 'C', 10).field("NOTE", 'M', 10).record({"Anna", "a long note"});
}

class open_dbf_table_test : public test::clean_state_test {
 protected:
  // The shared folders are set in Windows form and the matching native folders are made, with the
  // drive letter as a top folder below drives.base(): C:\PROG becomes C/PROG.
  void SetUp() override {
    g_program_path = QStringLiteral("C:\\PROG");
    g_settings_folder = QStringLiteral("C:\\ProgramData\\OSKAVEN");
    g_admin_folder = QStringLiteral("C:\\ADMIN");
    drives.make_native_folder(QStringLiteral("C/PROG"));
    drives.make_native_folder(QStringLiteral("C/ProgramData/OSKAVEN"));
    drives.make_native_folder(QStringLiteral("C/DATA"));
  }
  void TearDown() override {
    // Verifying first makes a scripted message the case never saw fail it; the control is closed
    // before the base class's TearDown runs.
    dialogs.verify();
    control.close_database();
    test::clean_state_test::TearDown();
  }

  // Writes a table at a native place below the drives ("C/DATA/marks1.dbf").
  QString put_table(const test::dbf_builder& b, const QString& relative) {
    // Returns the native path that write gives, which call_path and lock_holder take in later
    // tests.
    const QString path = drives.base() + QStringLiteral("/") + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return b.write(path);
  }
  // The program folder's templates of a table.
  void put_template(const QString& table, const test::dbf_builder& b) {
    // Templates sit in the program folder as table.org, with table.ort for the memo file.
    drives.write_native(QStringLiteral("C/PROG/") + table + QStringLiteral(".org"), b.dbf());
    if (b.has_memo())
      drives.write_native(QStringLiteral("C/PROG/") + table + QStringLiteral(".ort"), b.dbt());
  }
  QByteArray bytes_of(const QString& win_path) const {
    // Reads a file by its Windows path, mapped onto the temporary drives by to_native_path.
    return test::read_native_file(platform::to_native_path(win_path));
  }
  static bool exists(const QString& win_path) { return platform::file_exists(win_path); }
  // The "in use" message for marks1 of C:\DATA.
  void expect_in_use_message(bool afrikaans) {
    // The in-use text upper-cases the folder but keeps the table name as given, and comes with a
    // critical icon and an OK button.
    dialogs
        .expect_message(
            afrikaans ? QStringLiteral("DATASTEL C:\\DATA\\marks1  REEDS IN GEBRUIK ... PROBEER WEER LATER !")
                      : QStringLiteral("DATASET C:\\DATA\\marks1  ALREADY IN  USE ... TRY AGAIN LATER !"))
        .icon(msg_icon::critical)
        .buttons(msg_buttons::ok);
  }
  // The NAME field of the current record, without its filling blanks.
  QString name_of_current() { return control.recordset().value(QStringLiteral("NAME")).to_text().trimmed(); }

  Value open(QString& folder, const QString& table, bool require_records = false) {
    table_name = table;
    // The tests read table_name and read_only back after the call, because open_dbf_table can
    // change both (ppl_dta becomes ppl_cmp; read-only can be turned on).
    return open_dbf_table(folder, control, require_records, table_name, read_only);
  }

  // Drive letters as folders below one temporary base.
  test::temp_drives drives;
  test::scripted_dialogs dialogs;
  platform::data_control control;
  QString table_name;
  // True asks for the table without writing. open_dbf_table turns it on itself for ppl_cmp in the
  // administration folder and for a file system that refuses locks.
  bool read_only = false;
};

// ---- refusals before the table -------------------------------------------------

TEST_F(open_dbf_table_test, blank_folder_gives_false_and_touches_nothing) {
  // A blank or all-blank folder gives false before anything is touched. The folder, g_data_drive,
  // the control's database name and the lock file all stay as they were.
  for (const QString& blank : {QString(), QStringLiteral("   ")}) {
    control.set_database_name(QStringLiteral("C:\\OLD"));
    g_data_drive = QStringLiteral("Q:");
    QString folder = blank;
    EXPECT_EQ(open(folder, QStringLiteral("marks1")), no);
    EXPECT_EQ(folder, blank);
    EXPECT_EQ(g_data_drive, QStringLiteral("Q:"));
    EXPECT_EQ(control.database_name(), QStringLiteral("C:\\OLD"));
    EXPECT_FALSE(exists(QStringLiteral("C:\\ProgramData\\OSKAVEN\\networklock.txt")));
  }
}

TEST_F(open_dbf_table_test, missing_drive_shows_the_drive_message_and_ends_the_program) {
  struct row {
    bool afrikaans;
    QString text;
  };
  const std::vector<row> rows = {
      {false,
       QStringLiteral("NETWORK DRIVE  E:  NOT AVAILABLE ...\r\n\r\nCONTACT YOUR NETWORK ADMINISTRATOR !")},
      {true, QStringLiteral(
                 "NETWERK AANDRYWER  E:  NIE BESKIKBAAR NIE ...\r\n\r\nKONTAK U NETWERKADMINISTRATEUR !")},
  };
  for (const row& r : rows) {
    g_language = r.afrikaans;
    // The folder does not exist either: the drive is checked first.
    QString folder = QStringLiteral("E:\\DATA\\NEW");
    dialogs.expect_message(r.text).icon(msg_icon::critical).buttons(msg_buttons::ok);
    EXPECT_THROW(open(folder, QStringLiteral("marks1")), platform::program_ended);
    // g_data_drive has already taken the missing drive before the message appears and the program
    // ends.
    EXPECT_EQ(g_data_drive, QStringLiteral("E:"));
    dialogs.verify();
  }
}

TEST_F(open_dbf_table_test, missing_folder_is_made_when_its_drive_is_there) {
  put_template(QStringLiteral("marks1"), two_names());
  QString folder = QStringLiteral("D:\\NEW");
  // D: is there but D:\NEW is not, so the folder is made, the template is restored into it and the
  // table is opened.
  EXPECT_EQ(open(folder, QStringLiteral("marks1")), yes);
  EXPECT_TRUE(platform::folder_exists(QStringLiteral("D:\\NEW")));
  EXPECT_EQ(bytes_of(QStringLiteral("D:\\NEW\\marks1.dbf")), two_names().dbf());

  // Only one level is made.
  QString deep = QStringLiteral("D:\\A\\B");
  // D:\A is missing too, so nothing is made and the result is false.
  EXPECT_EQ(open(deep, QStringLiteral("marks1")), no);
  EXPECT_FALSE(platform::folder_exists(QStringLiteral("D:\\A")));
}

TEST_F(open_dbf_table_test, bare_drive_comes_back_with_a_backslash) {
  put_table(two_names(), QStringLiteral("D/marks1.dbf"));
  QString folder = QStringLiteral("D:");
  EXPECT_EQ(open(folder, QStringLiteral("marks1")), yes);
  // A bare drive letter gets its backslash, written back into the caller's folder and into the
  // control's database name.
  EXPECT_EQ(folder, QStringLiteral("D:\\"));
  EXPECT_EQ(control.database_name(), QStringLiteral("D:\\"));
  EXPECT_EQ(control.recordset().record_count(), 2);
}

// ---- networklock.txt -----------------------------------------------------------

TEST_F(open_dbf_table_test, network_lock_is_made_holding_false_whatever_the_outcome) {
  // The table is missing and has no template: the call fails after the lock step.
  QString folder = QStringLiteral("C:\\DATA");
  // There is no table and no template, so the call ends in false after the lock step. The lock
  // file must hold exactly False with CR LF; the hex comparison shows the bytes of any mismatch.
  EXPECT_EQ(open(folder, QStringLiteral("marks1")), no);
  EXPECT_EQ(test::hex(bytes_of(QStringLiteral("C:\\ProgramData\\OSKAVEN\\networklock.txt"))),
            test::hex(QByteArray("False\r\n")));
  // Its short-pool number was given back.
  EXPECT_EQ(g_file_number, 0);
  // Slot 11 of g_file_in_use, the file number and the open count are all back at zero on this
  // failing path as well.
  EXPECT_EQ(g_file_in_use[11], 0);
  EXPECT_EQ(g_open_file_count, 0);
}

TEST_F(open_dbf_table_test, present_network_lock_is_only_read) {
  const QByteArray own = "#TRUE#\r\nsomething else\r\n";
  drives.write_native(QStringLiteral("C/ProgramData/OSKAVEN/networklock.txt"), own);
  put_table(two_names(), QStringLiteral("C/DATA/marks1.dbf"));
  QString folder = QStringLiteral("C:\\DATA");
  EXPECT_EQ(open(folder, QStringLiteral("marks1")), yes);
  // A present lock file is left byte for byte, whatever it holds, and its number is given back
  // after the read.
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\ProgramData\\OSKAVEN\\networklock.txt")), own);
  EXPECT_EQ(g_file_in_use[11], 0);
}

TEST_F(open_dbf_table_test, unwritable_settings_folder_is_passed_over) {
  g_settings_folder = QStringLiteral("C:\\NOWHERE\\OSKAVEN");
  put_table(two_names(), QStringLiteral("C/DATA/marks1.dbf"));
  QString folder = QStringLiteral("C:\\DATA");
  // A settings folder that cannot be written skips the lock step, yet the table opens and no file
  // number is left taken.
  EXPECT_EQ(open(folder, QStringLiteral("marks1")), yes);
  EXPECT_EQ(g_file_number, 0);
  EXPECT_EQ(g_open_file_count, 0);
}

// ---- templates -----------------------------------------------------------------

TEST_F(open_dbf_table_test, missing_table_is_made_from_its_template_and_opened) {
  put_template(QStringLiteral("Lwisk_P_S"), with_memo());
  QString folder = QStringLiteral("C:\\DATA");
  // A missing table is made from both its templates, the .dbf from .org and the .dbt from .ort,
  // then opened with its memo readable.
  EXPECT_EQ(open(folder, QStringLiteral("Lwisk_P_S")), yes);
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\DATA\\Lwisk_P_S.dbf")), with_memo().dbf());
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\DATA\\Lwisk_P_S.dbt")), with_memo().dbt());
  ASSERT_TRUE(control.has_recordset());
  EXPECT_EQ(control.recordset().value(QStringLiteral("NOTE")), Value(QStringLiteral("a long note")));
}

TEST_F(open_dbf_table_test, missing_table_without_template_gives_false_and_makes_nothing) {
  QString folder = QStringLiteral("C:\\DATA");
  // Without a template nothing is written, not even a memo file, and the control has no recordset.
  EXPECT_EQ(open(folder, QStringLiteral("marks1")), no);
  EXPECT_FALSE(exists(QStringLiteral("C:\\DATA\\marks1.dbf")));
  EXPECT_FALSE(exists(QStringLiteral("C:\\DATA\\marks1.dbt")));
  EXPECT_FALSE(control.has_recordset());
}

TEST_F(open_dbf_table_test, missing_memo_file_is_restored_and_the_table_left_alone) {
  // The table in the folder holds its own record; the template another one.
  const test::dbf_builder own =
      test::dbf_builder().field("NAME", 'C', 10).field("NOTE", 'M', 10).record({"Carla", ""});
  put_table(own, QStringLiteral("C/DATA/Lwisk_P_S.dbf"));
  // Only the memo file is gone. The table holds Carla while the template holds Anna, so the
  // current record shows which table opened.
  QFile::remove(drives.base() + QStringLiteral("/C/DATA/Lwisk_P_S.dbt"));
  put_template(QStringLiteral("Lwisk_P_S"), with_memo());
  const QByteArray before = bytes_of(QStringLiteral("C:\\DATA\\Lwisk_P_S.dbf"));
  ASSERT_FALSE(exists(QStringLiteral("C:\\DATA\\Lwisk_P_S.dbt")));

  QString folder = QStringLiteral("C:\\DATA");
  EXPECT_EQ(open(folder, QStringLiteral("Lwisk_P_S")), yes);
  // The table's bytes are unchanged: only the missing .dbt came from the template.
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\DATA\\Lwisk_P_S.dbf")), before);
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\DATA\\Lwisk_P_S.dbt")), with_memo().dbt());
  EXPECT_EQ(name_of_current(), QStringLiteral("Carla"));
}

TEST_F(open_dbf_table_test, present_memo_file_is_not_replaced) {
  put_table(with_memo(), QStringLiteral("C/DATA/Lwisk_P_S.dbf"));
  // The templates differ from the table files, an .org of another layout and an .ort of zeros, so
  // files already present are shown not to be replaced.
  drives.write_native(QStringLiteral("C/PROG/Lwisk_P_S.org"), two_names().dbf());
  drives.write_native(QStringLiteral("C/PROG/Lwisk_P_S.ort"), QByteArray(512, '\0'));
  QString folder = QStringLiteral("C:\\DATA");
  EXPECT_EQ(open(folder, QStringLiteral("Lwisk_P_S")), yes);
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\DATA\\Lwisk_P_S.dbt")), with_memo().dbt());
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\DATA\\Lwisk_P_S.dbf")), with_memo().dbf());
}

// ---- damaged tables --------------------------------------------------------------

struct damage_case {
  const char* what;
  QByteArray bytes;
};

// Three ways a .dbf fails: too short for its header, a version the engine does not know, and a
// record count of 9 where only 2 records follow.
std::vector<damage_case> damaged_tables() {
  return {
      {"unreadable: shorter than a header", QByteArray("\x03garbage", 8)},
      {"bad format: unknown version", two_names().version(0x42).dbf()},
      {"bad format: records missing", two_names().record_count(9).dbf()},
  };
}

TEST_F(open_dbf_table_test, damaged_table_is_copied_aside_and_rebuilt_from_its_template) {
  put_template(QStringLiteral("marks1"), two_names());
  for (const damage_case& c : damaged_tables()) {
    SCOPED_TRACE(c.what);
    drives.write_native(QStringLiteral("C/DATA/marks1.dbf"), c.bytes);
    // Removing the earlier copy keeps each case's copy at marks1.dbf; if it were left, it would be
    // renumbered aside, as a later test shows.
    QFile::remove(drives.base() + QStringLiteral("/C/ADMIN/temp/marks1.dbf"));
    QString folder = QStringLiteral("C:\\DATA");
    EXPECT_EQ(open(folder, QStringLiteral("marks1")), yes);
    // The damaged bytes are kept in ADMIN\temp before the template replaces the table.
    EXPECT_EQ(bytes_of(QStringLiteral("C:\\ADMIN\\temp\\marks1.dbf")), c.bytes);
    EXPECT_EQ(bytes_of(QStringLiteral("C:\\DATA\\marks1.dbf")), two_names().dbf());
    ASSERT_TRUE(control.has_recordset());
    EXPECT_EQ(control.recordset().record_count(), 2);
  }
}

TEST_F(open_dbf_table_test, read_only_damaged_table_is_replaced_too) {
  put_template(QStringLiteral("marks1"), two_names());
  const QByteArray bad = QByteArray("\x03garbage", 8);
  drives.write_native(QStringLiteral("C/DATA/marks1.dbf"), bad);
  // The read-only mark on the damaged file does not stop the repair, and the rebuilt table can be
  // updated.
  platform::set_read_only(QStringLiteral("C:\\DATA\\marks1.dbf"), true);
  QString folder = QStringLiteral("C:\\DATA");
  EXPECT_EQ(open(folder, QStringLiteral("marks1")), yes);
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\ADMIN\\temp\\marks1.dbf")), bad);
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\DATA\\marks1.dbf")), two_names().dbf());
  EXPECT_TRUE(control.recordset().updatable());
}

TEST_F(open_dbf_table_test, damaged_memo_table_has_both_files_copied_aside) {
  put_template(QStringLiteral("Lwisk_P_S"), with_memo());
  // The header claims 3 records where the memo table holds one, so the table is damaged though the
  // .dbt is whole. Both files are copied aside and both are restored.
  const QByteArray bad_dbf = with_memo().record_count(3).dbf();
  const QByteArray old_dbt = QByteArray("old memo bytes");
  drives.write_native(QStringLiteral("C/DATA/Lwisk_P_S.dbf"), bad_dbf);
  drives.write_native(QStringLiteral("C/DATA/Lwisk_P_S.dbt"), old_dbt);
  QString folder = QStringLiteral("C:\\DATA");
  EXPECT_EQ(open(folder, QStringLiteral("Lwisk_P_S")), yes);
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\ADMIN\\temp\\Lwisk_P_S.dbf")), bad_dbf);
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\ADMIN\\temp\\Lwisk_P_S.dbt")), old_dbt);
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\DATA\\Lwisk_P_S.dbf")), with_memo().dbf());
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\DATA\\Lwisk_P_S.dbt")), with_memo().dbt());
}

TEST_F(open_dbf_table_test, earlier_repair_copies_are_kept_under_one_number) {
  put_template(QStringLiteral("marks1"), two_names());
  // Copies left by an earlier repair: a pair named marks1 and a lone memo file named marks1_1.
  drives.write_native(QStringLiteral("C/ADMIN/temp/marks1.dbf"), "earlier table");
  drives.write_native(QStringLiteral("C/ADMIN/temp/marks1.dbt"), "earlier memo");
  drives.write_native(QStringLiteral("C/ADMIN/temp/marks1_1.dbt"), "older still");
  const QByteArray bad = QByteArray("\x03garbage", 8);
  drives.write_native(QStringLiteral("C/DATA/marks1.dbf"), bad);
  QString folder = QStringLiteral("C:\\DATA");
  EXPECT_EQ(open(folder, QStringLiteral("marks1")), yes);
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\ADMIN\\temp\\marks1.dbf")), bad);
  // marks1 has no memo, so the new repair leaves no .dbt beside its copy.
  EXPECT_FALSE(exists(QStringLiteral("C:\\ADMIN\\temp\\marks1.dbt")));
  // marks1_1 is taken by the memo file, so the earlier pair becomes marks1_2.
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\ADMIN\\temp\\marks1_2.dbf")), QByteArray("earlier table"));
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\ADMIN\\temp\\marks1_2.dbt")), QByteArray("earlier memo"));
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\ADMIN\\temp\\marks1_1.dbt")), QByteArray("older still"));
}

TEST_F(open_dbf_table_test, memo_file_left_without_its_table_is_copied_aside_before_it_is_replaced) {
  put_template(QStringLiteral("Lwisk_P_S"), with_memo());
  const QByteArray orphan = QByteArray("memo of a table that is gone");
  // A memo file without its table. The table is restored from the template, and the old .dbt is
  // copied aside before the template's memo replaces it.
  drives.write_native(QStringLiteral("C/DATA/Lwisk_P_S.dbt"), orphan);
  QString folder = QStringLiteral("C:\\DATA");
  EXPECT_EQ(open(folder, QStringLiteral("Lwisk_P_S")), yes);
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\ADMIN\\temp\\Lwisk_P_S.dbt")), orphan);
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\DATA\\Lwisk_P_S.dbt")), with_memo().dbt());

  // Without a repair folder to keep it in, it is not replaced.
  control.close_database();
  QFile::remove(drives.base() + QStringLiteral("/C/DATA/Lwisk_P_S.dbf"));
  drives.write_native(QStringLiteral("C/DATA/Lwisk_P_S.dbt"), orphan);
  g_admin_folder = QStringLiteral("X:\\ADMIN");  // a drive that is not there
  // With no place to keep the orphan, the opening gives false and the .dbt stays as it was.
  EXPECT_EQ(open(folder, QStringLiteral("Lwisk_P_S")), no);
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\DATA\\Lwisk_P_S.dbt")), orphan);
}

TEST_F(open_dbf_table_test, damaged_table_without_template_is_reported_and_kept) {
  for (const bool afrikaans : {false, true}) {
    g_language = afrikaans;
    // An unknown version and no template give the corrupt message in the chosen language, with the
    // table's name upper-cased, and the file is kept.
    const QByteArray bad = two_names().version(0x42).dbf();
    drives.write_native(QStringLiteral("C/DATA/marks1.dbf"), bad);
    dialogs
        .expect_message(afrikaans ? QStringLiteral("LE\u00EAR  'MARKS1'  IN  'C:\\DATA'  IS KORRUP!\r\n"
                                                   "HERWIN ASB U LAASTE RUGSTEUN KOPIE ...")
                                  : QStringLiteral("FILE  'MARKS1'  IN  'C:\\DATA'  IS CORRUPT!\r\n"
                                                   "PLEASE RESTORE YOUR LAST BACKUP COPY ..."))
        .icon(msg_icon::critical);
    QString folder = QStringLiteral("C:\\DATA");
    EXPECT_EQ(open(folder, QStringLiteral("marks1")), no);
    EXPECT_EQ(bytes_of(QStringLiteral("C:\\DATA\\marks1.dbf")), bad);
    dialogs.verify();
  }
}

TEST_F(open_dbf_table_test, damaged_table_stays_when_it_cannot_be_copied_aside) {
  put_template(QStringLiteral("marks1"), two_names());
  g_admin_folder = QStringLiteral("X:\\ADMIN");  // a drive that is not there
  const QByteArray bad = QByteArray("\x03garbage", 8);
  drives.write_native(QStringLiteral("C/DATA/marks1.dbf"), bad);
  dialogs.expect_message(corrupt_marks1_in_data).icon(msg_icon::critical);
  QString folder = QStringLiteral("C:\\DATA");
  // The template is there, but the damaged table cannot be copied aside, so the repair does not go
  // ahead: the corrupt message, false, and the damaged bytes stay.
  EXPECT_EQ(open(folder, QStringLiteral("marks1")), no);
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\DATA\\marks1.dbf")), bad);
}

TEST_F(open_dbf_table_test, damaged_template_is_repaired_once_and_reported) {
  const QByteArray bad_template = QByteArray("\x03tiny", 5);
  drives.write_native(QStringLiteral("C/PROG/marks1.org"), bad_template);
  const std::string table =
      test::call_path(drives.write_native(QStringLiteral("C/DATA/marks1.dbf"), QByteArray("\x03garbage", 8)));
  // Records the system calls on drive C from here on, so the renames onto the table's path can be
  // counted.
  const test::call_faults faults(drives.native_drive('C'));
  dialogs.expect_message(corrupt_marks1_in_data).icon(msg_icon::critical);
  QString folder = QStringLiteral("C:\\DATA");
  EXPECT_EQ(open(folder, QStringLiteral("marks1")), no);
  // The template was put in place once: the table it gave, damaged too, is
  // reported rather than repaired again.
  int put_in_place = 0;
  for (const test::system_call& call : faults.calls())
    if (call.kind == test::call_kind::rename && call.path == table) ++put_in_place;
  EXPECT_EQ(put_in_place, 1);
  // The table now holds the damaged template, and the first damaged table is the copy kept aside.
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\DATA\\marks1.dbf")), bad_template);
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\ADMIN\\temp\\marks1.dbf")), QByteArray("\x03garbage", 8));
}

// Another computer at work on a damaged table: one that has it open for
// writing refuses the repair as in use, in the teacher's language, and the
// table stays as it is with no copy made; one that repaired it and wrote to
// it after this opening read it keeps its table, which is opened.
TEST_F(open_dbf_table_test, a_damaged_table_another_computer_holds_or_repaired_is_not_replaced) {
  put_template(QStringLiteral("marks1"), two_names());
  const QByteArray bad = QByteArray("\x03garbage", 8);
  read_only = true;  // the damage is found without the table's lock
  for (const bool afrikaans : {false, true}) {
    SCOPED_TRACE(afrikaans ? "held, in Afrikaans" : "held");
    g_language = afrikaans;
    const QString native = drives.write_native(QStringLiteral("C/DATA/marks1.dbf"), bad);
    // lock_holder takes the table's lock, as another computer would, before this opening runs.
    test::lock_holder other_computer(native);
    ASSERT_TRUE(other_computer.locked());
    expect_in_use_message(afrikaans);
    QString folder = QStringLiteral("C:\\DATA");
    EXPECT_EQ(open(folder, QStringLiteral("marks1")), no);
    dialogs.verify();
    EXPECT_EQ(bytes_of(QStringLiteral("C:\\DATA\\marks1.dbf")), bad);
    // The repair is refused as in use, so no copy is made either.
    EXPECT_FALSE(exists(QStringLiteral("C:\\ADMIN\\temp\\marks1.dbf")));
  }

  SCOPED_TRACE("repaired by another computer in between");
  // Their repaired table has a third record, Cara, so a count of 3 shows their table was the one
  // kept.
  const test::dbf_builder theirs = two_names().record({"Cara", "9.0"});
  const QString native = drives.write_native(QStringLiteral("C/DATA/marks1.dbf"), bad);
  // The other computer writes its repaired table after this opening found
  // the damage (reading the table without opening it for writing), just
  // before the repair opens it for writing to take its lock.
  test::call_faults faults(drives.native_drive('C'));
  bool written = false;
  // On the first opening of the table for writing, the hook writes their table in its place; the
  // written flag keeps this to that first opening.
  faults.add_hook([&, table = test::call_path(native)](const test::system_call& call) {
    if (!written && call.kind == test::call_kind::open_write && call.path == table) {
      written = true;
      theirs.write(native);
    }
    return 0;
  });
  QString folder = QStringLiteral("C:\\DATA");
  EXPECT_EQ(open(folder, QStringLiteral("marks1")), yes);
  EXPECT_TRUE(written) << "the repair never opened the table for writing";
  // The repair finds the table whole when it opens it for writing, so nothing is copied aside and
  // their bytes stay.
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\DATA\\marks1.dbf")), theirs.dbf());
  EXPECT_FALSE(exists(QStringLiteral("C:\\ADMIN\\temp\\marks1.dbf")));
  EXPECT_EQ(control.recordset().record_count(), 3);
}

// ---- special table names ----------------------------------------------------------

TEST_F(open_dbf_table_test, ppl_dta_opens_ppl_cmp) {
  put_table(two_names(), QStringLiteral("C/DATA/ppl_cmp.dbf"));
  QString folder = QStringLiteral("C:\\DATA");
  // ppl_dta opens ppl_cmp: the name is written back into table_name and becomes the control's tag
  // and record source.
  EXPECT_EQ(open(folder, QStringLiteral("ppl_dta")), yes);
  EXPECT_EQ(table_name, QStringLiteral("ppl_cmp"));
  EXPECT_EQ(control.tag(), QStringLiteral("ppl_cmp"));
  EXPECT_EQ(control.record_source(), QStringLiteral("ppl_cmp.dbf"));
  EXPECT_FALSE(read_only);  // not the administration folder
  EXPECT_EQ(control.recordset().record_count(), 2);
}

TEST_F(open_dbf_table_test, ppl_cmp_of_the_administration_folder_opens_read_only) {
  for (const QString& parent :
       {QStringLiteral("OSKAVEN/ADMIN"), QStringLiteral("ZEDORAVARO/OSKAVEN/ADMIN")}) {
    SCOPED_TRACE(parent.toStdString());
    put_table(two_names(), QStringLiteral("C/") + parent + QStringLiteral("/L17/ppl_cmp.dbf"));
    // The given path is lower-cased and uses backslashes, so the administration folder is
    // recognised whatever its case, at either depth.
    QString folder = QStringLiteral("c:\\") +
                     QString(parent).replace(QLatin1Char('/'), QLatin1Char('\\')).toLower() +
                     QStringLiteral("\\L17");
    read_only = false;
    EXPECT_EQ(open(folder, QStringLiteral("ppl_dta")), yes);
    // The opening itself turns read_only on, and the recordset cannot be written.
    EXPECT_TRUE(read_only);
    EXPECT_TRUE(control.read_only());
    EXPECT_FALSE(control.recordset().updatable());
  }
}

TEST_F(open_dbf_table_test, ppl_xtra_is_skipped_where_ppl_cmp_exists) {
  put_table(two_names(), QStringLiteral("C/DATA/Ppl_cmp.dbf"));
  put_table(two_names(), QStringLiteral("C/DATA/Ppl_xtra.dbf"));
  QString folder = QStringLiteral("C:\\DATA");
  // Where Ppl_cmp.dbf exists, Ppl_xtra gives the empty Value, with no recordset and an empty
  // record source.
  EXPECT_EQ(open(folder, QStringLiteral("Ppl_xtra")), nothing);
  EXPECT_FALSE(control.has_recordset());
  EXPECT_TRUE(control.record_source().isEmpty());

  // Without Ppl_cmp.dbf it is an ordinary table.
  QFile::remove(drives.base() + QStringLiteral("/C/DATA/Ppl_cmp.dbf"));
  // In the same folder, with Ppl_cmp.dbf gone, Ppl_xtra now opens.
  EXPECT_EQ(open(folder, QStringLiteral("Ppl_xtra")), yes);
}

TEST_F(open_dbf_table_test, reg_dta_lives_in_the_user_folder) {
  g_user_folder = QStringLiteral("C:\\USER");
  drives.make_native_folder(QStringLiteral("C/USER"));
  put_template(QStringLiteral("reg_dta"), two_names());
  QString folder = QStringLiteral("C:\\DATA");
  // reg_dta ignores the folder given and is opened in g_user_folder, which is written back to the
  // caller; the template is restored there.
  EXPECT_EQ(open(folder, QStringLiteral("reg_dta")), yes);
  EXPECT_EQ(folder, QStringLiteral("C:\\USER"));
  EXPECT_EQ(control.database_name(), QStringLiteral("C:\\USER"));
  // Restored where it is opened, not in the data folder.
  EXPECT_TRUE(exists(QStringLiteral("C:\\USER\\reg_dta.dbf")));
  EXPECT_FALSE(exists(QStringLiteral("C:\\DATA\\reg_dta.dbf")));
}

TEST_F(open_dbf_table_test, reg_dta_with_the_user_folder_unset_lies_at_the_root) {
  put_table(two_names(), QStringLiteral("C/reg_dta.dbf"));
  QString folder = QStringLiteral("C:\\DATA");
  EXPECT_EQ(open(folder, QStringLiteral("reg_dta")), yes);
  // With g_user_folder empty, the folder becomes a lone backslash, which here reaches the root of
  // C, where the table lies.
  EXPECT_EQ(folder, QStringLiteral("\\"));
  EXPECT_EQ(control.recordset().record_count(), 2);
}

TEST_F(open_dbf_table_test, blank_table_takes_the_default_table_of_the_control) {
  put_table(two_names(), QStringLiteral("C/DATA/kls_dta.dbf"));
  control.set_default_table(QStringLiteral("kls_dta"));
  QString folder = QStringLiteral("C:\\DATA");
  // A blank table name takes the control's default table, and that name is written back.
  EXPECT_EQ(open(folder, QString()), yes);
  EXPECT_EQ(table_name, QStringLiteral("kls_dta"));
  // The form without the variables.
  QString again = QStringLiteral("C:\\DATA");
  // The short form, with no name or read-only variables, also takes the default table and sets the
  // record source.
  EXPECT_EQ(open_dbf_table(again, control, true), yes);
  EXPECT_EQ(control.record_source(), QStringLiteral("kls_dta.dbf"));
}

// ---- outcome ---------------------------------------------------------------------

TEST_F(open_dbf_table_test, success_leaves_the_first_record_current) {
  put_table(two_names(), QStringLiteral("C/DATA/marks1.dbf"));
  QString folder = QStringLiteral("C:\\DATA");
  // With require_records true and two records, the result is true and the first record is current
  // at position 0.
  EXPECT_EQ(open(folder, QStringLiteral("marks1"), true), yes);
  platform::recordset& rs = control.recordset();
  EXPECT_EQ(rs.record_count(), 2);
  EXPECT_EQ(rs.absolute_position(), 0);
  EXPECT_EQ(name_of_current(), QStringLiteral("Anna"));
  EXPECT_EQ(control.database_name(), QStringLiteral("C:\\DATA"));
  EXPECT_EQ(control.record_source(), QStringLiteral("marks1.dbf"));
  EXPECT_TRUE(rs.updatable());
}

TEST_F(open_dbf_table_test, empty_table_is_true_unless_records_are_required) {
  put_table(test::dbf_builder().field("NAME", 'C', 10), QStringLiteral("C/DATA/marks1.dbf"));
  QString folder = QStringLiteral("C:\\DATA");
  // A table with fields but no records opens at eof and gives true, but gives false once records
  // are required.
  EXPECT_EQ(open(folder, QStringLiteral("marks1"), false), yes);
  EXPECT_TRUE(control.recordset().eof());
  EXPECT_EQ(open(folder, QStringLiteral("marks1"), true), no);
}

TEST_F(open_dbf_table_test, read_only_choice_is_in_force_from_the_first_opening) {
  // Only calls on this table's path are checked below, so calls on other files do not count.
  const std::string table = test::call_path(put_table(two_names(), QStringLiteral("C/DATA/marks1.dbf")));
  const test::call_faults faults(drives.native_drive('C'));
  read_only = true;
  QString folder = QStringLiteral("C:\\DATA");
  EXPECT_EQ(open(folder, QStringLiteral("marks1")), yes);
  // No opening of the table opened it for writing or asked for its lock.
  for (const test::system_call& call : faults.calls()) EXPECT_NE(call.path, table) << call.line();
  EXPECT_FALSE(control.recordset().updatable());
}

TEST_F(open_dbf_table_test, failure_after_the_opening_gives_an_empty_result) {
  put_table(two_names(), QStringLiteral("C/DATA/marks1.dbf"));
  // The table opens, then the disk fails when it is opened again to check
  // its records.
  test::call_faults faults(drives.native_drive('C'));
  // The second opening of marks1.dbf for writing fails with an I/O error, after the table has
  // already opened once.
  faults.fail_nth(test::call_kind::open_write, "marks1.dbf", 2, test::io_error);
  QString folder = QStringLiteral("C:\\DATA");
  // A failure after the opening gives the empty Value, not false.
  EXPECT_EQ(open(folder, QStringLiteral("marks1")), nothing);
}

// ---- engine failures ---------------------------------------------------------------

class engine_failure_test : public open_dbf_table_test {
 protected:
  void SetUp() override {
    open_dbf_table_test::SetUp();
    // Each engine case starts from marks1 in C:\DATA, written before any fault is in place.
    put_table(two_names(), QStringLiteral("C/DATA/marks1.dbf"));
  }
  // Every opening of a table marks1 for writing fails with the errno from
  // now on (the tables put in place first).
  void fail_opening(int error) {
    // The faults live in an optional so they can be put in place after the tables are written, and
    // taken away by reset() before another table is written.
    faults.emplace(drives.native_drive('C'));
    faults->fail_each(test::call_kind::open_write, "marks1.dbf", error);
  }
  // Loads windows named w1, w2 ... in that order.
  void load_windows(int count) {
    // Windows load in order; the in-use case shows that the last one loaded, w2, is the one
    // closed.
    for (int i = 1; i <= count; ++i) platform::load_form(new platform::form(QStringLiteral("w%1").arg(i)));
  }
  std::optional<test::call_faults> faults;
};

// The table went (another computer removed it) between the check that it is
// there and its opening.
TEST_F(engine_failure_test, table_not_found_gives_false_without_a_message) {
  fail_opening(ENOENT);
  QString folder = QStringLiteral("C:\\DATA");
  // ENOENT at the opening gives false, and no message is scripted for it.
  EXPECT_EQ(open(folder, QStringLiteral("marks1")), no);
}

TEST_F(engine_failure_test, read_only_table_is_reported_and_ends_the_program) {
  for (const bool afrikaans : {false, true}) {
    g_language = afrikaans;
    dialogs
        .expect_message(
            afrikaans
                ? QStringLiteral("DATASTEL C:\\DATA\\SUB\\marks1  IS 'READ ONLY' ... SKAKEL KORVA-SCOPE !")
                : QStringLiteral("DATASET C:\\DATA\\SUB\\marks1  IS 'READ ONLY' ... CONTACT KORVA-SCOPE !"))
        .icon(msg_icon::critical)
        .buttons(msg_buttons::ok);
    // Faults from the previous round are taken away first, so the sub table can be written.
    faults.reset();
    put_table(two_names(), QStringLiteral("C/DATA/sub/marks1.dbf"));
    fail_opening(EROFS);  // read, but never written
    QString folder = QStringLiteral("C:\\DATA\\sub");
    // EROFS gives the read-only message, with the folder upper-cased and marks1 as given, and ends
    // the program.
    EXPECT_THROW(open(folder, QStringLiteral("marks1")), platform::program_ended);
    dialogs.verify();
  }
}

TEST_F(engine_failure_test, table_in_use_is_reported_and_the_callers_window_closed) {
  for (const bool afrikaans : {false, true}) {
    g_language = afrikaans;
    // Unloads every window, so each round starts from its own two.
    platform::unload_all_but(QString());
    load_windows(2);
    test::lock_holder other_program(drives.base() + QStringLiteral("/C/DATA/marks1.dbf"));
    ASSERT_TRUE(other_program.locked());
    expect_in_use_message(afrikaans);
    QString folder = QStringLiteral("C:\\DATA");
    // In use: the message appears, the result is false, and the last window loaded, w2, is closed
    // while w1 stays.
    EXPECT_EQ(open(folder, QStringLiteral("marks1")), no);
    EXPECT_TRUE(platform::is_loaded(QStringLiteral("w1")));
    EXPECT_FALSE(platform::is_loaded(QStringLiteral("w2")));
    dialogs.verify();
  }
}

TEST_F(open_dbf_table_test, table_whose_file_system_refuses_locks_is_told_once_and_opened_read_only) {
  put_table(two_names(), QStringLiteral("C/DATA/marks1.dbf"));
  // Faults cover the whole temporary base here, and every taking of a table lock is refused as
  // unsupported; takings counts the refusals.
  std::optional<test::call_faults> faults(std::in_place, drives.base());
  const auto takings = test::refuse_every_table_lock(*faults, test::locks_unsupported);
  for (const bool afrikaans : {false, true}) {
    g_language = afrikaans;
    read_only = false;
    expect_in_use_message(afrikaans);
    QString folder = QStringLiteral("C:\\DATA");
    // The refused lock still gives true, with one in-use message, read_only turned on, and a
    // recordset that cannot be edited.
    EXPECT_EQ(open(folder, QStringLiteral("marks1"), true), yes);
    dialogs.verify();  // one message for the whole opening
    EXPECT_TRUE(read_only);
    platform::recordset& rs = control.recordset();
    EXPECT_EQ(rs.record_count(), 2);
    EXPECT_FALSE(rs.updatable());
    EXPECT_THROW(rs.edit(), dbf_error);
  }
  EXPECT_EQ(*takings, 2U) << "one taking refused at each opening";
  // With the faults gone and the control closed, the table's bytes show that no write reached it.
  faults.reset();
  control.close_database();
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\DATA\\marks1.dbf")), two_names().dbf());
}

TEST_F(engine_failure_test, disk_error_is_reported_as_corrupt_and_the_only_window_ends_the_program) {
  load_windows(1);
  // An I/O error is told as a corrupt table. Closing the only window ends the program, and the
  // table is left as it was.
  fail_opening(test::io_error);
  dialogs.expect_message(corrupt_marks1_in_data).icon(msg_icon::critical);
  QString folder = QStringLiteral("C:\\DATA");
  EXPECT_THROW(open(folder, QStringLiteral("marks1")), platform::program_ended);
  EXPECT_EQ(platform::loaded_count(), 0);
  // The table is reported, never replaced.
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\DATA\\marks1.dbf")), two_names().dbf());
}

// A full disk (settling what an interrupted write left needs room) is
// never told as a damaged table: a teacher who obeys would restore an
// older backup over recent marks.
TEST_F(engine_failure_test, a_full_disk_is_told_as_a_full_disk_and_the_only_window_ends_the_program) {
  load_windows(1);
  fail_opening(test::disk_full);
  // The full-disk text keeps the folder as it was given.
  dialogs.expect_message(QStringLiteral("THE DISK IS FULL: C:\\DATA\\marks1 COULD NOT BE WRITTEN."))
      .icon(msg_icon::critical);
  QString folder = QStringLiteral("C:\\DATA");
  EXPECT_THROW(open(folder, QStringLiteral("marks1")), platform::program_ended);
  EXPECT_EQ(platform::loaded_count(), 0);
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\DATA\\marks1.dbf")), two_names().dbf());
}

TEST_F(engine_failure_test, corrupt_message_upper_cases_the_afrikaans_way) {
  // The folder is upper-cased the Afrikaans way, so its ë stays small. With no window loaded, the
  // same I/O failure gives false instead of ending the program.
  g_language = true;
  drives.make_native_folder(QStringLiteral("C/Ho\u00EBrskool"));
  put_table(two_names(), QStringLiteral("C/Ho\u00EBrskool/marks1.dbf"));
  fail_opening(test::io_error);
  dialogs
      .expect_message(QStringLiteral("LE\u00EAR  'MARKS1'  IN  'C:\\HO\u00EBRSKOOL'  IS KORRUP!\r\n"
                                     "HERWIN ASB U LAASTE RUGSTEUN KOPIE ..."))
      .icon(msg_icon::critical);
  QString folder = QStringLiteral("C:\\Ho\u00EBrskool");
  EXPECT_EQ(open(folder, QStringLiteral("marks1")), no);
}

TEST_F(engine_failure_test, failure_of_no_known_kind_shows_its_number_and_ends_the_program) {
  control.set_connect(QStringLiteral("Excel 8.0;"));  // an engine that is not there
  // A failure of no known kind shows its number and the engine's text, with no icon and an OK
  // button, and then the program ends.
  dialogs
      .expect_message(
          QStringLiteral("3001 ... Couldn't find installable ISAM for the connect string 'Excel 8.0;'"))
      .icon(msg_icon::none)
      .buttons(msg_buttons::ok);
  QString folder = QStringLiteral("C:\\DATA");
  EXPECT_THROW(open(folder, QStringLiteral("marks1")), platform::program_ended);
}

// ---- developer switch ----------------------------------------------------------------

TEST_F(open_dbf_table_test, acc_cnt_control_writes_the_layout_code_and_ends_the_program) {
  const test::dbf_builder table = test::dbf_builder()
                                      .field("AC_NAME", 'C', 12)
                                      .field("AC_COUNT", 'N', 4)
                                      .field("AC_SUM", 'N', 8, 2)
                                      .field("AC_DATE", 'D', 8)
                                      .field("AC_OK", 'L', 1)
                                      .record({"x", "1", "2.50", "20170317", "T"});
  put_table(table, QStringLiteral("C/DATA/acc_cnt.dbf"));
  // With the control named Data1 and tagged acc_cnt, the opening writes the layout and program
  // lines below, using that name, instead of opening the table.
  control.setObjectName(QStringLiteral("Data1"));
  control.set_tag(QStringLiteral("acc_cnt"));
  QString folder = QStringLiteral("C:\\DATA");
  EXPECT_THROW(open(folder, QStringLiteral("acc_cnt")), platform::program_ended);
  // Field types map to declarations: C of 12 to a string of 12, N of 4 to Integer, N of 8 with 2
  // decimals to Single, D to Date and L to Boolean.
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\VB_PROJECT\\acc_cnt_layout.txt")),
            QByteArray("AC_NAME as String * 12\r\nAC_COUNT as Integer\r\nAC_SUM as Single\r\n"
                       "AC_DATE as Date\r\nAC_OK as Boolean\r\n"));
  EXPECT_EQ(bytes_of(QStringLiteral("C:\\VB_PROJECT\\acc_cnt_program.txt")),
            QByteArray("MyRecord.AC_NAME = clean_field_value(Data1.Recordset(\"AC_NAME\"))\r\n"
                       "MyRecord.AC_COUNT = clean_field_value(Data1.Recordset(\"AC_COUNT\"))\r\n"
                       "MyRecord.AC_SUM = clean_field_value(Data1.Recordset(\"AC_SUM\"))\r\n"
                       "MyRecord.AC_DATE = clean_field_value(Data1.Recordset(\"AC_DATE\"))\r\n"
                       "MyRecord.AC_OK = clean_field_value(Data1.Recordset(\"AC_OK\"))\r\n"));
  // Both writing file numbers and the open count are back at zero, so the files were closed before
  // the program ended.
  EXPECT_EQ(g_file_number2, 0);
  EXPECT_EQ(g_file_number3, 0);
  EXPECT_EQ(g_open_file_count, 0);
}

}  // namespace
}  // namespace km
