// The write lock across processes: a table another process holds locked is
// "in use" for writing but can still be read; a table we hold open for
// writing is seen as locked by another process; writers within this
// program share the lock.
#include "platform/dbase/dbf_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>

#include "platform/dbase/data_control.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_table.h"
#include "platform/dbase/little_endian.h"
#include "support/call_faults.h"
#include "support/dbf_builder.h"
#include "support/lock_holder.h"
#include "support/python_peer.h"
#include "support/refused_table_lock.h"
#include "support/temp_drives.h"

namespace {

using km::platform::dbf_error;
using km::platform::dbf_error_kind;
using km::platform::dbf_table;

// Tries to take a write lock at once on length bytes from start (0 and 0:
// the whole file): prints "busy" or "free".
const char* const k_probe = R"(
import fcntl, sys
f = open(sys.argv[1], 'r+b')
try:
    fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB, int(sys.argv[3]), int(sys.argv[2]))
    print('free')
except OSError:
    print('busy')
)";

// A table of three records of one field.
QString three_records(const QString& path) {
  return km::test::dbf_builder().field("NR", 'N', 4).record({"1"}).record({"2"}).record({"3"}).write(path);
}

class dbf_lock_test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!km::test::python_dbf_available())
      FAIL() << "/usr/bin/python3 with python3-dbf holds the lock: install python3-dbf";
    table = three_records(dir.filePath(QStringLiteral("t.dbf")));
  }
  QString probe(qint64 start = 0, qint64 length = 0) const {
    return QString::fromLatin1(km::test::run_python(QString::fromLatin1(k_probe),
                                                    {table, QString::number(start), QString::number(length)})
                                   .out.trimmed());
  }
  static constexpr qint64 header_length = 32 + 32 + 1;  // one field
  static constexpr qint64 record_length = 5;
  static qint64 record_start(int record) { return header_length + record * record_length; }
  QTemporaryDir dir;
  QString table;
};

TEST_F(dbf_lock_test, a_table_another_process_holds_is_in_use_for_writing) {
  km::test::lock_holder holder(table);
  ASSERT_TRUE(holder.locked());

  EXPECT_TRUE(km::platform::dbf_locked_by_other_process(table));
  try {
    dbf_table t(table, dbf_table::access::read_write);
    FAIL() << "opened for writing while another process holds it";
  } catch (const dbf_error& e) {
    EXPECT_EQ(e.kind(), dbf_error_kind::in_use);
    EXPECT_EQ(e.number(), 3051);
  }
  EXPECT_NO_THROW(dbf_table(table, dbf_table::access::read_only));

  ASSERT_TRUE(holder.release());
  EXPECT_FALSE(km::platform::dbf_locked_by_other_process(table));
  EXPECT_NO_THROW(dbf_table(table, dbf_table::access::read_write));
}

TEST_F(dbf_lock_test, a_table_we_write_is_locked_for_other_processes) {
  EXPECT_EQ(probe(), QStringLiteral("free"));
  {
    dbf_table reader(table, dbf_table::access::read_only);
    EXPECT_EQ(probe(), QStringLiteral("free"));  // reading takes no lock
  }
  {
    dbf_table writer(table, dbf_table::access::read_write);
    EXPECT_EQ(probe(), QStringLiteral("busy"));
  }
  EXPECT_EQ(probe(), QStringLiteral("free"));
}

TEST_F(dbf_lock_test, writers_of_one_program_share_the_lock_until_the_last_closes) {
  auto first = std::make_unique<dbf_table>(table, dbf_table::access::read_write);
  auto second = std::make_unique<dbf_table>(table, dbf_table::access::read_write);  // no "in use" here
  EXPECT_FALSE(km::platform::dbf_locked_by_other_process(table));                   // our own lock
  first.reset();
  EXPECT_EQ(probe(), QStringLiteral("busy"));
  {
    dbf_table reader(table, dbf_table::access::read_only);  // opening and closing the file again
  }
  EXPECT_EQ(probe(), QStringLiteral("busy"));
  second.reset();
  EXPECT_EQ(probe(), QStringLiteral("free"));
}

