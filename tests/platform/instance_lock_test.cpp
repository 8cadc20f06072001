// The check for a second running copy: a lock file that a living copy
// holds refuses the start and is left as it is; one that nobody holds (its
// copy is gone) is taken over; the lock goes when the program ends.
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <functional>
#include <memory>

#include "platform/program.h"
#include "support/temp_drives.h"

namespace km::platform {
namespace {

// Each test gets its own temporary drive folder, and the lock file path is built inside it, so no
// test sees another test's lock.
class instance_lock_test : public km::test::clean_state_test {
 protected:
  km::test::temp_drives drives;
  // This member is set up after drives because members are built in declaration order; swapping
  // the two would call base() on an unbuilt object.
  const QString lock_file = drives.base() + QStringLiteral("/korva-marks.lock");

  QByteArray lock_bytes() const {
    QFile f(lock_file);
    // A file that cannot be opened reads as "(none)", so a missing lock shows differently from an
    // empty one in failure messages.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
  }
};

// The number of a process that has ended.
pid_t ended_process() {
  // The child exits at once and waitpid reaps it, so the returned number names a process that no
  // longer runs.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

QByteArray lock_text(qint64 pid, const QByteArray& program) {
  // The text has three lines: process number, program name and this machine's host name, each
  // ended by a newline, so the lock reads as written on this host.
  return QByteArray::number(pid) + '\n' + program + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

// In all three cases no process holds the file locked. The third names the parent process, which
// is alive, so judging by the number alone would wrongly refuse the start.
TEST_F(instance_lock_test, a_lock_file_nobody_holds_is_taken_over) {
  const struct {
    const char* what;
    QByteArray text;
  } table[] = {
      {"left by a copy whose process has ended", lock_text(ended_process(), "korva-marks")},
      {"cut off before its text was written", ""},
      {"naming a process number another program has now", lock_text(::getppid(), "korva-marks")},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    drives.write_native(QStringLiteral("korva-marks.lock"), c.text);
    set_instance_lock_file(lock_file);
    EXPECT_FALSE(another_instance_running());
    // Taking over rewrites the file, which now starts with this process's number.
    EXPECT_TRUE(lock_bytes().startsWith(QByteArray::number(::getpid()) + '\n')) << lock_bytes().constData();
    QLockFile other(lock_file);
    // A second QLockFile cannot lock the file, so it is really held and not only rewritten.
    EXPECT_FALSE(other.tryLock(0));
    // An empty path lets the lock go and removes the file, which the next line checks.
    set_instance_lock_file(QString());  // lets it go
    EXPECT_FALSE(QFile::exists(lock_file));
  }
}

TEST_F(instance_lock_test, a_lock_a_living_copy_holds_refuses_the_start_and_stays) {
  const struct {
    const char* what;
    std::function<std::shared_ptr<void>(const QString&)> hold;
  } table[] = {
      {"held as Qt's lock files are",
       [](const QString& path) {
         auto lock = std::make_shared<QLockFile>(path);
         EXPECT_TRUE(lock->tryLock(0));
         // The lock is returned as shared_ptr<void> so both ways of holding fit one table type. It
         // stays held until held goes out of scope at the end of the iteration.
         return std::static_pointer_cast<void>(lock);
       }},
      {"held by another copy of this program (another open file with its flock)",
       [](const QString& path) {
         const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
         EXPECT_GE(fd, 0);
         EXPECT_EQ(::write(fd, "1\n", 2), 2);
         EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
         // A shared_ptr to null still calls its deleter when the last copy goes, closing fd and
         // dropping the flock.
         return std::shared_ptr<void>(nullptr, [fd](void*) { ::close(fd); });
       }},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    const std::shared_ptr<void> held = c.hold(lock_file);
    const QByteArray before = lock_bytes();
    set_instance_lock_file(lock_file);
    EXPECT_TRUE(another_instance_running());
    // Refusing leaves the holder's file byte for byte as it was.
    EXPECT_EQ(lock_bytes(), before);
    set_instance_lock_file(QString());
    // Letting go of a lock this process never got leaves the holder's file in place. It is removed
    // by hand so the next case starts without one.
    EXPECT_TRUE(QFile::exists(lock_file));
    QFile::remove(lock_file);
  }
}

TEST_F(instance_lock_test, a_lock_file_that_cannot_be_made_lets_the_program_run) {
  const QString nowhere = drives.base() + QStringLiteral("/missing/korva-marks.lock");
  // The folder does not exist, so no lock file can be made; the start is not refused and nothing
  // is created.
  set_instance_lock_file(nowhere);
  EXPECT_FALSE(another_instance_running());
  EXPECT_FALSE(QFile::exists(nowhere));
}

TEST_F(instance_lock_test, the_lock_goes_when_the_program_ends) {
  set_instance_lock_file(lock_file);
  ASSERT_FALSE(another_instance_running());
  ASSERT_TRUE(QFile::exists(lock_file));
  // end_program ends by throwing program_ended; after it the lock file is gone and free for a new
  // QLockFile.
  EXPECT_THROW(end_program(), program_ended);
  EXPECT_FALSE(QFile::exists(lock_file));
  QLockFile next(lock_file);
  EXPECT_TRUE(next.tryLock(0));
}

}  // namespace
}  // namespace km::platform
