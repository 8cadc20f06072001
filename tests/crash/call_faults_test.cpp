// The faults made in the test program's own system calls
// (support/call_faults.h): counted and named below their folder only,
// failed with the errno a hook answers, stopped from a call on, a crash
// point that ends a child process, reached through the C library, Qt and
// the C library's streams alike.
#include "support/call_faults.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstdio>

#include "platform/win_path.h"
#include "support/child_process.h"
#include "support/temp_drives.h"

namespace km::test {
namespace {

class call_faults_test : public temp_drives_test {
 protected:
  // The path of a name in drive C, in the form the system calls receive it.
  std::string in_c(const char* name) const { return call_path(c(QString::fromLatin1(name))); }

  // Writes a small file with the system calls: open, write, fsync, close.
  static int write_file(const std::string& path) {
    // Each call of write_file makes exactly four system calls (open, write, fsync, close), which
    // the counts in the tests below rely on.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    int error = 0;
    if (::write(fd, "abc", 3) != 3 || ::fsync(fd) != 0) error = errno;
    // A failing close is reported only when nothing earlier failed, so the first error is the one
    // returned.
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
  }
};

TEST_F(call_faults_test, the_calls_below_the_folder_are_counted_and_named_in_order) {
  // This path on drive D lies outside the watched folder, so its four calls are neither counted
  // nor named.
  const std::string outside = call_path(drives.native_drive('D') + QStringLiteral("/x.txt"));
  call_faults faults(drives.native_drive('C'));
  ASSERT_EQ(write_file(in_c("a.tmp")), 0);
  ASSERT_EQ(write_file(outside), 0);
  ASSERT_EQ(::rename(in_c("a.tmp").c_str(), in_c("a.txt").c_str()), 0);
  // An fsync of the folder itself is named "folder sync C".
  const int folder = ::open(c(QString()).toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::fsync(folder), 0);
  ::close(folder);
  ASSERT_EQ(::mkdir(in_c("SUB").c_str(), 0755), 0);
  ASSERT_EQ(::unlink(in_c("a.txt").c_str()), 0);
  ASSERT_EQ(::rmdir(in_c("SUB").c_str()), 0);
  EXPECT_EQ(lines_of(faults.calls()),
            (std::vector<std::string>{"open for writing a.tmp", "write a.tmp", "sync a.tmp", "close a.tmp",
                                      "rename a.txt", "folder sync C", "make folder SUB", "remove a.txt",
                                      "remove folder SUB"}));
  // a.tmp gives four calls, then the rename, folder sync, mkdir, unlink and rmdir one each: 9.
  EXPECT_EQ(faults.count(), 9u);
  const std::vector<system_call> calls = faults.calls();
  EXPECT_TRUE(calls[0].creates);
  // The rename is the fifth call; it keeps both its source (`from`) and its target (`path`).
  EXPECT_EQ(calls[4].from, in_c("a.tmp"));
  EXPECT_EQ(calls[4].path, in_c("a.txt"));
  EXPECT_EQ(calls[8].number, 9u);
  faults.restart_count();
  ASSERT_EQ(write_file(in_c("b.txt")), 0);
  ASSERT_EQ(write_file(in_c("b.txt")), 0);
  // After the restart, two writes of b.txt give 4 + 4 = 8 calls, numbered afresh.
  ASSERT_EQ(faults.calls().size(), 8u);
  EXPECT_TRUE(faults.calls()[0].creates);
  EXPECT_FALSE(faults.calls()[4].creates) << "the second open finds the file there";
}

// The causes a test gives, each as the system reports it.
TEST_F(call_faults_test, a_hook_fails_the_calls_it_names_with_their_errno) {
  ASSERT_EQ(write_file(in_c("marks3.dbf")), 0);
  call_faults faults(drives.native_drive('C'));
  // "MARKS3.DBF" matches the file written as marks3.dbf, so names are compared without regard to
  // case.
  faults.fail_each(call_kind::rename, "MARKS3.DBF", open_elsewhere);
  // An empty name matches any file below the folder, and only the second write is failed:
  // new.tmp's write is the first, full.txt's the second.
  faults.fail_nth(call_kind::write, "", 2, disk_full);
  ASSERT_EQ(write_file(in_c("new.tmp")), 0);
  EXPECT_EQ(::rename(in_c("new.tmp").c_str(), in_c("marks3.dbf").c_str()), -1);
  EXPECT_EQ(errno, EBUSY) << "a rename over a file open on another computer";
  // The failed rename leaves its source in place.
  EXPECT_TRUE(QFile::exists(c(QStringLiteral("new.tmp"))));
  EXPECT_EQ(write_file(in_c("full.txt")), ENOSPC) << "the second write below the folder";
  // The third write is past the nth, so it goes through.
  EXPECT_EQ(write_file(in_c("fine.txt")), 0);
  // Qt's own calls are reached as the program's are.
  faults.fail_each(call_kind::open_write, "qt.txt", access_denied);
  QFile file(c(QStringLiteral("qt.txt")));
  EXPECT_FALSE(file.open(QIODevice::WriteOnly));
  EXPECT_EQ(file.error(), QFileDevice::OpenError);
  // The refused open through QFile creates no file.
  EXPECT_FALSE(QFile::exists(c(QStringLiteral("qt.txt"))));
}

TEST_F(call_faults_test, a_lock_is_refused_as_when_another_program_holds_it) {
  ASSERT_EQ(write_file(in_c("t.dbf")), 0);
  call_faults faults(drives.native_drive('C'));
  faults.fail_each(call_kind::lock, "t.dbf", lock_refused);
  const int fd = ::open(in_c("t.dbf").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct flock fl {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_len = 1;
  // An open-file-description lock is refused with EAGAIN.
  EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), -1);
  EXPECT_EQ(errno, EAGAIN);
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), -1);
  EXPECT_EQ(errno, EWOULDBLOCK);
  // Unlocking is not counted as a lock call and is not refused.
  EXPECT_EQ(::flock(fd, LOCK_UN), 0) << "an unlock is no call";
  ::close(fd);
  // Both the fcntl lock and the flock are named as lock calls.
  EXPECT_EQ(lines_of(faults.calls()), (std::vector<std::string>{"lock t.dbf", "lock t.dbf"}));
}