// Another writer replaces the table between our opening of its file and our
// lock (it held the lock until its new file stood): the table is opened
// again, so the change lands in the file in the folder, not in the old one
// no longer there.
TEST_F(dbf_lock_test, a_table_replaced_before_its_lock_is_taken_is_opened_again) {
  const QString replaced = three_records(dir.filePath(QStringLiteral("new.dbf")));
  int requests = 0;
  {
    // Another writer puts a new table in place just before the first
    // taking of the lock (a call made in a hook goes straight through).
    km::test::call_faults faults(dir.path());
    faults.add_hook([&](const km::test::system_call& call) {
      if (!km::test::takes_table_lock(call) || ++requests != 1) return 0;
      return ::rename(QFile::encodeName(replaced).constData(), QFile::encodeName(table).constData()) == 0
                 ? 0
                 : EIO;
    });
    dbf_table t(table, dbf_table::access::read_write);
    QByteArray bytes = t.record_bytes(1);
    bytes.replace(1, 4, "  42");
    t.write_changes(1, t.record_bytes(1), bytes);
  }
  EXPECT_EQ(requests, 2);
  const dbf_table after(table, dbf_table::access::read_only);
  EXPECT_EQ(after.value(1, 0).to_text(), QStringLiteral("42"));
}

// Where the locks lie: a table open for writing holds the table lock far
// beyond its end and no lock on any byte of its header or records, so a
// file server lets every other computer read and write the data.
class dbf_lock_range_test : public dbf_lock_test {
 protected:
  QByteArray table_bytes() const {
    QFile file(table);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // A fresh table, another program's lock on length bytes from start, and
  // the engine's write through a table open for writing: refused as "in
  // use" with the file as it was, or written.
  template <typename Write>
  void expect_under_lock(qint64 start, qint64 length, bool refused, Write write) {
    table = three_records(table);
    const QByteArray before = table_bytes();
    km::test::lock_holder holder(table, start, length);
    ASSERT_TRUE(holder.locked());
    try {
      dbf_table t(table, dbf_table::access::read_write);
      write(t);
      EXPECT_FALSE(refused) << "written although another program holds it locked";
    } catch (const dbf_error& e) {
      EXPECT_TRUE(refused) << e.text().toStdString();
      EXPECT_EQ(e.kind(), dbf_error_kind::in_use);
      EXPECT_EQ(e.number(), 3051);
    }
    if (refused) {
      EXPECT_EQ(table_bytes(), before);
    } else {
      EXPECT_NE(table_bytes(), before);
    }
  }
};

TEST_F(dbf_lock_range_test, a_table_open_for_writing_locks_none_of_its_bytes) {
  struct range_case {
    const char* name;
    qint64 start;
    qint64 length;
    const char* expected;
  };
  const qint64 size = QFileInfo(table).size();
  const range_case cases[] = {
      {"the_header", 0, header_length, "free"},
      {"the_records", record_start(0), 3 * record_length, "free"},
      {"the_end_marker", size - 1, 1, "free"},
      {"the_whole_file_as_it_stands", 0, size, "free"},
      {"the_next_megabytes", size, 16 << 20, "free"},
      {"the_table_lock", km::platform::dbf_table_lock_offset, 1, "busy"},
  };
  dbf_table writer(table, dbf_table::access::read_write);
  for (const range_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(probe(c.start, c.length), QString::fromLatin1(c.expected));
  }
}

TEST_F(dbf_lock_range_test, a_record_another_program_holds_locked_is_not_written) {
  // Another program holds a lock on some bytes; the engine edits, deletes
  // or adds a record. A refusal is "in use", at once, and leaves the file
  // as it was.
  enum class action { edit, remove, append };
  struct record_case {
    const char* name;
    qint64 start;
    qint64 length;
    action what;
    int record;
    bool refused;
  };
  const qint64 size = QFileInfo(table).size();
  const record_case cases[] = {
      {"edit_of_the_locked_record", record_start(1), record_length, action::edit, 1, true},
      {"edit_of_another_record", record_start(1), record_length, action::edit, 0, false},
      {"edit_under_a_lock_of_its_deletion_byte", record_start(1), 1, action::edit, 1, true},
      {"deletion_of_the_locked_record", record_start(1), record_length, action::remove, 1, true},
      {"deletion_of_another_record", record_start(1), record_length, action::remove, 2, false},
      {"edit_under_the_record_lock", km::platform::dbf_record_lock_offset(1), 1, action::edit, 1, true},
      {"edit_beside_the_record_lock", km::platform::dbf_record_lock_offset(1), 1, action::edit, 2, false},
      {"append_where_the_new_record_goes", size - 1, record_length + 1, action::append, 3, true},
      {"append_beside_a_locked_record", record_start(1), record_length, action::append, 3, false},
  };
  for (const record_case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_under_lock(c.start, c.length, c.refused, [&](dbf_table& t) {
      if (c.what == action::edit) {
        QByteArray changed = t.record_bytes(std::uint32_t(c.record));
        changed.replace(1, 4, "  99");
        t.write_changes(std::uint32_t(c.record), t.record_bytes(std::uint32_t(c.record)), changed);
      } else if (c.what == action::remove) {
        t.set_deleted(std::uint32_t(c.record), true);
      } else {
        EXPECT_EQ(t.append(QByteArrayLiteral("   99")), std::uint32_t(c.record));
      }
    });
  }
}

// Many records written at once (a whole-table save, a run of appends)
// check their locks as a span: a lock between the records written, or
// beside them, refuses nothing, and a lock on any one of them refuses the
// whole write, as record by record.
TEST_F(dbf_lock_range_test, records_written_together_are_refused_only_for_their_own_locks) {
  enum class action { save_two, appends };
  struct span_case {
    const char* name;
    qint64 start;
    qint64 length;
    action what;
    bool refused;
  };
  const qint64 size = QFileInfo(table).size();
  const span_case cases[] = {
      {"save_with_a_record_between_locked", record_start(1), record_length, action::save_two, false},
      {"save_with_the_lock_of_a_record_between", km::platform::dbf_record_lock_offset(1), 1, action::save_two,
       false},
      {"save_with_its_first_record_locked", record_start(0), record_length, action::save_two, true},
      {"save_with_its_last_record_locked", record_start(2), 1, action::save_two, true},
      {"save_under_the_lock_of_its_last_record", km::platform::dbf_record_lock_offset(2), 1, action::save_two,
       true},
      {"appends_beside_a_locked_record", record_start(1), record_length, action::appends, false},
      {"appends_where_the_third_goes", size - 1 + 2 * record_length, record_length, action::appends, true},
      {"appends_under_the_lock_of_the_second", km::platform::dbf_record_lock_offset(4), 1, action::appends,
       true},
  };
  for (const span_case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_under_lock(c.start, c.length, c.refused, [&](dbf_table& t) {
      if (c.what == action::save_two) {
        t.replace_records({{0, QByteArrayLiteral("   10")}, {2, QByteArrayLiteral("   30")}}, {});
      } else {
        t.hold_append_range(3);
        for (const char* record : {"   97", "   98", "   99"}) (void)t.append(QByteArray(record));
        t.release_append_range();
        EXPECT_EQ(t.record_count(), 6u);
      }
    });
  }
}

// A run of appends whose locks are held checks the bytes of its records
// before it writes them: another program that locked them after the run
// began (one that locks the data it writes) is not written over, and none
// of the run is written, nor counted by the table.
TEST_F(dbf_lock_range_test, a_held_run_of_appends_keeps_out_of_bytes_locked_after_it_began) {
  table = three_records(table);
  const QByteArray before = table_bytes();
  dbf_table t(table, dbf_table::access::read_write);
  t.hold_append_range(3);
  EXPECT_EQ(t.append(QByteArrayLiteral("   97")), 3u);
  km::test::lock_holder holder(table, record_start(4), record_length);  // where the second goes
  ASSERT_TRUE(holder.locked());
  EXPECT_EQ(t.append(QByteArrayLiteral("   98")), 4u);
  try {
    (void)t.append(QByteArrayLiteral("   99"));  // fills the run: its records are written
    ADD_FAILURE() << "appended over bytes another program holds locked";
  } catch (const dbf_error& e) {
    EXPECT_EQ(e.kind(), dbf_error_kind::in_use);
    EXPECT_EQ(e.text(), QStringLiteral("Table 't.dbf' is in use: another program holds record 5 locked"));
  }
  EXPECT_EQ(table_bytes(), before);
  EXPECT_EQ(t.record_count(), 3u);
  t.release_append_range();
  EXPECT_EQ(table_bytes(), before);
}

// A held run gathers its records and writes them, and its header's count
// and date, once, when the run is filled or let go: until then the file is
// as it was (a kill part way leaves the table as it was), while the table
// itself reads the records it appended.
TEST_F(dbf_lock_range_test, a_held_run_counts_its_records_on_the_disk_once_at_its_end) {
  const auto count_on_disk = [&] {
    const QByteArray bytes = table_bytes();
    return km::platform::le_u32(bytes.constData() + 4);
  };
  enum class ending { filled, let_go };
  struct run_case {
    const char* name;
    ending how;
    std::uint32_t counted;
    const char* records;  // the file from the first record appended
  };
  const run_case cases[] = {
      {"filled", ending::filled, 6, "   97   98   99\x1a"},
      {"let_go_after_two_of_four", ending::let_go, 5, "   97   98\x1a"},
  };
  for (const run_case& c : cases) {
    SCOPED_TRACE(c.name);
    table = three_records(table);
    const QByteArray before = table_bytes();
    dbf_table t(table, dbf_table::access::read_write);
    t.hold_append_range(c.how == ending::filled ? 3 : 4);
    EXPECT_EQ(t.append(QByteArrayLiteral("   97")), 3u);
    EXPECT_EQ(t.append(QByteArrayLiteral("   98")), 4u);
    EXPECT_EQ(table_bytes(), before);
    EXPECT_EQ(t.record_count(), 5u);
    EXPECT_EQ(t.record_bytes(4), QByteArrayLiteral("   98"));
    EXPECT_EQ(t.record_bytes(2), QByteArrayLiteral("    3"));
    if (c.how == ending::let_go) {
      t.release_append_range();
    } else {
      EXPECT_EQ(t.append(QByteArrayLiteral("   99")), 5u);
    }
    EXPECT_EQ(count_on_disk(), c.counted);
    EXPECT_EQ(table_bytes().mid(record_start(3)), QByteArray(c.records));
    EXPECT_EQ(km::test::python_dbf_dump(table)[QStringLiteral("count")].toInt(), int(c.counted));
    t.release_append_range();
    EXPECT_EQ(count_on_disk(), c.counted);
  }
}

// The records of a held run reach the file in one write, and the header in
// one more, however many there are; an edit or a deletion of a gathered
// record writes the run's records first, so the file never has a change
// to a record it does not hold.
TEST_F(dbf_lock_range_test, a_held_run_writes_its_records_at_once) {
  enum class then { fill, edit_one, delete_one };
  struct run_case {
    const char* name;
    then what;
    int writes;  // of the table file
    std::uint32_t counted;
  };
  const run_case cases[] = {
      {"forty_filled", then::fill, 2, 43},
      {"an_edit_of_the_second", then::edit_one, 2, 5},
      {"a_deletion_of_the_second", then::delete_one, 2, 5},
  };
  for (const run_case& c : cases) {
    SCOPED_TRACE(c.name);
    table = three_records(table);
    dbf_table t(table, dbf_table::access::read_write);
    t.hold_append_range(40);
    km::test::call_faults faults(dir.path());
    const int appends = c.what == then::fill ? 40 : 2;
    for (int i = 0; i < appends; ++i) (void)t.append(QByteArray("   ") + QByteArray::number(10 + i));
    if (c.what == then::edit_one) t.write_changes(4, t.record_bytes(4), QByteArrayLiteral("   77"));
    if (c.what == then::delete_one) t.set_deleted(4, true);
    int writes = 0;
    for (const km::test::system_call& call : faults.calls())
      writes += call.kind == km::test::call_kind::write && km::test::on_file(call, "t.dbf");
    EXPECT_EQ(writes, c.writes);
    const QByteArray second = c.what == then::edit_one     ? QByteArrayLiteral("   77")
                              : c.what == then::delete_one ? QByteArrayLiteral("*  11")
                                                           : QByteArrayLiteral("   11");
    EXPECT_EQ(table_bytes().mid(record_start(4), record_length), second);
    t.release_append_range();
    const QByteArray bytes = table_bytes();
    EXPECT_EQ(km::platform::le_u32(bytes.constData() + 4), c.counted);
  }
}

// An edit of fields apart from each other is written at once, but a field
// between them that the edit leaves keeps what another program wrote there
// since the record was read.
TEST_F(dbf_lock_range_test, an_edit_keeps_another_writers_field_between_its_own) {
  const QString path = km::test::dbf_builder()
                           .field("A", 'C', 2)
                           .field("B", 'C', 2)
                           .field("C", 'C', 2)
                           .record({"a1", "b1", "c1"})
                           .write(dir.filePath(QStringLiteral("three.dbf")));
  dbf_table t(path, dbf_table::access::read_write);
  const QByteArray read = t.record_bytes(0);
  {
    QFile other(path);  // another program changes field B meanwhile
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    ASSERT_TRUE(other.seek(t.header().header_length + 3));
    ASSERT_EQ(other.write("B2"), 2);
  }
  QByteArray mine = read;
  mine.replace(1, 2, "A2");
  mine.replace(5, 2, "C2");
  t.write_changes(0, read, mine);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().mid(t.header().header_length, 7), QByteArrayLiteral(" A2B2C2"));
}

