// A data folder on a school's network share, against a real SMB server:
// smbd shares a temporary data folder on the loopback address, and SMB
// clients stand in for the other computers of the school (smbclient, and an
// SMB2 client that holds files open and byte ranges locked as a Windows
// program does). The engine works on the shared folder itself, as the
// program does on the computer that serves it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <functional>

#include "common/shared_variables.h"
#include "common/table_messages.h"
#include "marks/marks_table_steps.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_lock.h"
#include "platform/dbase/dbf_rewrite.h"
#include "platform/dbase/dbf_table.h"
#include "platform/dbase/recordset.h"
#include "platform/drive_map.h"
#include "platform/file_error.h"
#include "platform/model/grid/flex_grid.h"
#include "smb_server.h"
#include "support/call_faults.h"
#include "support/dbf_builder.h"
#include "support/hex_dump.h"
#include "support/value_printing.h"

namespace {

using km::platform::dbf_error;
using km::platform::dbf_error_kind;
using km::platform::dbf_table;
using km::test::smb_client;
using km::test::smb_server;

// The data folder and the table as the messages name them.
const QString k_folder = QStringLiteral("K:\\SKOOL\\DATA");
const QString k_table = QStringLiteral("marks1.dbf");

// NR N 4, NAME C 12, MARK C 5: header 129 bytes, records 22 bytes.
constexpr qint64 k_header = 32 + 3 * 32 + 1;
constexpr qint64 k_record = 1 + 4 + 12 + 5;
qint64 record_start(int record) { return k_header + record * k_record; }

km::test::dbf_builder marks_layout() {
  return km::test::dbf_builder().field("NR", 'N', 4).field("NAME", 'C', 12).field("MARK", 'C', 5);
}

// Four records, the third deleted.
QString write_marks_table(const QString& path) {
  return marks_layout()
      .record({"3", "Smit", "50"})
      .record({"1", "Botha", "70"})
      .record({"9", "Weg", "10"}, true)
      .record({"2", "Jansen", ""})
      .write(path);
}

QByteArray read_file(const QString& path) { return km::test::read_native_file(path); }

// The live records' names and marks ("Smit=50") as python3-dbf reads the
// table, in file order.
QStringList marks_read_by_python_dbf(const QString& path) {
  QStringList marks;
  for (const QJsonValue row : km::test::python_dbf_dump(path)[QStringLiteral("rows")].toArray()) {
    const QJsonArray cells = row.toArray();
    if (!cells[0].toBool())
      marks << cells[2].toString().trimmed() + QLatin1Char('=') + cells[3].toString().trimmed();
  }
  return marks;
}

class smb_share_test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new smb_server; }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    // A share that cannot be served is a failure of the test, never a skip.
    ASSERT_TRUE(server->running()) << server->failure().toStdString();
    ASSERT_TRUE(km::test::python_dbf_available()) << "install python3-dbf";
    // The server serves one folder to every test: each starts from it empty
    // but for its own table, whatever order the tests run in.
    empty_share();
    table = write_marks_table(server->path(k_table));
  }
  void TearDown() override { empty_share(); }

  static void empty_share() {
    QDir share(server->folder());
    for (const QString& name : share.entryList(QDir::Files | QDir::Hidden | QDir::System))
      ASSERT_TRUE(share.remove(name)) << name.toStdString();
  }

  // The in-use message of the table, as the teacher reads it.
  static QString in_use_text() { return km::in_use_message(k_folder, k_table); }

  static smb_server* server;
  QString table;
};

smb_server* smb_share_test::server = nullptr;

TEST_F(smb_share_test, another_computer_reads_a_table_the_engine_holds_open_for_writing) {
  dbf_table writer(table, dbf_table::access::read_write);
  const QByteArray original = writer.record_bytes(0);
  QByteArray changed = original;
  changed.replace(17, 5, "55   ");
  writer.write_changes(0, original, changed);
  const QByteArray local = read_file(table);

  for (const char* protocol : {"SMB2", "SMB3"}) {
    SCOPED_TRACE(protocol);
    const smb_server::fetched got = server->smbclient_get(k_table, QLatin1String(protocol));
    ASSERT_TRUE(got.ok) << got.output.toStdString();
    EXPECT_EQ(km::test::hex(got.bytes), km::test::hex(local));
    const QString copy = server->path(QStringLiteral("copy.dbf"));
    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(got.bytes);
    out.close();
    EXPECT_EQ(km::test::python_dbf_dump(copy), km::test::python_dbf_dump(table));
    QFile::remove(copy);
  }
  smb_client client(*server);
  ASSERT_TRUE(client.ready());
  const QString fetched = server->path(QStringLiteral("fetched.bin"));
  ASSERT_TRUE(
      client.command(QStringLiteral("fetch %1 %2").arg(k_table, fetched)).startsWith(QLatin1String("ok")));
  EXPECT_EQ(km::test::hex(read_file(fetched)), km::test::hex(local));
  QFile::remove(fetched);
}

