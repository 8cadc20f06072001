// A journal is read back by the next opening, on any computer, after a
// crash, a power cut or a bit flip, and what it says is written into
// tables. A journal that is not what the program wrote for its step (its
// check line does not fit, or a line is out of what its step could say)
// changes nothing: every file of the folder keeps its bytes, the journal
// goes whole into the save folder, and the teacher is told once.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <map>

#include "common/shared_variables.h"
#include "common/step_journal.h"
#include "mark_book_fixture.h"
#include "markbook/book_step_journal.h"
#include "markbook/setup_file.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_table.h"
#include "support/scripted_dialogs.h"

namespace km {
namespace {

QByteArray checked(const QByteArray& text) {
  return text + "check " + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + "\n";
}

// A task-row journal of book 3: the step, its row, the set-up file, the
// book's fingerprint before the shift (one that is not the book's now, so
// that the book counts as shifted) and the 200 set-up cells.
QByteArray rows_journal(const QByteArray& row, const QByteArray& setup_file) {
  QByteArray text = "insert\n" + row + "\n" + setup_file + "\n" + QByteArray(64, '0') + "\n";
  for (int cell = 0; cell < 200; ++cell) text += cell % 5 == 0 ? "TASK\n" : "10\n";
  return text;
}

// A move journal of learner 1002 from book 1 into record 1 of book 2,
// which held old_bytes before the move.
QByteArray move_journal_text(const QByteArray& old_bytes) {
  return "move\n  1002 BEN\n0\nmarks1.dbf 1 1002\nmarks2.dbf 1 1 " + old_bytes + "\n";
}

struct damaged_case {
  const char* name;
  const char* journal;
  QByteArray bytes;
};

QByteArray flipped(QByteArray bytes, const QByteArray& from, const QByteArray& to) {
  return bytes.replace(from, to);
}

// The record of BEN in book 2 before the move, as hex: 1 byte short of a
// record, and with a character that is no hex digit.
const QByteArray ben_record_hex = QByteArray(" 1002").toHex() + QByteArray(10, 'a');

const damaged_case damaged_cases[] = {
    // The set-up file named is another class's mark book.
    {"rows_naming_a_mark_book", "marks3_rows.jnl", checked(rows_journal("5", "marks4.dbf"))},
    {"rows_naming_a_path", "marks3_rows.jnl", checked(rows_journal("5", "..\\setup_3.txt"))},
    // A name no Windows file can have: the system would cut it at the nul
    // and make "setup_", or take the control character into the name.
    {"rows_naming_a_file_with_a_nul", "marks3_rows.jnl",
     checked(rows_journal("5", QByteArray("setup_") + '\0' + "3.txt"))},
    {"rows_naming_a_file_with_a_control_character", "marks3_rows.jnl",
     checked(rows_journal("5",
                          "setup_\x01"
                          "3.txt"))},
    {"row_below_one", "marks3_rows.jnl", checked(rows_journal("-7", "setup_3.txt"))},
    {"row_zero", "marks3_rows.jnl", checked(rows_journal("0", "setup_3.txt"))},
    {"row_blank", "marks3_rows.jnl", checked(rows_journal("", "setup_3.txt"))},
    {"row_past_forty", "marks3_rows.jnl", checked(rows_journal("41", "setup_3.txt"))},
    // One digit flipped after the journal was written: "setup_3" became
    // "setup_2", which the check line no longer fits.
    {"rows_with_a_flipped_digit", "marks3_rows.jnl",
     flipped(checked(rows_journal("5", "setup_3.txt")), "setup_3.txt", "setup_2.txt")},
    {"rows_without_its_check_line", "marks3_rows.jnl", rows_journal("5", "setup_3.txt")},
    {"update_of_an_unknown_state", "marks3_update.jnl", checked("halfway\n")},
    {"move_with_a_bad_hex_digit", "move_marks1_marks2.jnl",
     checked(move_journal_text("zz" + ben_record_hex))},
    {"move_one_byte_short", "move_marks1_marks2.jnl", checked(move_journal_text(ben_record_hex.left(2)))},
    {"move_of_a_learner_number_with_a_letter", "move_marks1_marks2.jnl",
     checked("move\n  1002 BEN\n1\nmarks1.dbf 1 1002x\nmarks2.dbf 1 -1 -\n")},
    {"move_naming_a_marks_table", "move_marks1_marks2.jnl",
     checked("move\n  1002 BEN\n1\npunte3.dbf 0 900\nmarks2.dbf 1 -1 -\n")},
    {"export_of_learner_900x", "export_punte3.jnl", checked("export\nTASK\npunte3.dbf 0 900x\n")},
    {"export_of_learner_x", "export_punte3.jnl", checked("export\nTASK\npunte3.dbf 0 x\n")},
    {"export_of_learner_abc", "export_punte3.jnl", checked("export\nTASK\npunte3.dbf 0 abc\n")},
    {"export_into_a_mark_book", "export_punte3.jnl", checked("export\nTASK\nmarks1.dbf 1 1002\n")},
    {"export_with_a_count_past_a_table", "export_punte3.jnl",
     checked("export\nTASK\npunte3.dbf 99999999999 900\n")},
    // A journal speaks only of the tables its name gives, and of its kind
    // of step.
    {"export_of_tables_its_name_does_not_give", "export_punte3_obe_p3.jnl",
     checked("export\nTASK\npunte3.dbf 0 900\n")},
    {"export_under_a_move_name", "move_marks1_marks2.jnl", checked("export\nTASK\npunte3.dbf 0 900\n")},
    {"move_under_an_export_name", "export_marks1_marks2.jnl",
     checked("move\n  1002 BEN\n1\nmarks1.dbf 1 1002\nmarks2.dbf 1 -1 -\n")},
    {"export_with_a_cut_check_line", "export_punte3.jnl",
     checked("export\nTASK\npunte3.dbf 0 900\n").chopped(9)},
};

class damaged_journal : public test::mark_book_test, public ::testing::WithParamInterface<damaged_case> {
 protected:
  void SetUp() override {
    test::mark_book_test::SetUp();
    g_language = false;
    test::write_mark_book(native(QStringLiteral("marks1.dbf")),
                          {{"1001", "ANN", {"1.0"}}, {"1002", "BEN", {"2.0"}}, {"1003", "CID", {"3.0"}}});
    test::write_mark_book(native(QStringLiteral("marks2.dbf")),
                          {{"2001", "DEE", {"9.0"}}, {"1002", "BEN", {}}});
    test::write_mark_book(native(marks_table_file(n)), {{"3001", "EVE", {"4.0", "5.0"}}});
    test::write_mark_book(native(QStringLiteral("marks4.dbf")), {{"4001", "FAY", {"6.0"}}});
    test::dbf_builder punte;
    punte.field("EF_T_NR", 'N', 8).field("EF_NAME", 'C', 40).field("EF_PUNT", 'C', 5);
    punte.record({"900", "Earlier Learner", "12.0"}).record({"0", "", "1.0"}).write(native("punte3.dbf"));
    setup_rows rows;
    rows[0] = {QStringLiteral("TASK ONE"), QStringLiteral("10"), QStringLiteral("41"), QStringLiteral("100"),
               QStringLiteral("S1")};
    write_setup_file(QStringLiteral("C:\\DATA\\setup_3.txt"), rows);
    write_setup_file(QStringLiteral("C:\\DATA\\setup_2.txt"), rows);
  }

