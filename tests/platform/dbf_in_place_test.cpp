// A marks save that goes in place (another computer holds the table open,
// or another program holds a lock on its bytes) is all or nothing as the
// rename is: a failure part way takes the change back at once, a kill is
// taken back by the next opening, and a lock on the table's bytes keeps the
// file the lock holder writes into. A write of the whole table (a pack, a
// reorder, a rebuild) never goes through another program's lock: it is
// refused as in use.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_lock.h"
#include "platform/dbase/dbf_rewrite.h"
#include "platform/dbase/dbf_table.h"
#include "platform/dbase/dbf_undo_journal.h"
#include "support/call_faults.h"
#include "support/dbf_builder.h"
#include "support/hex_dump.h"
#include "support/lock_holder.h"

namespace {

using km::platform::dbf_error;
using km::platform::dbf_table;
using km::test::call_faults;
using km::test::call_kind;
using km::test::system_call;
namespace platform = km::platform;

QByteArray bytes_of(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write_bytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// Every rename onto the table is refused, as a file server refuses it
// while another computer has the file open.
void refuse_table_renames(call_faults& faults) {
  faults.add_hook([](const system_call& call) {
    return call.kind == call_kind::rename && km::test::on_file(call, "PUNTE3.DBF") ? km::test::open_elsewhere
                                                                                   : 0;
  });
}

class in_place_write_test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    table = dir.path() + QStringLiteral("/PUNTE3.DBF");
    km::test::dbf_builder b;
    b.field("NR", 'N', 4).field("NAME", 'C', 12).field("MARK", 'C', 6);
    for (const char* name : {"ADAMS", "BOTHA", "CLOETE", "DU TOIT", "ERASMUS", "FOURIE"})
      b.record({QByteArray::number(int(name[0])), name, "10"}, name[0] == 'C');
    b.write(table);
    before = bytes_of(table);
  }

  // Three learners' marks change and two learners are added.
  void save_marks() const {
    dbf_table t(table, dbf_table::access::read_write);
    std::vector<std::pair<std::uint32_t, QByteArray>> changed;
    for (const std::uint32_t r : {1u, 3u, 4u}) {
      QByteArray bytes = t.record_bytes(r);
      bytes.replace(17, 6, QByteArray::number(70 + r).leftJustified(6, ' '));
      changed.push_back({r, bytes});
    }
    QByteArray added = t.blank_record();
    added.replace(1, 4, "  90");
    added.replace(5, 7, "GROBLER");
    QByteArray second = added;
    second.replace(5, 7, "HUGO   ");
    static_cast<void>(t.replace_records(changed, {added, second}));
  }