TEST_F(smb_share_test, a_record_another_computer_holds_locked_is_refused_at_once_and_others_are_written) {
  smb_client client(*server);
  ASSERT_TRUE(client.ready());
  ASSERT_EQ(client.command(QStringLiteral("open ") + k_table), QStringLiteral("ok"));
  // Botha's record, the second, as a program that edits it locks it.
  ASSERT_EQ(client.command(QStringLiteral("lock %1 %2").arg(record_start(1)).arg(k_record)),
            QStringLiteral("ok"));

  km::platform::recordset rs(std::make_unique<dbf_table>(table, dbf_table::access::read_write));
  QStringList names;
  for (rs.move_first(); !rs.eof(); rs.move_next()) names << rs.value(1).to_text().trimmed();
  EXPECT_EQ(names, (QStringList{QStringLiteral("Smit"), QStringLiteral("Botha"), QStringLiteral("Jansen")}));

  struct edit_case {
    const char* name;
    int position;  // among the live records
    bool refused;
  };
  const edit_case cases[] = {
      {"the_record_before", 0, false}, {"the_locked_record", 1, true}, {"the_record_after", 2, false}};
  for (const edit_case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray before = read_file(table);
    rs.set_absolute_position(c.position);
    rs.edit();
    rs.set_value(2, km::platform::Value(QStringLiteral("80")));
    try {
      rs.update();
      EXPECT_FALSE(c.refused) << "written under another computer's lock";
      EXPECT_NE(read_file(table), before);
    } catch (const dbf_error& e) {
      EXPECT_TRUE(c.refused) << e.text().toStdString();
      EXPECT_EQ(km::table_failure_message(k_folder, k_table, e), in_use_text());
      EXPECT_EQ(read_file(table), before);
      rs.cancel_update();
    }
  }
  rs.set_absolute_position(1);
  EXPECT_THROW(rs.delete_current(), dbf_error);
  EXPECT_EQ(rs.record_count(), 3);

  // Once the lock is given back, the record is written.
  ASSERT_EQ(client.command(QStringLiteral("unlock %1 %2").arg(record_start(1)).arg(k_record)),
            QStringLiteral("ok"));
  rs.set_absolute_position(1);
  rs.edit();
  rs.set_value(2, km::platform::Value(QStringLiteral("80")));
  EXPECT_NO_THROW(rs.update());
  ASSERT_TRUE(client.command(QStringLiteral("read ") + server->path(QStringLiteral("seen.bin")))
                  .startsWith(QLatin1String("ok")));
  EXPECT_EQ(km::test::hex(read_file(server->path(QStringLiteral("seen.bin")))),
            km::test::hex(read_file(table)));
  QFile::remove(server->path(QStringLiteral("seen.bin")));
}

