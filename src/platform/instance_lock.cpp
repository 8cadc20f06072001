#include "platform/instance_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <cerrno>
#include <memory>
#include <utility>

#include "platform/file_replacement.h"
#include "platform/program_state.h"
#include "platform/services.h"
#include "platform/sync_file.h"
#include "platform/win_path.h"

namespace km::platform {

namespace {

// The lock of the running copy: its lock file, open, with an exclusive
// flock on it that the system drops when the process ends, however it
// ends. Let go, the file goes with it.
struct held_lock {
  QString path;
  file_handle file;
  ~held_lock();
};

// Let go when the program ends (end_program); at the process's exit it is left to the system, which drops its
// flock, so that nothing runs after the file layer's own state is gone. The next copy takes over a lock file
// left so.
held_lock* g_lock = nullptr;

void release_lock() { delete std::exchange(g_lock, nullptr); }

// The end of the program gives the lock up.
const end_step release_lock_at_end{end_stage::open_files, release_lock};

// The lock lies at the root of the machine's C: drive, so every copy that
// runs on the same drive map sees it; without a C: drive, in the user's
// runtime folder.
QString lock_path() {
  if (const QString& chosen = services().instance_lock_file; !chosen.isEmpty()) return chosen;
  QString folder = to_native_path(QStringLiteral("C:\\"));
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return QDir(folder).filePath(QStringLiteral(".korva-marks.lock"));
}

// True while the path names the open file (no other copy has removed it
// as stale, or put another in its place).
bool names_file(const file_handle& file, const QString& path) {
  struct stat named {
  }, open{};
  return ::stat(QFile::encodeName(path).constData(), &named) == 0 && ::fstat(file.fd(), &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// What the file tells whoever looks (as Qt's lock files do, so that a copy
// that judges by them sees this one running): the process, the program's
// file name, the machine, its id and its boot.
QByteArray lock_text() {
  const QString program = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName();
  return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + program.toUtf8() + '\n' +
         QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
         QSysInfo::bootUniqueId() + '\n';
}

// Where the file system takes no locks, the holder of a lock file is judged
// by what the file names: alive unless it ran on this machine and its
// process is gone.
bool named_holder_alive(const file_handle& file) {
  char text[512];
  const ssize_t n = ::pread(file.fd(), text, sizeof text, 0);
  if (n <= 0) return true;
  const QList<QByteArray> lines = QByteArray(text, qsizetype(n)).split('\n');
  bool is_number = false;
  const qint64 pid = lines.value(0).toLongLong(&is_number);
  const QByteArray host = lines.value(2);
  if (!is_number || pid <= 0 || (!host.isEmpty() && host != QSysInfo::machineHostName().toUtf8()))
    return true;
  return !(::kill(pid_t(pid), 0) == -1 && errno == ESRCH);
}

// The lock taken by a new lock file: its text written and flushed through
// the file layer. False (the file removed again) when it cannot be written.
bool fill(const file_handle& file, const QString& path) {
  const QByteArray text = lock_text();
  bool written = file.write_at(0, text.constData(), text.size()) == 0;
  if (written) {
    try {
      sync_open_file(file.fd(), path);
    } catch (const file_error&) {
      written = false;
    }
  }
  if (!written) static_cast<void>(remove_native_file(path));
  return written;
}

enum class lock_answer { taken, held, cannot_make };

// Takes the lock file at path: made anew, or, when a copy that ended
// without letting go left it (nobody holds it), removed and made anew.
lock_answer take_lock(const QString& path, file_handle& taken) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    file_handle made(create_native_file(path));
    if (made.is_open()) {
      // Another copy that came upon the new file before its lock took it
      // for one left behind: it goes on with it.
      if (::flock(made.fd(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return lock_answer::held;
      if (!names_file(made, path)) continue;
      if (!fill(made, path)) return lock_answer::cannot_make;
      taken = std::move(made);
      return lock_answer::taken;
    }
    if (errno != EEXIST) return lock_answer::cannot_make;
    const file_handle existing(open_native_file(path, O_RDONLY));
    if (!existing.is_open()) {
      if (errno == ENOENT) continue;  // let go meanwhile
      return lock_answer::held;       // another user's, which this one may not judge
    }
    if (::flock(existing.fd(), LOCK_EX | LOCK_NB) != 0 &&
        (errno == EWOULDBLOCK || named_holder_alive(existing)))
      return lock_answer::held;
    // Left by a copy that is gone: removed while this one holds it, so
    // that no other copy takes it for its own meanwhile.
    if (!names_file(existing, path)) continue;
    if (!remove_native_file(path)) return lock_answer::cannot_make;
  }
  return lock_answer::held;
}

held_lock::~held_lock() {
  if (file.is_open() && names_file(file, path)) static_cast<void>(remove_native_file(path));
}

}  // namespace

bool another_instance_running() {
  if (g_lock) return false;
  auto lock = std::make_unique<held_lock>();
  lock->path = lock_path();
  switch (take_lock(lock->path, lock->file)) {
    case lock_answer::taken:
      g_lock = lock.release();
      return false;
    case lock_answer::held:
      return true;
    case lock_answer::cannot_make:
      // A lock file that cannot be made at all (no writable folder) must
      // not keep the program from running.
      return false;
  }
  return false;
}

void set_instance_lock_file(const QString& native_path) {
  release_lock();
  services().instance_lock_file = native_path;
}

}  // namespace km::platform