TEST_F(call_faults_test, a_stop_fails_its_call_and_every_later_one_below_the_folder) {
  call_faults faults(drives.native_drive('C'));
  faults.stop_at(3);
  // Call 3 is a.txt's fsync; with no errno given, the stop fails it with EIO.
  EXPECT_EQ(write_file(in_c("a.txt")), EIO) << "open and write go through, the sync is stopped";
  EXPECT_TRUE(faults.stopped());
  EXPECT_EQ(write_file(in_c("b.txt")), EIO);
  // The stop also fails b.txt's open, so the file is never created.
  EXPECT_FALSE(QFile::exists(c(QStringLiteral("b.txt"))));
  EXPECT_EQ(write_file(call_path(drives.native_drive('D') + QStringLiteral("/d.txt"))), 0)
      << "outside the folder";
  // A stream's buffered bytes are dropped when it is stopped.
  faults.stop_at(0);
  FILE* stream = std::fopen(in_c("s.txt").c_str(), "wb");
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(std::fwrite("first", 1, 5, stream), 5u);
  // The stop falls on the very next call below the folder, this time with disk_full.
  faults.stop_at(faults.count() + 1, disk_full);
  EXPECT_EQ(std::fwrite("second", 1, 6, stream), 0u);
  EXPECT_EQ(std::fclose(stream), EOF);
  // fclose reports the failure as ENOSPC, and none of the buffered bytes reach the file.
  EXPECT_EQ(errno, ENOSPC);
  QFile written(c(QStringLiteral("s.txt")));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), QByteArray()) << "nothing of the stream reached the file";
}

TEST_F(call_faults_test, a_crash_point_ends_the_child_before_its_call) {
  const int status = in_child([&] {
    call_faults faults(drives.native_drive('C'));
    // The child ends at call 2, the write, before it is made.
    faults.crash_at(2);
    static_cast<void>(write_file(in_c("a.txt")));
  });
  EXPECT_EQ(status, crash_exit_status);
  QFile written(c(QStringLiteral("a.txt")));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the open (call 1) was made";
  EXPECT_EQ(written.readAll(), QByteArray()) << "the write (call 2) was not";
}

// A Windows path of the program becomes the path the calls give.
TEST_F(call_faults_test, a_windows_path_is_named_as_the_calls_name_it) {
  // Creates the DATA folder unless it already exists.
  ASSERT_TRUE(QFile(c(QStringLiteral("DATA"))).exists() || QDir().mkpath(c(QStringLiteral("DATA"))));
  call_faults faults(drives.native_drive('C'));
  // The Windows path C:\DATA\x.txt is mapped onto the temporary drive C before the open.
  ASSERT_EQ(write_file(call_path_of_win_path(QStringLiteral("C:\\DATA\\x.txt"))), 0);
  ASSERT_FALSE(faults.calls().empty());
  EXPECT_EQ(faults.calls()[0].path, call_path(c(QStringLiteral("DATA/x.txt"))));
  // on_file matches the final name without regard to case; a longer name such as x.txt.tmp does
  // not match.
  EXPECT_TRUE(on_file(faults.calls()[0], "X.TXT"));
  EXPECT_FALSE(on_file(faults.calls()[0], "x.txt.tmp"));
}

// Two at once: each counts on its own; the first to fail a call fails it.
TEST_F(call_faults_test, faults_on_a_folder_and_on_one_below_it_count_on_their_own) {
  ASSERT_TRUE(QDir().mkpath(c(QStringLiteral("DATA"))));
  call_faults outer(drives.native_drive('C'));
  // The inner watch covers only DATA, which lies inside the outer watch's folder.
  call_faults inner(c(QStringLiteral("DATA")));
  inner.fail_each(call_kind::rename, "", open_elsewhere);
  ASSERT_EQ(write_file(in_c("top.txt")), 0);
  ASSERT_EQ(write_file(in_c("DATA/t.tmp")), 0);
  EXPECT_EQ(::rename(in_c("DATA/t.tmp").c_str(), in_c("DATA/t.dbf").c_str()), -1);
  EXPECT_EQ(errno, EBUSY);
  // outer counts top.txt (4), t.tmp (4) and the rename (1) = 9, including the rename the inner
  // watch failed.
  EXPECT_EQ(outer.count(), 9u);
  // inner counts only what lies in DATA: t.tmp's 4 calls plus the rename = 5.
  EXPECT_EQ(inner.count(), 5u);
}

}  // namespace
}  // namespace km::test