TEST_F(smb_share_test, a_marks_save_keeps_the_file_in_which_another_computer_holds_a_record_locked) {
  // On the server's own disk the rename is not refused; the server holds
  // the client's record lock as a lock of its own on the table.
  smb_client client(*server);
  ASSERT_TRUE(client.ready());
  ASSERT_EQ(client.command(QStringLiteral("open ") + k_table), QStringLiteral("ok"));
  ASSERT_EQ(client.command(QStringLiteral("lock %1 %2").arg(record_start(1)).arg(k_record)),
            QStringLiteral("ok"));
  {
    // Smit's and Jansen's marks change, and a learner is added.
    dbf_table t(table, dbf_table::access::read_write);
    QByteArray smit = t.record_bytes(0), jansen = t.record_bytes(3);
    smit.replace(17, 5, "61   ");
    jansen.replace(17, 5, "62   ");
    QByteArray added = t.blank_record();
    added.replace(1, 4, "   4");
    added.replace(5, 12, "Venter      ");
    static_cast<void>(t.replace_records({{0, smit}, {3, jansen}}, {added}));
  }
  // The client then writes Botha's mark through the handle it holds, and
  // gives the record back: its write is in the table with the save's.
  ASSERT_TRUE(client.command(QStringLiteral("write %1 88").arg(record_start(1) + 17))
                  .startsWith(QLatin1String("ok")));
  ASSERT_EQ(client.command(QStringLiteral("unlock %1 %2").arg(record_start(1)).arg(k_record)),
            QStringLiteral("ok"));
  ASSERT_EQ(client.command(QStringLiteral("close")), QStringLiteral("ok"));
  const dbf_table after(table, dbf_table::access::read_only);
  QStringList marks;
  for (std::uint32_t r = 0; r < after.record_count(); ++r)
    marks << QString::fromLatin1(after.record_bytes(r).mid(5, 12)).trimmed() + QLatin1Char('=') +
                 QString::fromLatin1(after.record_bytes(r).mid(17, 5)).trimmed();
  EXPECT_EQ(marks,
            (QStringList{QStringLiteral("Smit=61"), QStringLiteral("Botha=88"), QStringLiteral("Weg=10"),
                         QStringLiteral("Jansen=62"), QStringLiteral("Venter=")}));
  EXPECT_EQ(QDir(server->folder()).entryList(QDir::Files), QStringList{k_table});
}

// A second process of the engine, holding the table open for writing.
class engine_writer {
 public:
  explicit engine_writer(const QString& table) {
    process_.start(QStringLiteral(KM_TABLE_WRITER), {table});
    if (process_.waitForStarted(10000) && process_.waitForReadyRead(10000))
      answer_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
  }
  ~engine_writer() {
    process_.write("\n");
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) process_.kill();
  }
  engine_writer(const engine_writer&) = delete;
  engine_writer& operator=(const engine_writer&) = delete;
  const QString& answer() const { return answer_; }

 private:
  QProcess process_;
  QString answer_;
};

TEST_F(smb_share_test, a_second_writer_of_the_program_is_refused_on_this_computer_and_across_the_share) {
  const auto second_writer_refused = [&] {
    try {
      dbf_table t(table, dbf_table::access::read_write);
      return QStringLiteral("opened");
    } catch (const dbf_error& e) {
      return km::table_failure_message(k_folder, k_table, e);
    }
  };
  {
    engine_writer other(table);
    ASSERT_EQ(other.answer(), QStringLiteral("open"));
    EXPECT_EQ(second_writer_refused(), in_use_text());
    EXPECT_TRUE(km::platform::dbf_locked_by_other_process(table));
    const smb_server::fetched got = server->smbclient_get(k_table, QStringLiteral("SMB3"));
    ASSERT_TRUE(got.ok) << got.output.toStdString();
    EXPECT_EQ(km::test::hex(got.bytes), km::test::hex(read_file(table)));
  }
  {
    dbf_table writer(table, dbf_table::access::read_write);
    engine_writer other(table);
    EXPECT_EQ(other.answer(), QStringLiteral("in use"));
  }
  // The program on another computer takes the same table lock through the
  // share (a mount passes its locks on to the server): each side refuses
  // the other.
  smb_client client(*server);
  ASSERT_TRUE(client.ready());
  ASSERT_EQ(client.command(QStringLiteral("open ") + k_table), QStringLiteral("ok"));
  const QString table_lock = QStringLiteral("%1 1").arg(km::platform::dbf_table_lock_offset);
  ASSERT_EQ(client.command(QStringLiteral("lock ") + table_lock), QStringLiteral("ok"));
  EXPECT_EQ(second_writer_refused(), in_use_text());
  ASSERT_EQ(client.command(QStringLiteral("unlock ") + table_lock), QStringLiteral("ok"));
  dbf_table writer(table, dbf_table::access::read_write);
  EXPECT_TRUE(client.command(QStringLiteral("lock ") + table_lock).startsWith(QLatin1String("refused")));
}

// The engine's replacements of a whole table: pack, the sort rewrite and a
// rebuild on a template, each with what its table holds afterwards.
struct replace_case {
  const char* name;
  std::function<void(const QString& table, const QString& folder)> run;
  QStringList names_after;
};