  // The bytes a run of `run` leaves in a child process (its exit status in
  // status), the table put back to `before` first.
  QByteArray in_child(const std::function<void()>& run, int& status) {
    write_bytes(table, before);
    const pid_t pid = ::fork();
    if (pid == 0) {
      try {
        run();
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return bytes_of(table);
  }

  // The number of calls on the folder's files of a clean run with every
  // rename onto the table refused.
  std::uint64_t calls_with_renames_refused() {
    write_bytes(table, before);
    call_faults faults(dir.path());
    refuse_table_renames(faults);
    save_marks();
    return faults.count();
  }

  // The table as a clean run with every table rename refused leaves it.
  QByteArray after_a_run_with_renames_refused() {
    int status = 0;
    const QByteArray after = in_child(
        [&] {
          call_faults faults(dir.path());
          refuse_table_renames(faults);
          save_marks();
        },
        status);
    EXPECT_EQ(status, 0);
    return after;
  }

  // The table as the save leaves it when killed at its n-th write of the
  // table under the journal (the journal then stays beside it).
  QByteArray killed_at_write(int n) {
    int status = 0;
    const QByteArray killed = in_child(
        [&] {
          int seen = 0;
          call_faults faults(dir.path());
          refuse_table_renames(faults);
          faults.add_hook([&](const system_call& call) {
            if (call.kind == call_kind::write && km::test::on_file(call, "PUNTE3.DBF") &&
                QFile::exists(table + QStringLiteral(".undo")) && ++seen == n)
              ::_exit(km::test::crash_exit_status);
            return 0;
          });
          save_marks();
        },
        status);
    EXPECT_EQ(status, km::test::crash_exit_status);
    return killed;
  }

  QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

  // What the next opening of the table finds.
  QByteArray after_next_opening() const {
    const dbf_table reopened(table, dbf_table::access::read_write);
    return bytes_of(table);
  }

  QTemporaryDir dir;
  QString table;
  QByteArray before;
};

TEST_F(in_place_write_test, a_kill_at_any_call_of_the_write_in_place_leaves_the_table_before_or_after) {
  const std::uint64_t calls = calls_with_renames_refused();
  ASSERT_GT(calls, 0u);
  const QByteArray after = after_a_run_with_renames_refused();
  ASSERT_NE(after, before);
  int status = 0;
  int taken_back = 0;
  for (std::uint64_t n = 1; n <= calls; ++n) {
    const QByteArray killed = in_child(
        [&] {
          call_faults faults(dir.path());
          faults.crash_at(n);
          refuse_table_renames(faults);
          save_marks();
        },
        status);
    EXPECT_EQ(status, km::test::crash_exit_status) << "call " << n;
    const QByteArray next = after_next_opening();
    EXPECT_TRUE(next == before || next == after) << "killed at call " << n << " of " << calls << ":\n"
                                                 << km::test::hex(next).toStdString();
    EXPECT_EQ(files(), QStringList{QStringLiteral("PUNTE3.DBF")}) << "killed at call " << n;
    if (killed != before && next == before) ++taken_back;
  }
  EXPECT_GT(taken_back, 0) << "no kill left a part of the change for the next opening to take back";
}

// The call fails as a full disk fails it (a lock request as another
// program's lock refuses it).
TEST_F(in_place_write_test, a_failing_call_of_the_write_in_place_takes_the_change_back_at_once) {
  const std::uint64_t calls = calls_with_renames_refused();
  const QByteArray after = after_a_run_with_renames_refused();
  for (std::uint64_t n = 1; n <= calls; ++n) {
    bool threw = false;
    write_bytes(table, before);
    {
      call_faults faults(dir.path());
      faults.add_hook([n](const system_call& call) {
        if (call.number != n) return 0;
        return call.kind == call_kind::lock ? km::test::lock_refused : km::test::disk_full;
      });
      refuse_table_renames(faults);
      try {
        save_marks();
      } catch (const dbf_error&) {
        threw = true;
      }
    }
    const QByteArray now = bytes_of(table);
    EXPECT_EQ(now, threw ? before : after) << "call " << n << " of " << calls << " failed:\n"
                                           << km::test::hex(now).toStdString();
    EXPECT_EQ(after_next_opening(), now) << "call " << n << " failed";
    EXPECT_EQ(files(), QStringList{QStringLiteral("PUNTE3.DBF")}) << "call " << n << " failed";
  }
}

TEST_F(in_place_write_test, a_journal_left_beside_a_table_of_another_layout_goes_and_the_table_opens) {
  // Killed at the first write of the table, the journal in place.
  ASSERT_EQ(killed_at_write(1), before);
  ASSERT_TRUE(QFile::exists(table + QStringLiteral(".undo")));
  // Another program then rebuilds the table in its own file, wider.
  km::test::dbf_builder wider;
  wider.field("NR", 'N', 4).field("NAME", 'C', 20).field("MARK", 'C', 6);
  wider.record({"65", "ADAMS", "10"});
  write_bytes(table, wider.dbf());
  EXPECT_NO_THROW(dbf_table(table, dbf_table::access::read_write));
  EXPECT_EQ(bytes_of(table), wider.dbf());
  EXPECT_EQ(files(), QStringList{QStringLiteral("PUNTE3.DBF")});
}

// Another computer, or this one after the share is mounted again, sees the
// table as another file (another device and inode number): a change left
// half-written is taken back all the same. A journal of a table rebuilt
// since holds nothing to take back from it.
TEST_F(in_place_write_test, a_half_written_change_is_taken_back_whatever_file_the_table_is_now) {
  struct file_case {
    const char* name;
    std::function<void()> then;
    bool taken_back;
  };
  const auto copied = [&](const QByteArray& bytes) {
    const QString copy = table + QStringLiteral(".copy");
    write_bytes(copy, bytes);
    ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(table).constData()), 0);
  };
  km::test::dbf_builder rebuilt;
  rebuilt.field("NR", 'N', 4).field("NAME", 'C', 12).field("MARK", 'C', 6);
  for (const char* name : {"ADAMS", "DU TOIT", "ERASMUS", "FOURIE", "GROBLER", "HUGO"})
    rebuilt.record({QByteArray::number(int(name[0])), name, "20"});
  const file_case cases[] = {
      {"the same file", [] {}, true},
      {"a copy of it", [&] { copied(bytes_of(table)); }, true},
      {"rebuilt in its layout with other records", [&] { copied(rebuilt.dbf()); }, false},
  };
  for (const file_case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray half = killed_at_write(2);
    ASSERT_NE(half, before);
    ASSERT_TRUE(QFile::exists(table + QStringLiteral(".undo")));
    c.then();
    const QByteArray found = bytes_of(table);
    EXPECT_EQ(km::test::hex(after_next_opening()), km::test::hex(c.taken_back ? before : found));
    EXPECT_EQ(files(), QStringList{QStringLiteral("PUNTE3.DBF")});
  }
}

