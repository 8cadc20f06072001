// How the file layer commits a file: every way of putting a whole new file
// in place syncs the folder after its rename, so that a power cut after a
// completed save cannot bring the old file back; what a write killed part
// way left beside a file goes at the next opening of that file; and a kill
// at any call of a replacement leaves the old file or the new one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "platform/dbase/dbf_file_io.h"
#include "platform/file_system.h"
#include "platform/folder_steps.h"
#include "platform/numbered_files.h"
#include "platform/registry.h"
#include "platform/win_path.h"
#include "support/call_faults.h"
#include "support/temp_drives.h"

namespace km {
namespace {

// Each test starts with C/DATA holding old.txt with the text "old". The copy, move, replace and
// copy-over cases below use it as their source or target.
class file_commit_test : public test::temp_drives_test {
 protected:
  void SetUp() override {
    drives.make_native_folder(QStringLiteral("C/DATA"));
    drives.write_native(QStringLiteral("C/DATA/old.txt"), "old");
  }
  QString data() const { return c(QStringLiteral("DATA")); }
};

struct commit_case {
  const char* name;
  // Gets the native path of C:\DATA; some cases use it to write files directly with QFile, and
  // others work only through Windows paths.
  std::function<void(const QString& native_folder)> commit;
  const char* file;  // the file put in place, in C:\DATA
};

class folder_sync : public file_commit_test, public ::testing::WithParamInterface<commit_case> {};

TEST_P(folder_sync, follows_the_rename_that_puts_the_file_in_place) {
  const commit_case& k = GetParam();
  // call_faults over the data folder records every system call made there while it lives, in
  // order, and calls() reads that record back.
  const test::call_faults faults(data());
  k.commit(data());
  const QString target = data() + QLatin1Char('/') + QString::fromLatin1(k.file);
  ASSERT_TRUE(QFileInfo::exists(target));
  // The last rename onto the target, then a sync of its folder.
  const std::vector<test::system_call> calls = faults.calls();
  // Stays -1 when no rename names the target. Later matches overwrite earlier ones, so the last
  // rename onto the target is kept. For the record [open_write, rename target, folder_sync data]
  // it ends at 1.
  std::ptrdiff_t renamed = -1;
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (calls[i].kind == test::call_kind::rename && calls[i].path == test::call_path(target))
      renamed = std::ptrdiff_t(i);
  ASSERT_GE(renamed, 0) << "no rename onto " << target.toStdString();
  bool synced = false;
  // Only calls after that rename count. A sync of the folder before the final rename would not
  // make the new name last after a power cut.
  for (std::size_t i = std::size_t(renamed) + 1; i < calls.size(); ++i)
    synced =
        synced || (calls[i].kind == test::call_kind::folder_sync && calls[i].path == test::call_path(data()));
  EXPECT_TRUE(synced);
}

INSTANTIATE_TEST_SUITE_P(
    commits, folder_sync,
    ::testing::Values(
        commit_case{"replaced_table",
                    [](const QString& folder) {
                      // replace_files takes a list of path and content pairs; here it gets one new
                      // table, t.dbf, in the native folder.
                      platform::dbf_io::replace_files({{folder + "/t.dbf", QByteArray("table")}});
                    },
                    "t.dbf"},
        commit_case{"copied_file",
                    [](const QString&) {
                      platform::copy_file(QStringLiteral("C:\\DATA\\old.txt"),
                                          QStringLiteral("C:\\DATA\\copy.txt"));
                    },
                    "copy.txt"},
        commit_case{"replaced_file",
                    [](const QString& folder) {
                      // old.new is written straight to disk, so only replace_file's own calls are
                      // the ones that put the new text over old.txt.
                      QFile made(folder + QStringLiteral("/old.new"));
                      ASSERT_TRUE(made.open(QIODevice::WriteOnly));
                      made.write("new");
                      made.close();
                      platform::replace_file(QStringLiteral("C:\\DATA\\old.new"),
                                             QStringLiteral("C:\\DATA\\old.txt"));
                    },
                    "old.txt"},
        commit_case{"moved_file",
                    [](const QString&) {
                      platform::move_file(QStringLiteral("C:\\DATA\\old.txt"),
                                          QStringLiteral("C:\\DATA\\moved.txt"));
                    },
                    "moved.txt"},
        commit_case{"renamed_folder",
                    [](const QString& folder) {
                      // The source folder must exist before it can be renamed; new_folder is then
                      // checked like a file name.
                      QDir().mkpath(folder + "/old_folder");
                      platform::rename_folder(QStringLiteral("C:\\DATA\\old_folder"),
                                              QStringLiteral("C:\\DATA\\new_folder"));
                    },
                    "new_folder"},
        commit_case{"numbered_output",
                    [](const QString&) {
                      // A numbered file is opened for output under number 1, written and closed.
                      // The test expects out.txt to be put in place by a rename followed by a
                      // folder sync.
                      platform::open_file(1, QStringLiteral("C:\\DATA\\out.txt"),
                                          platform::open_mode::output);
                      platform::print_line(1, QStringLiteral("text"));
                      platform::close_numbered_file(1);
                    },
                    "out.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- leftovers of killed writes ----------------------------------------------

struct leftover_case {
  const char* name;
  std::function<void()> open_next;
};

class leftovers : public file_commit_test, public ::testing::WithParamInterface<leftover_case> {};

TEST_P(leftovers, go_at_the_next_opening_of_their_file_unless_a_process_holds_them) {
  drives.write_native(QStringLiteral("C/DATA/setup_3.txt"), "\"a\"\r\n");
  const QString stale = drives.write_native(QStringLiteral("C/DATA/setup_3.txt.0123abcd.tmp"), "half");
  const QString held = drives.write_native(QStringLiteral("C/DATA/setup_3.txt.89abcdef.tmp"), "busy");
  const QString other = drives.write_native(QStringLiteral("C/DATA/setup_3.txt.backup"), "teacher's");
  // Another process writing the held one keeps its lock on it.
  int to_child[2];
  ASSERT_EQ(::pipe(to_child), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDWR);
    // A zeroed flock with l_len 0 covers the whole file; F_OFD_SETLK ties the write lock to this
    // open file, not to the process.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    ::fcntl(fd, F_OFD_SETLK, &fl);
    ::close(to_child[1]);
    char c;
    // The child closed its own write end first, so this read ends only when the parent closes its
    // end.
    static_cast<void>(::read(to_child[0], &c, 1));  // until the parent closes its end
    ::_exit(0);
  }
  ::close(to_child[0]);
  ::usleep(200 * 1000);  // the child takes its lock
  GetParam().open_next();
  EXPECT_FALSE(QFileInfo::exists(stale));
  EXPECT_TRUE(QFileInfo::exists(held));
  EXPECT_TRUE(QFileInfo::exists(other));
  ::close(to_child[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    openings, leftovers,
    ::testing::Values(leftover_case{"read",
                                    [] {
                                      platform::open_file(1, QStringLiteral("C:\\DATA\\setup_3.txt"),
                                                          platform::open_mode::input);
                                      platform::close_numbered_file(1);
                                    }},
                      leftover_case{"written",
                                    [] {
                                      platform::open_file(1, QStringLiteral("C:\\DATA\\setup_3.txt"),
                                                          platform::open_mode::output);
                                      platform::close_numbered_file(1);
                                    }},
                      leftover_case{"read_as_the_registry",
                                    [] {
                                      // Naming setup_3.txt as the registry file and reading a
                                      // value from it counts as an opening of that file.
                                      platform::set_registry_file(QStringLiteral("C:\\DATA\\setup_3.txt"));
                                      platform::registry_read(QStringLiteral("HKCU\\Software\\Test\\Count"));
                                    }},
                      leftover_case{"copied_over",
                                    [] {
                                      // Copying old.txt over setup_3.txt also counts as an opening
                                      // of setup_3.txt.
                                      platform::copy_file(QStringLiteral("C:\\DATA\\old.txt"),
                                                          QStringLiteral("C:\\DATA\\setup_3.txt"));
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- kills ----------------------------------------------------------------------

TEST_F(file_commit_test, a_kill_at_any_call_of_a_replacement_leaves_the_old_or_the_new_file) {
  const QString target = data() + QStringLiteral("/t.dbf");
  // The target already holds "first", so the counting run below replaces an existing file the same
  // way every later run does.
  platform::dbf_io::replace_files({{target, QByteArray("first")}});
  std::uint64_t calls = 0;
  {
    // The scope ends this call_faults before the loop, so the count covers one replacement only.
    const test::call_faults counted(data());
    platform::dbf_io::replace_files({{target, QByteArray("first")}});
    calls = counted.count();
  }
  ASSERT_GE(calls, 5u);  // made, written, synced, renamed, folder synced
  // Each child crashes at call n, for every n from 1 to the count. Its exit status must equal
  // crash_exit_status, so a child that reached _exit(0) without crashing also fails.
  for (std::uint64_t n = 1; n <= calls; ++n) {
    const pid_t child = ::fork();
    if (child == 0) {
      test::call_faults faults(data());
      faults.crash_at(n);
      platform::dbf_io::replace_files({{target, QByteArray("second")}});
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), test::crash_exit_status) << n;
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray now = f.readAll();
    // Whatever call the kill hit, the target still opens and holds exactly the old text or the new
    // one.
    EXPECT_TRUE(now == "first" || now == "second") << n;
    // This puts back "first" so every n starts from the same state.
    platform::dbf_io::replace_files({{target, QByteArray("first")}});
  }
}

}  // namespace
}  // namespace km