TEST_F(dbf_lock_range_test, only_the_table_lock_tells_of_another_writer) {
  {
    km::test::lock_holder record_holder(table, record_start(0), record_length);
    ASSERT_TRUE(record_holder.locked());
    EXPECT_FALSE(km::platform::dbf_locked_by_other_process(table));
    EXPECT_NO_THROW(dbf_table(table, dbf_table::access::read_write));
  }
  km::test::lock_holder writer(table, km::platform::dbf_table_lock_offset, 1);
  ASSERT_TRUE(writer.locked());
  EXPECT_TRUE(km::platform::dbf_locked_by_other_process(table));
  try {
    dbf_table t(table, dbf_table::access::read_write);
    FAIL() << "a second writer opened the table";
  } catch (const dbf_error& e) {
    EXPECT_EQ(e.kind(), dbf_error_kind::in_use);
  }
}

// A file system that refuses locks (ENOLCK, as a share mounted without lock
// support answers): no table is written without its lock.
class dbf_lock_refused_test : public km::test::temp_drives_test {
 protected:
  void SetUp() override {
    table = km::test::dbf_builder().field("NR", 'N', 4).record({"1"}).write(c(QStringLiteral("t.dbf")));
  }
  QString table;
  km::test::call_faults faults{drives.base()};
  const std::shared_ptr<const std::size_t> requests =
      km::test::refuse_every_table_lock(faults, km::test::locks_unsupported);
};

TEST_F(dbf_lock_refused_test, a_table_is_not_opened_for_writing_unlocked) {
  try {
    dbf_table t(table, dbf_table::access::read_write);
    FAIL() << "opened for writing without a lock";
  } catch (const km::platform::dbf_locks_refused& e) {
    EXPECT_EQ(e.kind(), dbf_error_kind::in_use);
    EXPECT_EQ(e.number(), 3051);
  }
  EXPECT_NO_THROW(dbf_table(table, dbf_table::access::read_only));
}

TEST_F(dbf_lock_refused_test, the_data_control_opens_the_table_read_only_instead) {
  km::platform::data_control control;
  control.set_database_name(QStringLiteral("C:\\"));
  control.set_record_source(QStringLiteral("t"));
  control.refresh();
  EXPECT_TRUE(control.locks_refused());
  EXPECT_TRUE(control.read_only());
  EXPECT_FALSE(control.recordset().updatable());
  EXPECT_EQ(*requests, 1U);
  // The next Refresh asks for no lock: the control stays read-only.
  control.refresh();
  EXPECT_FALSE(control.locks_refused());
  EXPECT_FALSE(control.recordset().updatable());
  EXPECT_EQ(*requests, 1U);
}

}  // namespace