// A command of the system for the loop mounts; true when it ran well.
bool run_command(const QString& program, const QStringList& arguments, QString* output = nullptr) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return false;
  if (output) *output = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  return true;
}

// One file system image attached to loop devices and mounted at one of its
// folders at a time; everything goes when the object does.
class loop_mounts {
 public:
  explicit loop_mounts(const QString& folder) : folder_(folder) {
    image_ = folder + QStringLiteral("/fs.img");
    QFile f(image_);
    ok_ = f.open(QIODevice::WriteOnly) && f.resize(16 << 20);
    f.close();
    ok_ =
        ok_ && run_command(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), image_});
  }
  ~loop_mounts() {
    unmount();
    for (const QString& device : devices_)
      run_command(QStringLiteral("losetup"), {QStringLiteral("-d"), device});
  }
  loop_mounts(const loop_mounts&) = delete;
  loop_mounts& operator=(const loop_mounts&) = delete;

  // Attaches the image to one more loop device (the ones before stay
  // attached, so the device is a new one) and mounts it: the mount's folder,
  // or empty when that failed.
  QString mount_again() {
    unmount();
    QString device;
    if (!ok_ || !run_command(QStringLiteral("losetup"),
                             {QStringLiteral("-f"), QStringLiteral("--show"), image_}, &device))
      return {};
    devices_ << device;
    const QString at = folder_ + QStringLiteral("/mount%1").arg(devices_.size());
    QDir().mkpath(at);
    if (!run_command(QStringLiteral("mount"), {device, at})) return {};
    mounted_ = at;
    return at;
  }

 private:
  void unmount() {
    if (!mounted_.isEmpty()) run_command(QStringLiteral("umount"), {mounted_});
    mounted_.clear();
  }

  QString folder_;
  QString image_;
  QStringList devices_;
  QString mounted_;
  bool ok_ = false;
};

dev_t device_of(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : 0;
}

TEST_F(in_place_write_test, a_half_written_change_is_taken_back_through_a_second_mount_of_the_folder) {
  if (::geteuid() != 0) GTEST_SKIP() << "loop devices and mounts need root";
  loop_mounts mounts(dir.path());
  const QString first = mounts.mount_again();
  ASSERT_FALSE(first.isEmpty()) << "the file system image could not be mounted";
  table = first + QStringLiteral("/PUNTE3.DBF");
  write_bytes(table, before);
  const dev_t first_device = device_of(table);
  ASSERT_NE(killed_at_write(2), before);
  ASSERT_TRUE(QFile::exists(table + QStringLiteral(".undo")));

  const QString second = mounts.mount_again();
  ASSERT_FALSE(second.isEmpty()) << "the file system could not be mounted again";
  table = second + QStringLiteral("/PUNTE3.DBF");
  ASSERT_NE(device_of(table), first_device);
  EXPECT_EQ(km::test::hex(after_next_opening()), km::test::hex(before));
  EXPECT_FALSE(QFile::exists(table + QStringLiteral(".undo")));
}