  QString data_native() const { return drives.native_drive('C') + QStringLiteral("/DATA"); }

  std::map<QString, QByteArray> files_of(const QString& native_folder) const {
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(native_folder).entryList(QDir::Files)) {
      QFile f(native_folder + QLatin1Char('/') + name);
      EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
      files[name] = f.readAll();
    }
    return files;
  }

  void settle_the_folder() {
    finish_interrupted_steps(folder);
    finish_interrupted_book_steps(folder);
  }

  test::scripted_dialogs dialogs;
};

TEST_P(damaged_journal, changes_nothing_and_is_set_aside_and_told) {
  const damaged_case& c = GetParam();
  const std::map<QString, QByteArray> before = files_of(data_native());
  {
    QFile f(data_native() + QLatin1Char('/') + QLatin1String(c.journal));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
  }
  dialogs
      .expect_message(QStringLiteral("THE JOURNAL C:\\DATA\\") + QLatin1String(c.journal) +
                      QStringLiteral(" IS DAMAGED: IT CHANGED NOTHING AND WAS MOVED INTO THE SAVE FOLDER ... "
                                     "CHECK THE MARKS OF THE LAST STEP"))
      .icon(platform::msg_icon::exclamation);
  settle_the_folder();
  dialogs.verify();

  const std::map<QString, QByteArray> after = files_of(data_native());
  EXPECT_EQ(after.size(), before.size());
  for (const auto& [name, bytes] : before) {
    ASSERT_TRUE(after.count(name)) << name.toStdString() << " is gone";
    EXPECT_TRUE(after.at(name) == bytes) << name.toStdString() << " was changed";
  }
  const std::map<QString, QByteArray> saved = files_of(data_native() + QStringLiteral("/save"));
  ASSERT_TRUE(saved.count(QLatin1String(c.journal)));
  EXPECT_EQ(saved.at(QLatin1String(c.journal)), c.bytes);

  // Set aside, it is told once: the next opening finds nothing to settle.
  settle_the_folder();
  dialogs.verify();
}

INSTANTIATE_TEST_SUITE_P(journals, damaged_journal, ::testing::ValuesIn(damaged_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(damaged_journal, is_told_in_afrikaans) {
  g_language = true;
  {
    QFile f(data_native() + QStringLiteral("/export_punte3.jnl"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("export\nTASK\npunte3.dbf 0 900\n");
  }
  dialogs
      .expect_message(QStringLiteral("DIE JOERNAAL C:\\DATA\\export_punte3.jnl IS BESKADIG: DIT HET NIKS "
                                     "VERANDER NIE EN IS NA DIE SAVE-GIDS GESKUIF ... KONTROLEER DIE PUNTE "
                                     "VAN DIE LAASTE STAP"))
      .icon(platform::msg_icon::exclamation);
  settle_the_folder();
  dialogs.verify();
}

// Where the save folder cannot be made (a file holds its name), the journal
// stays where it is, changing nothing, and the message says so: it is told
// again at the next opening.
TEST_F(damaged_journal, that_cannot_be_moved_is_told_as_staying_where_it_is) {
  {
    QFile blocker(data_native() + QStringLiteral("/save"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  const QByteArray bytes = "export\nTASK\npunte3.dbf 0 900\n";
  {
    QFile f(data_native() + QStringLiteral("/export_punte3.jnl"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  const std::map<QString, QByteArray> before = files_of(data_native());
  struct told_case {
    bool afrikaans;
    const char* message;
  };
  const told_case told[] = {
      {false,
       "THE JOURNAL C:\\DATA\\export_punte3.jnl IS DAMAGED: IT CHANGED NOTHING, BUT IT COULD NOT BE MOVED "
       "INTO THE SAVE FOLDER AND STAYS WHERE IT IS ... CHECK THE MARKS OF THE LAST STEP"},
      {true,
       "DIE JOERNAAL C:\\DATA\\export_punte3.jnl IS BESKADIG: DIT HET NIKS VERANDER NIE, MAAR KON NIE NA DIE "
       "SAVE-GIDS GESKUIF WORD NIE EN BLY WAAR DIT IS ... KONTROLEER DIE PUNTE VAN DIE LAASTE STAP"},
  };
  for (const told_case& c : told) {
    g_language = c.afrikaans;
    dialogs.expect_message(QString::fromUtf8(c.message)).icon(platform::msg_icon::exclamation);
    settle_the_folder();
    dialogs.verify();
    EXPECT_TRUE(files_of(data_native()) == before);
  }
}

// The undo journal of a table written in place, damaged (here its check no
// longer fits, as after a flipped bit), changes nothing at the next opening
// of its table: it goes into the save folder and the teacher is told, in
// the chosen language, as the journals of the folder's steps are; where it
// cannot go there, it stays, which keeps the table from being written.
struct undo_aside_case {
  const char* name;
  bool save_blocked;
  bool afrikaans;
  const char* message;
};

const undo_aside_case undo_aside_cases[] = {
    {"moved", false, false,
     "THE JOURNAL C:\\DATA\\punte3.dbf.undo IS DAMAGED: IT CHANGED NOTHING AND WAS MOVED INTO THE SAVE "
     "FOLDER "
     "... CHECK THE MARKS OF THE LAST STEP"},
    {"moved_in_afrikaans", false, true,
     "DIE JOERNAAL C:\\DATA\\punte3.dbf.undo IS BESKADIG: DIT HET NIKS VERANDER NIE EN IS NA DIE SAVE-GIDS "
     "GESKUIF ... KONTROLEER DIE PUNTE VAN DIE LAASTE STAP"},
    {"not_moved", true, false,
     "THE JOURNAL C:\\DATA\\punte3.dbf.undo IS DAMAGED: IT CHANGED NOTHING, BUT IT COULD NOT BE MOVED INTO "
     "THE "
     "SAVE FOLDER AND STAYS WHERE IT IS ... CHECK THE MARKS OF THE LAST STEP"},
};

TEST_F(damaged_journal, of_a_write_in_place_is_set_aside_and_told_at_the_opening_of_its_table) {
  install_undo_journal_hook();
  QByteArray journal = QByteArrayLiteral("KMUNDO3\n") + QByteArray(200, '\x01');
  journal += QCryptographicHash::hash(journal, QCryptographicHash::Sha256);
  journal[100] = char(journal[100] ^ 0x10);  // the flipped bit
  for (const undo_aside_case& c : undo_aside_cases) {
    SCOPED_TRACE(c.name);
    g_language = c.afrikaans;
    const QString blocker = data_native() + QStringLiteral("/save");
    QDir(blocker).removeRecursively();
    QFile::remove(blocker);
    if (c.save_blocked) {
      QFile f(blocker);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
      QFile f(data_native() + QStringLiteral("/punte3.dbf.undo"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(journal);
    }
    const std::map<QString, QByteArray> before = files_of(data_native());
    dialogs.expect_message(QString::fromUtf8(c.message)).icon(platform::msg_icon::exclamation);
    const QString table = data_native() + QStringLiteral("/punte3.dbf");
    if (c.save_blocked)
      EXPECT_THROW(platform::dbf_table(table, platform::dbf_table::access::read_write), platform::dbf_error);
    else
      EXPECT_NO_THROW(platform::dbf_table(table, platform::dbf_table::access::read_write));
    dialogs.verify();
    std::map<QString, QByteArray> expected = before;
    if (!c.save_blocked) {
      expected.erase(QStringLiteral("punte3.dbf.undo"));
      const std::map<QString, QByteArray> saved = files_of(data_native() + QStringLiteral("/save"));
      ASSERT_TRUE(saved.count(QStringLiteral("punte3.dbf.undo")));
      EXPECT_EQ(saved.at(QStringLiteral("punte3.dbf.undo")), journal);
    }
    EXPECT_TRUE(files_of(data_native()) == expected);
  }
}

}  // namespace
}  // namespace km