std::vector<replace_case> replace_cases() {
  return {
      {"pack",
       [](const QString& t, const QString&) { km::platform::pack_dbf_table(t); },
       {QStringLiteral("Smit"), QStringLiteral("Botha"), QStringLiteral("Jansen")}},
      {"sort_rewrite",
       [](const QString& t, const QString&) {
         km::platform::reorder_dbf_records(t, {1, 3, 0});
       },
       {QStringLiteral("Botha"), QStringLiteral("Jansen"), QStringLiteral("Smit")}},
      {"rebuild",
       [](const QString& t, const QString& folder) {
         const QString tpl = marks_layout().write(folder + QStringLiteral("/template.dbf"));
         std::vector<QByteArray> records;
         {
           const dbf_table old(t, dbf_table::access::read_only);
           for (const std::uint32_t r : {1u, 3u}) records.push_back(old.record_bytes(r));
         }
         km::platform::rebuild_dbf_table_from_records(t, tpl, records);
         QFile::remove(tpl);
       },
       {QStringLiteral("Botha"), QStringLiteral("Jansen")}},
  };
}

// The live records' names and marks ("Smit=50"), in file order.
QStringList names_and_marks(const QString& path) {
  const dbf_table t(path, dbf_table::access::read_only);
  QStringList marks;
  for (std::uint32_t r = 0; r < t.record_count(); ++r)
    if (!t.is_deleted(r))
      marks << QString::fromLatin1(t.record_bytes(r).mid(5, 12)).trimmed() + QLatin1Char('=') +
                   QString::fromLatin1(t.record_bytes(r).mid(17, 5)).trimmed();
  return marks;
}

TEST_F(smb_share_test, a_rewrite_of_the_table_is_refused_while_another_computer_edits_a_record) {
  // The other computer's program edits Botha's record (the second) under
  // its lock: the whole record, or its mark alone.
  struct lock_case {
    const char* name;
    qint64 start;
    qint64 length;
  };
  const lock_case locks[] = {{"the_record", record_start(1), k_record},
                             {"its_mark", record_start(1) + 17, 4}};
  for (const lock_case& lock : locks) {
    SCOPED_TRACE(lock.name);
    table = write_marks_table(table);
    const QByteArray before = read_file(table);
    smb_client client(*server);
    ASSERT_TRUE(client.ready());
    ASSERT_EQ(client.command(QStringLiteral("open ") + k_table), QStringLiteral("ok"));
    const QString range = QStringLiteral("%1 %2").arg(lock.start).arg(lock.length);
    ASSERT_EQ(client.command(QStringLiteral("lock ") + range), QStringLiteral("ok"));

    // The sort, the pack and the rebuild would move Botha's record: each is
    // refused, the teacher told the table is in use, the table as it was.
    for (const replace_case& c : replace_cases()) {
      SCOPED_TRACE(c.name);
      try {
        c.run(table, server->folder());
        ADD_FAILURE() << "the table was rewritten under the other computer's lock";
      } catch (const dbf_error& e) {
        for (const bool afrikaans : {false, true}) {
          km::g_language = afrikaans;
          EXPECT_EQ(km::table_failure_message(k_folder, k_table, e), in_use_text());
        }
        km::g_language = false;
      }
      EXPECT_EQ(km::test::hex(read_file(table)), km::test::hex(before));
      QFile::remove(server->path(QStringLiteral("template.dbf")));
    }
    // A save of other learners' marks goes in place beside the lock.
    {
      dbf_table t(table, dbf_table::access::read_write);
      QByteArray smit = t.record_bytes(0);
      smit.replace(17, 5, "61   ");
      static_cast<void>(t.replace_records({{0, smit}}, {}));
    }
    // The other computer writes Botha's mark back where it read it.
    ASSERT_TRUE(client.command(QStringLiteral("write %1 88").arg(record_start(1) + 17))
                    .startsWith(QLatin1String("ok")));
    ASSERT_EQ(client.command(QStringLiteral("unlock ") + range), QStringLiteral("ok"));
    ASSERT_EQ(client.command(QStringLiteral("close")), QStringLiteral("ok"));
    const QStringList every_learner_once{QStringLiteral("Smit=61"), QStringLiteral("Botha=88"),
                                         QStringLiteral("Jansen=")};
    EXPECT_EQ(names_and_marks(table), every_learner_once);
    EXPECT_EQ(QDir(server->folder()).entryList(QDir::Files), QStringList{k_table});

    // Once the record is given back, the sort goes through.
    EXPECT_NO_THROW(km::platform::reorder_dbf_records(table, {1, 3, 0}));
    EXPECT_EQ(names_and_marks(table), (QStringList{QStringLiteral("Botha=88"), QStringLiteral("Jansen="),
                                                   QStringLiteral("Smit=61")}));
  }
}