ino_t inode_of(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

struct held_lock_case {
  const char* name;
  qint64 start;  // from the start of the file; -1: the lock of record 6 (numbered from 1)
  qint64 length;
};

class held_lock_test : public in_place_write_test, public ::testing::WithParamInterface<held_lock_case> {};

TEST_P(held_lock_test, a_lock_another_process_holds_keeps_the_file_and_the_change_goes_in_place) {
  const held_lock_case c = GetParam();
  const qint64 start = c.start >= 0 ? c.start : platform::dbf_record_lock_offset(5);
  int status = 0;
  const QByteArray alone = in_child([&] { save_marks(); }, status);
  ASSERT_EQ(status, 0);
  write_bytes(table, before);
  const ino_t inode = inode_of(table);
  {
    const km::test::lock_holder holder(table, start, c.length);
    ASSERT_TRUE(holder.locked());
    save_marks();
  }
  EXPECT_EQ(inode_of(table), inode) << "the table was replaced under the other program's lock";
  EXPECT_EQ(km::test::hex(bytes_of(table)), km::test::hex(alone));
  EXPECT_EQ(files(), QStringList{QStringLiteral("PUNTE3.DBF")});
}

// The header, the last record (not one of those changed), and the lock of
// the last record as an editing program takes it.
INSTANTIATE_TEST_SUITE_P(locks, held_lock_test,
                         ::testing::Values(held_lock_case{"on_the_header", 0, 32},
                                           held_lock_case{"on_an_unchanged_record", 129 + 5 * 23, 23},
                                           held_lock_case{"on_a_record_lock", -1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct rewrite_case {
  const char* name;
  std::function<void(const QString&)> rewrite;
};

class rewrite_under_a_lock_test : public in_place_write_test,
                                  public ::testing::WithParamInterface<rewrite_case> {};

// Another program edits BOTHA's record (the second) under a lock: on the
// record's bytes, on its mark alone, or on the record's lock byte as this
// program takes it.
struct record_lock_case {
  const char* name;
  qint64 start;
  qint64 length;
};
constexpr qint64 k_botha = 129 + 23;  // BOTHA's record in the file
const record_lock_case k_record_locks[] = {
    {"the_record", k_botha, 23},
    {"its_mark", k_botha + 17, 4},
    {"its_record_lock", platform::dbf_record_lock_offset(1), 1},
};

TEST_P(rewrite_under_a_lock_test, a_rewrite_is_refused_while_another_program_edits_a_record) {
  const auto& rewrite = GetParam().rewrite;
  for (const record_lock_case& c : k_record_locks) {
    SCOPED_TRACE(c.name);
    write_bytes(table, before);
    const ino_t inode = inode_of(table);
    km::test::lock_holder editor(table, c.start, c.length);
    ASSERT_TRUE(editor.locked());
    try {
      rewrite(table);
      ADD_FAILURE() << "the table was rewritten under the other program's lock";
    } catch (const dbf_error& e) {
      EXPECT_EQ(e.kind(), km::platform::dbf_error_kind::in_use) << e.text().toStdString();
    }
    EXPECT_EQ(inode_of(table), inode) << "the table was replaced under the other program's lock";
    EXPECT_EQ(km::test::hex(bytes_of(table)), km::test::hex(before));
    EXPECT_EQ(files(), QStringList{QStringLiteral("PUNTE3.DBF")});

    // The editor writes BOTHA's record back where it read it: every
    // learner once, the new mark on BOTHA.
    QByteArray botha = before.mid(k_botha, 23);
    ASSERT_EQ(botha.mid(5, 5), QByteArray("BOTHA"));
    botha.replace(17, 6, "99    ");
    ASSERT_TRUE(editor.write(k_botha, botha));
    QByteArray expected = before;
    expected.replace(k_botha, 23, botha);
    EXPECT_EQ(km::test::hex(bytes_of(table)), km::test::hex(expected));
    ASSERT_TRUE(editor.release());

    // Once the lock is given back, the rewrite goes through.
    EXPECT_NO_THROW(rewrite(table));
    EXPECT_NE(bytes_of(table), expected);
  }
}

// A template of the table's own layout, or of another, with one record,
// in a folder below the table's.
QString template_table(const QString& table, bool same_layout) {
  const QString folder = QFileInfo(table).absolutePath() + QStringLiteral("/templates");
  QDir().mkpath(folder);
  const QString path = folder + (same_layout ? QStringLiteral("/SAME.DBF") : QStringLiteral("/OTHER.DBF"));
  km::test::dbf_builder b;
  b.field("NR", 'N', 4).field("NAME", 'C', 12).field("MARK", 'C', 6);
  if (!same_layout) b.field("CLASS", 'C', 3);
  b.record({"1", "TEMPLATE", "0"});
  b.write(path);
  return path;
}

// The live records of the table in reverse order, as a rebuild keeps them.
std::vector<QByteArray> live_records_reversed(const QString& table) {
  const dbf_table t(table, dbf_table::access::read_only);
  std::vector<QByteArray> records;
  for (std::uint32_t r = t.record_count(); r-- > 0;)
    if (!t.is_deleted(r)) records.push_back(t.record_bytes(r));
  return records;
}

// The writes of a whole table that move records.
std::vector<rewrite_case> rewrite_cases() {
  return {rewrite_case{"pack", [](const QString& t) { platform::pack_dbf_table(t); }},
          rewrite_case{"reorder",
                       [](const QString& t) {
                         platform::reorder_dbf_records(t, {5, 4, 3, 1, 0});
                       }},
          rewrite_case{"rebuild_from_records",
                       [](const QString& t) {
                         platform::rebuild_dbf_table_from_records(t, template_table(t, true),
                                                                  live_records_reversed(t));
                       }},
          rewrite_case{"rebuild", [](const QString& t) {
                         platform::rebuild_dbf_table(
                             t, template_table(t, true),
                             {{platform::Value(7), platform::Value(QStringLiteral("GROBLER"))},
                              {platform::Value(8), platform::Value(QStringLiteral("HUGO"))}});
                       }}};
}

INSTANTIATE_TEST_SUITE_P(rewrites, rewrite_under_a_lock_test, ::testing::ValuesIn(rewrite_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// BOTHA's record with the mark another program gives him.
QByteArray botha_edited(const QByteArray& table_bytes) {
  QByteArray botha = table_bytes.mid(k_botha, 23);
  botha.replace(17, 6, "99    ");
  return botha;
}

// Another program keeps the table open without any lock, as the suite's
// older programs keep theirs while a window shows them, and edits BOTHA's
// record later through the file it holds. A whole write that moves records
// is refused as in use, the table as it was (that program's edit lands in
// the table); once the program has closed the table, the write goes
// through and the table is replaced.
class rewrite_while_open_test : public in_place_write_test,
                                public ::testing::WithParamInterface<rewrite_case> {};

TEST_P(rewrite_while_open_test, a_rewrite_is_refused_while_another_program_has_the_table_open) {
  const auto& rewrite = GetParam().rewrite;
  const ino_t inode = inode_of(table);
  {
    km::test::lock_holder other(table, 0, km::test::lock_holder::no_lock);
    ASSERT_TRUE(other.locked());
    try {
      rewrite(table);
      ADD_FAILURE() << "the table was rewritten under the other program's open file";
    } catch (const dbf_error& e) {
      EXPECT_EQ(e.kind(), km::platform::dbf_error_kind::in_use) << e.text().toStdString();
      EXPECT_EQ(dynamic_cast<const km::platform::dbf_file_held_open*>(&e), nullptr)
          << "told as open on another computer";
    }
    EXPECT_EQ(inode_of(table), inode);
    EXPECT_EQ(km::test::hex(bytes_of(table)), km::test::hex(before));
    EXPECT_EQ(files(), QStringList{QStringLiteral("PUNTE3.DBF")});
    ASSERT_TRUE(other.write(k_botha, botha_edited(before)));
  }
  QByteArray expected = before;
  expected.replace(k_botha, 23, botha_edited(before));
  EXPECT_EQ(km::test::hex(bytes_of(table)), km::test::hex(expected));

  // The other program has closed the table: the rewrite replaces it.
  EXPECT_NO_THROW(rewrite(table));
  EXPECT_NE(inode_of(table), inode);
  EXPECT_NE(bytes_of(table), expected);
  EXPECT_EQ(files(), QStringList{QStringLiteral("PUNTE3.DBF")});
}

INSTANTIATE_TEST_SUITE_P(rewrites, rewrite_while_open_test, ::testing::ValuesIn(rewrite_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A marks save, which changes fields of records where they stand, goes in
// place while another program has the table open (its later edit of
// another record is kept), and replaces the table once it has closed it.
TEST_F(in_place_write_test, a_save_goes_in_place_while_another_program_has_the_table_open) {
  int status = 0;
  const QByteArray saved = in_child([&] { save_marks(); }, status);
  ASSERT_EQ(status, 0);
  write_bytes(table, before);
  const ino_t inode = inode_of(table);
  {
    km::test::lock_holder other(table, 0, km::test::lock_holder::no_lock);
    ASSERT_TRUE(other.locked());
    save_marks();
    EXPECT_EQ(inode_of(table), inode) << "the table was replaced under the other program's open file";
    EXPECT_EQ(km::test::hex(bytes_of(table)), km::test::hex(saved));
    ASSERT_TRUE(other.write(k_botha, botha_edited(saved)));
  }
  QByteArray expected = saved;
  expected.replace(k_botha, 23, botha_edited(saved));
  EXPECT_EQ(km::test::hex(bytes_of(table)), km::test::hex(expected));
  EXPECT_EQ(files(), QStringList{QStringLiteral("PUNTE3.DBF")});

  // Closed again: the next save replaces the table whole.
  write_bytes(table, before);
  { const km::test::lock_holder opened_and_closed(table, 0, km::test::lock_holder::no_lock); }
  const ino_t replaced = inode_of(table);
  save_marks();
  EXPECT_NE(inode_of(table), replaced);
  EXPECT_EQ(km::test::hex(bytes_of(table)), km::test::hex(saved));
  EXPECT_EQ(files(), QStringList{QStringLiteral("PUNTE3.DBF")});
}

// Nor is a table another program holds a lock on rebuilt in another
// layout or made anew: it is kept as it was, told as in use.
TEST_F(in_place_write_test, a_table_another_process_holds_a_lock_on_keeps_its_layout) {
  struct layout_case {
    const char* name;
    std::function<void()> change;
  };
  const layout_case cases[] = {
      {"rebuilt on a template of another layout",
       [&] { platform::rebuild_dbf_table(table, template_table(table, false), {{platform::Value(7)}}); }},
      {"made anew with other fields",
       [&] {
         platform::create_dbf_table(table, {{"NR", 'N', 4, 0}, {"CLASS", 'C', 3, 0}});
       }},
  };
  for (const layout_case& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(table, before);
    const ino_t inode = inode_of(table);
    {
      const km::test::lock_holder holder(table, platform::dbf_record_lock_offset(0), 1);
      ASSERT_TRUE(holder.locked());
      try {
        c.change();
        ADD_FAILURE() << "the table was changed under the other program's lock";
      } catch (const dbf_error& e) {
        EXPECT_EQ(e.kind(), km::platform::dbf_error_kind::in_use) << e.text().toStdString();
      }
    }
    EXPECT_EQ(inode_of(table), inode);
    EXPECT_EQ(km::test::hex(bytes_of(table)), km::test::hex(before));
    EXPECT_EQ(files(), QStringList{QStringLiteral("PUNTE3.DBF")});
  }
}

TEST_F(in_place_write_test, without_a_lock_on_its_bytes_the_table_is_replaced_whole) {
  const ino_t inode = inode_of(table);
  save_marks();
  EXPECT_NE(inode_of(table), inode);
  EXPECT_EQ(files(), QStringList{QStringLiteral("PUNTE3.DBF")});
}

// Between the test for other programs' locks and the rename, another
// program that goes to edit a record of the old file (its bytes, or its
// record lock) is refused: its edit would land in a file no longer in the
// folder. Once the new file stands, the same locks are granted on it.
TEST_F(in_place_write_test, no_program_locks_the_old_file_between_the_lock_test_and_the_rename) {
  constexpr qint64 header_length = 32 + 3 * 32 + 1, record_length = 1 + 4 + 12 + 6;
  struct range {
    const char* what;
    qint64 start, length;
  };
  const std::vector<range> ranges{{"the bytes of record 3", header_length + 2 * record_length, record_length},
                                  {"the lock of record 3", platform::dbf_record_lock_offset(2), 1},
                                  {"the header", 0, 32}};
  std::vector<bool> granted;
  {
    call_faults faults(dir.path());
    faults.add_hook([&](const system_call& call) {
      if (call.kind != call_kind::rename || !km::test::on_file(call, "PUNTE3.DBF")) return 0;
      for (const range& r : ranges)
        granted.push_back(km::test::lock_holder(table, r.start, r.length).locked());
      return 0;
    });
    save_marks();
  }
  ASSERT_EQ(granted.size(), ranges.size());
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    EXPECT_FALSE(granted[i]) << ranges[i].what << " was locked on the file being replaced";
    EXPECT_TRUE(km::test::lock_holder(table, ranges[i].start, ranges[i].length).locked())
        << ranges[i].what << " stays refused on the new file";
  }
}

void put_le32(QByteArray& b, qsizetype at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// The journal in the format before the check: its magic, no check.
QByteArray unchecked(const QByteArray& journal) {
  QByteArray out = journal.chopped(32);
  out.replace(0, 8, "KMUNDO2\n");
  return out;
}

// A journal of the current format with its check made again over bytes
// changed after it.
QByteArray checked_again(const QByteArray& journal_without_check) {
  return journal_without_check + QCryptographicHash::hash(journal_without_check, QCryptographicHash::Sha256);
}

// The undo journal of a write in place, as the program writes it: put
// beside the table the change left, it takes the whole change back; one
// damaged anyhow (a flipped bit, a number that does not fit the table, a
// journal of the format before without its check) changes nothing and
// goes. With KM_UNDO_JOURNAL_SEEDS naming a folder, the journals are also
// written there as seeds of the fuzz target fuzz/undo_journal_fuzz.cpp
// (whose table this fixture's table is, byte for byte past the date).
class undo_journal_test : public in_place_write_test {
 protected:
  void SetUp() override {
    in_place_write_test::SetUp();
    journal = platform::dbf_undo_journal_path(table);
    // As the program's handler does, the journal is taken out of the
    // table's way (its bytes kept here) and the teacher told.
    platform::set_unusable_undo_journal_handler([this](const QString& path) {
      told.push_back(bytes_of(path));
      QFile::remove(path);
    });
  }

  // Runs `change` on the table with every rename of it refused, as a file
  // server refuses it while another computer has the file open, so that
  // it is written in place: the journal as it stood at the first write of
  // the table, and the table as the change left it.
  struct written {
    QByteArray journal;
    QByteArray after;
  };
  written in_place(const std::function<void(dbf_table&)>& change) {
    write_bytes(table, before);
    written w;
    {
      call_faults faults(dir.path());
      refuse_table_renames(faults);
      faults.add_hook([&](const system_call& call) {
        if (call.kind == call_kind::write && km::test::on_file(call, "PUNTE3.DBF") && w.journal.isEmpty())
          w.journal = bytes_of(journal);
        return 0;
      });
      dbf_table t(table, dbf_table::access::read_write);
      change(t);
    }
    EXPECT_FALSE(w.journal.isEmpty()) << "the change was not written in place";
    EXPECT_FALSE(QFile::exists(journal)) << "the journal stayed after the change";
    w.after = bytes_of(table);
    return w;
  }

  // The journals of three changes: marks of three learners changed and two
  // learners added; one mark; two learners added alone.
  std::vector<written> journals() {
    const auto mark = [](dbf_table& t, std::uint32_t r, int value) {
      QByteArray bytes = t.record_bytes(r);
      bytes.replace(17, 6, QByteArray::number(value).leftJustified(6, ' '));
      return std::pair{r, bytes};
    };
    const auto learner = [](dbf_table& t, const QByteArray& number, const QByteArray& name) {
      QByteArray added = t.blank_record();
      added.replace(1, 4, number.rightJustified(4, ' '));
      added.replace(5, name.size(), name);
      return added;
    };
    return {
        in_place([&](dbf_table& t) {
          static_cast<void>(t.replace_records({mark(t, 1, 71), mark(t, 3, 73), mark(t, 4, 74)},
                                              {learner(t, "90", "GROBLER"), learner(t, "91", "HUGO")}));
        }),
        in_place([&](dbf_table& t) { static_cast<void>(t.replace_records({mark(t, 0, 5)}, {})); }),
        in_place([&](dbf_table& t) {
          static_cast<void>(t.replace_records({}, {learner(t, "92", "ISAACS"), learner(t, "93", "JOUBERT")}));
        }),
    };
  }

  // Settles `bytes` as the journal beside the table holding `found`: what
  // the table holds then. The journal goes either way; it is handed to the
  // handler (told) when `unusable`, and only then.
  QByteArray settled(const QByteArray& found, const QByteArray& bytes, bool unusable = false) {
    write_bytes(table, found);
    write_bytes(journal, bytes);
    told.clear();
    static_cast<void>(platform::settle_dbf_undo_journal(table));
    EXPECT_FALSE(QFile::exists(journal));
    EXPECT_EQ(told, unusable ? std::vector<QByteArray>{bytes} : std::vector<QByteArray>{});
    return bytes_of(table);
  }

  QString journal;
  std::vector<QByteArray> told;  // the journals handed to the handler
};

TEST_F(undo_journal_test, a_journal_the_program_wrote_takes_the_whole_change_back) {
  const QString seeds = qEnvironmentVariable("KM_UNDO_JOURNAL_SEEDS");
  int n = 0;
  for (const written& w : journals()) {
    SCOPED_TRACE(n);
    ASSERT_NE(w.after, before);
    EXPECT_EQ(km::test::hex(settled(w.after, w.journal)), km::test::hex(before));
    // The format before, without the check, is still taken back.
    EXPECT_EQ(km::test::hex(settled(w.after, unchecked(w.journal))), km::test::hex(before));
    if (!seeds.isEmpty()) {
      // The fuzz target adds the check when the first byte is odd.
      write_bytes(QStringLiteral("%1/change_%2").arg(seeds).arg(n), '\x01' + w.journal.chopped(32));
      write_bytes(QStringLiteral("%1/change_%2_unchecked").arg(seeds).arg(n), '\x00' + unchecked(w.journal));
    }
    ++n;
  }
}

// Each damage below once made the next opening write wrong bytes into the
// table (cut it inside its header, grow it to a sparse file, put a
// learner's old bytes over another's, leave a header that does not fit the
// file) or read past a count that overflowed. A journal so damaged is no
// journal: the table keeps what it holds.
TEST_F(undo_journal_test, a_damaged_journal_changes_nothing) {
  const written w = journals().front();
  const QByteArray legacy = unchecked(w.journal);
  const int header = 8 + 4 + 4 + 8;           // where the kept header starts
  const int header_length = 32 + 32 * 3 + 1;  // three fields
  // A damage that leaves a journal any writer could have made, only of
  // another table (another learner's record, another version), goes
  // without a word under a check that holds: the table was replaced since.
  struct damage_case {
    const char* name;
    std::function<void(QByteArray&)> damage;
    bool of_another_table;
  };
  const damage_case cases[] = {
      {"old_size_inside_the_header", [](QByteArray& j) { put_le32(j, 16, 40); }, false},
      {"old_size_past_the_records", [](QByteArray& j) { j[16 + 2] = char(j[16 + 2] ^ 0x01); }, false},
      {"record_number_of_another_learner",
       [&](QByteArray& j) {
         const int first = header + header_length + 4 + 1 + 4;  // after the tail "\x1A" and the count
         j[first] = char(j[first] ^ 0x01);
       },
       true},
      {"record_count_of_the_header", [&](QByteArray& j) { j[header + 4] = char(j[header + 4] + 1); }, false},
      {"version_byte", [&](QByteArray& j) { j[header] = char(0x83); }, true},
      {"header_length_that_does_not_fit", [](QByteArray& j) { put_le32(j, 8, 0x10000 + 32 + 32 * 3 + 1); },
       false},
      {"count_that_overflows",
       [&](QByteArray& j) {
         put_le32(j, 12, 0x7FFFFFFF);
         put_le32(j, header + header_length + 4 + 1, 0xFFFFFFFF);
       },
       false},
      {"cut_short", [](QByteArray& j) { j.chop(7); }, false},
  };
  for (const damage_case& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray damaged = legacy;
    c.damage(damaged);
    ASSERT_NE(damaged, legacy);
    EXPECT_EQ(km::test::hex(settled(w.after, damaged, true)), km::test::hex(w.after)) << "the format before";
    // The same damage under a check made again over it, as a writer that
    // went wrong would make it.
    QByteArray current = damaged;
    current.replace(0, 8, "KMUNDO3\n");
    EXPECT_EQ(km::test::hex(settled(w.after, checked_again(current), !c.of_another_table)),
              km::test::hex(w.after));
  }
  // A flipped bit anywhere in a journal of the current format breaks its
  // check: even one in a learner's old bytes, which nothing else could see.
  QByteArray flipped = w.journal;
  flipped[flipped.size() - 32 - 3] = char(flipped[flipped.size() - 32 - 3] ^ 0x04);
  EXPECT_EQ(km::test::hex(settled(w.after, flipped, true)), km::test::hex(w.after));
}

// A journal of the format before the check is taken back only where the
// table bears out its bytes: each record it names holds its old bytes or
// its new bytes whole, with the learner's number the journal gives. A
// flipped bit in the old bytes of a record the change had not written yet,
// or in a learner's number, once went into the table; now the journal is
// handed over to be set aside and told, and the table keeps what it holds.
TEST_F(undo_journal_test, a_journal_without_a_check_that_the_table_does_not_bear_out_changes_nothing) {
  const written w = journals().front();  // records 1, 3 and 4 changed, two learners added
  const int header_length = 32 + 32 * 3 + 1, record_length = 1 + 4 + 12 + 6;
  // Where a record's old bytes start in the journal: after the head, the
  // kept header, the tail ("\x1A" and its length) and the count, each
  // record being its number, its old bytes and its new bytes.
  const auto old_bytes_at = [&](int nth) {
    return 8 + 4 + 4 + 8 + header_length + 4 + 1 + 4 + nth * (4 + 2 * record_length) + 4;
  };
  struct flip_case {
    const char* name;
    bool written;  // the table holds the change already
    int nth;       // the record of the journal
    int at;        // the byte of its old bytes
  };
  const flip_case cases[] = {
      {"name_of_a_record_not_yet_written", false, 1, 1 + 4 + 2},
      {"number_of_a_record_written", true, 2, 1 + 3},
      {"number_of_a_record_not_yet_written", false, 0, 1 + 2},
  };
  for (const flip_case& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray flipped = unchecked(w.journal);
    const int at = old_bytes_at(c.nth) + c.at;
    flipped[at] = char(flipped[at] ^ 0x02);
    const QByteArray found = c.written ? w.after : before;
    EXPECT_EQ(km::test::hex(settled(found, flipped, true)), km::test::hex(found));
  }
  // Unflipped, the same journal takes a change stopped before its first
  // write back as well: nothing but the header's date is put back.
  EXPECT_EQ(km::test::hex(settled(before, unchecked(w.journal))), km::test::hex(before));
}

}  // namespace
