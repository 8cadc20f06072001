/*
 * Uses byte-range locks on table files so that this process and others can tell who is writing or
 * reading a table. A process-wide registry, guarded by a mutex and keyed by device and inode,
 * counts this process's writers of each table file. The first dbf_write_lock locks the table lock
 * byte on a duplicated descriptor; later writers only raise the count, and the last release
 * unlocks and closes the duplicate. dbf_record_lock locks the lock bytes of a record range and
 * checks that no other process holds the records' data bytes, and check_records_free and
 * check_appended_bytes_free build on it. dbf_bytes_hold write-locks the ranges on either side of
 * the table lock byte.
 */
#include "platform/dbase/dbf_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

#include "platform/dbase/dbf_error.h"
#include "platform/program_state.h"

namespace km::platform {

namespace {

using file_key = std::pair<unsigned long long, unsigned long long>;

struct held_lock {
  // Owned by the registry entry and closed only when the last writer releases.
  int fd = -1;      // a duplicate of the first writer's descriptor: it keeps the lock
  bool ofd = true;  // open-file-description lock, else a classic process lock
  int writers = 0;
};

// Function-local statics are built on first use, so the registry needs no setup call.
std::mutex& registry_mutex() {
  static std::mutex m;
  return m;
}
std::map<file_key, held_lock>& registry() {
  static std::map<file_key, held_lock> r;
  return r;
}

// Device and inode identify the file however it was opened. A failed fstat yields the default key,
// which acquire refuses.
file_key key_of(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

// Asks for the write lock on the descriptor: 0 or the errno of the refusal.
int request_write_lock(int fd, bool& ofd) {
  // ofd is passed on to set_byte_lock and kept in the registry entry, so the later unlock uses the
  // same kind of lock.
  return set_byte_lock(fd, F_WRLCK, dbf_table_lock_offset, ofd) == 0 ? 0 : errno;
}

}  // namespace

// The old lock is released before taking the other's key; the other is left empty, so its
// destructor releases nothing.
dbf_write_lock& dbf_write_lock::operator=(dbf_write_lock&& o) noexcept {
  if (this != &o) {
    release();
    key_ = std::exchange(o.key_, {});
  }
  return *this;
}

dbf_write_lock::~dbf_write_lock() { release(); }

dbf_write_lock dbf_write_lock::acquire(const file_handle& file, const QString& what) {
  const file_key key = key_of(file.fd());
  dbf_write_lock lock;
  if (key == file_key{}) throw dbf_locks_refused(what);
  std::lock_guard guard(registry_mutex());
  auto& reg = registry();
  // The file is already locked by this process, so only the count rises and no second lock is
  // requested.
  if (auto it = reg.find(key); it != reg.end()) {
    ++it->second.writers;
    lock.key_ = key;
    return lock;
  }
  held_lock h;
  // The duplicate is close-on-exec, so a child program started later does not inherit the
  // descriptor that carries the lock.
  h.fd = ::fcntl(file.fd(), F_DUPFD_CLOEXEC, 0);
  if (h.fd < 0) throw dbf_locks_refused(what);
  if (const int e = request_write_lock(h.fd, h.ofd); e != 0) {
    ::close(h.fd);
    // Only a lock held by someone else means in_use; any other refusal means the file system
    // cannot lock.
    if (lock_held_elsewhere(e))
      throw dbf_error(
          dbf_error_kind::in_use,
          QStringLiteral("Table '%1' is in use: another program has it open for writing").arg(what));
    throw dbf_locks_refused(what);  // ENOLCK, EOPNOTSUPP and the like
  }
  h.writers = 1;
  reg.emplace(key, h);
  lock.key_ = key;
  return lock;
}

void dbf_write_lock::release() {
  if (!held()) return;
  std::lock_guard guard(registry_mutex());
  auto& reg = registry();
  // The unlock and close happen only when the count reaches zero; the earlier writers' releases
  // just decrement it.
  if (auto it = reg.find(key_); it != reg.end() && --it->second.writers == 0) {
    set_byte_lock(it->second.fd, F_UNLCK, dbf_table_lock_offset, it->second.ofd);
    ::close(it->second.fd);
    reg.erase(it);
  }
  // The key is cleared even when the entry is already gone, as after release_every_lock.
  key_ = {};
}

int dbf_write_lock::descriptor() const {
  if (!held()) return -1;
  std::lock_guard guard(registry_mutex());
  const auto it = registry().find(key_);
  return it == registry().end() ? -1 : it->second.fd;
}

bool dbf_locked_by_other_process(const QString& native_path) {
  const QByteArray path = QFile::encodeName(native_path);
  struct stat st {};
  // A file that cannot be found is reported as not locked.
  if (::stat(path.constData(), &st) != 0) return false;
  {
    // A lock this process holds is not another process's; and opening and
    // closing the file here must not disturb it.
    std::lock_guard guard(registry_mutex());
    if (registry().count(
            {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)}))
      return false;
  }
  // The file is opened read-only just to probe for the lock.
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool locked = bytes_locked_elsewhere(fd, dbf_table_lock_offset, 1);
  ::close(fd);
  return locked;
}

bool dbf_bytes_locked_by_another(const file_handle& file) { return dbf_bytes_locked_by_another(file.fd()); }

bool dbf_bytes_locked_by_another(int fd) {
  // Two ranges: every byte before the table lock byte, and the range starting just after it.
  return bytes_locked_elsewhere(fd, 0, dbf_table_lock_offset) ||
         bytes_locked_elsewhere(fd, dbf_table_lock_offset + 1, 0);
}

bool dbf_bytes_hold::take(const file_handle& file) {
  release();
  const int fd = file.fd();
  bool ofd = true;
  // Only a lock held by another makes this fail; any other refusal returns true with nothing held,
  // and fd_ stays -1.
  if (set_byte_lock(fd, F_WRLCK, 0, ofd, dbf_table_lock_offset) != 0) return !lock_held_elsewhere(errno);
  if (set_byte_lock(fd, F_WRLCK, dbf_table_lock_offset + 1, ofd, 0) != 0) {
    const int refusal = errno;
    // The first range is undone so that no half-taken hold remains.
    set_byte_lock(fd, F_UNLCK, 0, ofd, dbf_table_lock_offset);
    return !lock_held_elsewhere(refusal);
  }
  fd_ = fd;
  ofd_ = ofd;
  return true;
}

void dbf_bytes_hold::release() {
  if (fd_ < 0) return;
  set_byte_lock(fd_, F_UNLCK, 0, ofd_, dbf_table_lock_offset);
  set_byte_lock(fd_, F_UNLCK, dbf_table_lock_offset + 1, ofd_, 0);
  fd_ = -1;
}

namespace {

dbf_error record_in_use(const QString& what, std::uint32_t record) {
  return dbf_error(dbf_error_kind::in_use,
                   QStringLiteral("Table '%1' is in use: another program holds record %2 locked")
                       .arg(what)
                       .arg(qint64(record) + 1));
}

}  // namespace

dbf_record_lock::dbf_record_lock(const file_handle& file, std::uint32_t record, qint64 data_start,
                                 qint64 length, const QString& what, std::uint32_t count)
    : offset_(dbf_record_lock_offset(record)), count_(qint64(count)) {
  // Only a lock held by another throws here; any other refusal goes on without the lock.
  if (set_byte_lock(file.fd(), F_WRLCK, offset_, ofd_, count_) == 0)
    fd_ = file.fd();
  else if (lock_held_elsewhere(errno))
    throw record_in_use(what, record);
  // Even with the lock bytes free, another program's lock on the records' own data bytes makes
  // them in use.
  if (bytes_locked_elsewhere(file.fd(), data_start, length)) {
    if (fd_ >= 0)
      set_byte_lock(fd_, F_UNLCK, offset_, ofd_, count_);  // no destructor runs for a throwing constructor
    throw record_in_use(what, record);
  }
}

void check_appended_bytes_free(const file_handle& file, std::uint32_t record, std::uint32_t count,
                               qint64 data_start, qint64 record_length, const QString& what) {
  // One probe covers all count records plus one byte beyond them; only if something there is
  // locked are the records checked one by one.
  if (count == 0 || !bytes_locked_elsewhere(file.fd(), data_start, qint64(count) * record_length + 1)) return;
  for (std::uint32_t i = 0; i + 1 < count; ++i)
    if (bytes_locked_elsewhere(file.fd(), data_start + qint64(i) * record_length, record_length))
      throw record_in_use(what, record + i);
  // The last record is blamed when no earlier one is locked, which also covers the extra byte
  // after it.
  throw record_in_use(what, record + count - 1);
}

dbf_record_lock::~dbf_record_lock() {
  if (fd_ >= 0) set_byte_lock(fd_, F_UNLCK, offset_, ofd_, count_);
}

void check_records_free(const file_handle& file, const std::vector<std::uint32_t>& records,
                        qint64 header_length, qint64 record_length, const QString& what) {
  if (records.empty()) return;
  // One lock spans the lowest to the highest record: records {7, 3, 5} give first 3 and count 5.
  const auto [low, high] = std::minmax_element(records.begin(), records.end());
  const std::uint32_t first = *low, count = *high - *low + 1;
  try {
    const dbf_record_lock span(file, first, header_length + qint64(first) * record_length,
                               qint64(count) * record_length, what, count);
    return;
  } catch (const dbf_error& e) {
    // Only in_use is retried record by record; any other error propagates.
    if (e.kind() != dbf_error_kind::in_use) throw;
  }
  // Something lies in the span: only the records themselves decide.
  std::vector<std::uint32_t> ordered = records;
  // Sorting makes the lowest record in use the one reported.
  std::sort(ordered.begin(), ordered.end());
  for (const std::uint32_t record : ordered) {
    // Each lock is dropped at once: it only tests the record and throws for the first one in use.
    const dbf_record_lock check(file, record, header_length + qint64(record) * record_length, record_length,
                                what);
  }
}

namespace {

// A test ends holding no table lock, even one a lost table object still
// counts on (its release then finds nothing to do).
void release_every_lock() {
  std::lock_guard guard(registry_mutex());
  for (auto& entry : registry()) {
    bool ofd = entry.second.ofd;
    set_byte_lock(entry.second.fd, F_UNLCK, dbf_table_lock_offset, ofd);
    ::close(entry.second.fd);
  }
  registry().clear();
}
// Registered for the open_files stage of the program's end steps.
const end_step release_every_lock_at_end{end_stage::open_files, release_every_lock};

}  // namespace

}  // namespace km::platform