// The cycle-marks table the steps below write, and its folder as the
// program names it (the drive K: mapped to the server's folder's parent).
const QString k_cycle_table = QStringLiteral("PUNTE1.DBF");
const QString k_cycle_folder = QStringLiteral("K:\\DATA");

// A step of the program that writes the cycle-marks table whole: what it
// tells the teacher ("" when it went ahead).
struct open_table_step {
  const char* name;
  std::function<QString(const QString& table)> run;
  bool moves_records;  // refused while another program has the table open; else written in place
  QStringList after;   // names and marks once the step went ahead (before the other's edit)
};

std::vector<open_table_step> open_table_steps() {
  const auto told = [](const dbf_error& e) {
    return km::table_failure_message(k_cycle_folder, k_cycle_table, e);
  };
  return {
      {"sort_on_choosing_the_combination",
       [](const QString&) {
         km::platform::data_control control;
         control.set_database_name(k_cycle_folder);
         control.set_record_source(k_cycle_table);
         control.refresh();
         km::platform::flex_grid grid;
         const km::sort_result sorted = km::sort_table_by_name(control, grid, km::field_ref::at(1));
         return sorted.ok ? QString() : sorted.message;
       },
       true,
       {QStringLiteral("Botha=70"), QStringLiteral("Jansen="), QStringLiteral("Smit=50")}},
      {"pack",
       [told](const QString& t) {
         try {
           km::platform::pack_dbf_table(t);
         } catch (const dbf_error& e) {
           return told(e);
         }
         return QString();
       },
       true,
       {QStringLiteral("Smit=50"), QStringLiteral("Botha=70"), QStringLiteral("Jansen=")}},
      {"save_of_marks",
       [told](const QString& t) {
         try {
           dbf_table table(t, dbf_table::access::read_write);
           QByteArray smit = table.record_bytes(0), jansen = table.record_bytes(3);
           smit.replace(17, 5, "61   ");
           jansen.replace(17, 5, "62   ");
           static_cast<void>(table.replace_records({{0, smit}, {3, jansen}}, {}));
         } catch (const dbf_error& e) {
           return told(e);
         }
         return QString();
       },
       false,
       {QStringLiteral("Smit=61"), QStringLiteral("Botha=70"), QStringLiteral("Jansen=62")}},
  };
}

// The drive K: mapped to the parent of the server's shared folder while it
// lives.
class drive_k_on_the_share {
 public:
  explicit drive_k_on_the_share(const QString& share_folder) {
    km::platform::drive_map map;
    map.set_drive('K', QFileInfo(share_folder).path());
    km::platform::set_drive_map(map);
  }
  ~drive_k_on_the_share() { km::platform::restore_path_state(saved_); }
  drive_k_on_the_share(const drive_k_on_the_share&) = delete;
  drive_k_on_the_share& operator=(const drive_k_on_the_share&) = delete;

 private:
  km::platform::path_state saved_ = km::platform::save_path_state();
};

ino_t inode_of(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Another computer's program holds the cycle-marks table open without a
// lock (as the suite's older programs do while their window shows it) while
// the program on the file server sorts, packs or saves it; later it edits
// Botha's mark the usual way (its byte lock, its write, the lock given
// back). A step that moves records is refused "in use" with nothing
// changed; a save goes in place. The other computer's edit is in the table
// afterwards either way. With the table closed there first, every step
// goes ahead and replaces the table.
TEST_F(smb_share_test, a_table_another_computer_holds_open_is_never_replaced_under_it) {
  const drive_k_on_the_share drive_k(server->folder());
  QFile::remove(table);
  const QString cycle = server->path(k_cycle_table);
  for (const open_table_step& step : open_table_steps()) {
    for (const bool closed_first : {false, true}) {
      SCOPED_TRACE(std::string(step.name) + (closed_first ? " closed_first" : " held_open"));
      write_marks_table(cycle);
      const QByteArray before = read_file(cycle);
      const ino_t inode = inode_of(cycle);
      smb_client client(*server);
      ASSERT_TRUE(client.ready());
      ASSERT_EQ(client.command(QStringLiteral("open ") + k_cycle_table), QStringLiteral("ok"));
      if (closed_first) {
        ASSERT_EQ(client.command(QStringLiteral("close")), QStringLiteral("ok"));
      }

      QStringList expected = step.after;
      if (closed_first || !step.moves_records) {
        EXPECT_EQ(step.run(cycle), QString());
        EXPECT_EQ(inode_of(cycle) != inode, closed_first) << "replaced, or written in place";
        EXPECT_EQ(names_and_marks(cycle), step.after);
      } else {
        for (const bool afrikaans : {false, true}) {
          km::g_language = afrikaans;
          EXPECT_EQ(step.run(cycle), km::in_use_message(k_cycle_folder, k_cycle_table));
        }
        km::g_language = false;
        EXPECT_EQ(km::test::hex(read_file(cycle)), km::test::hex(before));
        expected =
            QStringList{QStringLiteral("Smit=50"), QStringLiteral("Botha=70"), QStringLiteral("Jansen=")};
      }
      EXPECT_EQ(QDir(server->folder()).entryList(QDir::Files), QStringList{k_cycle_table});
      if (closed_first) continue;

      // The other computer edits Botha's mark where it read it.
      const int botha = 1;
      const QString range = QStringLiteral("%1 %2").arg(record_start(botha)).arg(k_record);
      ASSERT_EQ(client.command(QStringLiteral("lock ") + range), QStringLiteral("ok"));
      ASSERT_TRUE(client.command(QStringLiteral("write %1 88").arg(record_start(botha) + 17))
                      .startsWith(QLatin1String("ok")));
      ASSERT_EQ(client.command(QStringLiteral("unlock ") + range), QStringLiteral("ok"));
      ASSERT_EQ(client.command(QStringLiteral("close")), QStringLiteral("ok"));
      expected.replace(expected.indexOf(QStringLiteral("Botha=70")), QStringLiteral("Botha=88"));
      EXPECT_EQ(names_and_marks(cycle), expected) << "the other computer's edit was lost";
      EXPECT_EQ(marks_read_by_python_dbf(cycle), expected);
    }
  }
}

TEST_F(smb_share_test, a_replacement_the_share_refuses_changes_nothing_and_names_the_file) {
  // A Windows server refuses the rename of a file another computer has
  // open; the test program's own rename refuses it as such. (The server's
  // own disk here: a client holding the file open would refuse the
  // program's write lease before the rename, which
  // a_table_another_computer_holds_open_is_never_replaced_under_it tests;
  // the client opens the table after the step, to read it back.)
  km::test::call_faults refused(server->folder());
  refused.add_hook([](const km::test::system_call& call) {
    const QString name = QString::fromStdString(call.path).toLower();
    const bool table = name.endsWith(QLatin1String(".dbf")) || name.endsWith(QLatin1String(".dbt"));
    return call.kind == km::test::call_kind::rename && table ? km::test::open_elsewhere : 0;
  });
  for (const replace_case& c : replace_cases()) {
    SCOPED_TRACE(c.name);
    table = write_marks_table(table);
    QFile::remove(server->path(QStringLiteral("template.dbf")));
    const QByteArray before = read_file(table);
    smb_client client(*server);
    ASSERT_TRUE(client.ready());
    try {
      c.run(table, server->folder());
      ADD_FAILURE() << "the refused replacement was reported as done";
    } catch (const dbf_error& e) {
      for (const bool afrikaans : {false, true}) {
        km::g_language = afrikaans;
        EXPECT_EQ(km::table_failure_message(k_folder, QStringLiteral("marks1"), e),
                  km::held_open_message(k_folder, k_table));
      }
      km::g_language = false;
    }
    EXPECT_EQ(km::test::hex(read_file(table)), km::test::hex(before));
    ASSERT_EQ(client.command(QStringLiteral("open ") + k_table), QStringLiteral("ok"));
    const QString seen = server->path(QStringLiteral("seen.bin"));
    ASSERT_TRUE(
        client.command(QStringLiteral("fetch %1 %2").arg(k_table, seen)).startsWith(QLatin1String("ok")));
    EXPECT_EQ(km::test::hex(read_file(seen)), km::test::hex(before));
    QFile::remove(seen);
    QFile::remove(server->path(QStringLiteral("template.dbf")));
    EXPECT_EQ(QDir(server->folder()).entryList(QDir::Files), QStringList{k_table});
  }
}

}  // namespace
