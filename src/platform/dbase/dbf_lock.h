#pragma once
// The engine's locks on a table file. They lie far beyond the end of any
// table, never on a byte of its header or records, so that no lock of ours
// ever stops another program, or another computer reading the table over a
// network share, from reading or writing data it is allowed to (a file
// server checks every read and write against the byte-range locks that
// cover the bytes asked for):
//
//   dbf_table_lock_offset (1 000 000 000): the table lock, one byte. A
//     process of this program holds it, as a write lock, for as long as it
//     has the table open for writing (or replaces the file), so that a
//     second writer of this program, on this computer or another one
//     reaching the same file over a share, is refused as "in use". Writers
//     within this process share one lock (counted), as one program may
//     open the same table through several data controls. A replacement's
//     temporary file carries the same lock while it exists.
//   dbf_table_lock_offset + n: the lock of record n (counted from 1), one
//     byte, held only while the engine writes that record.
//
// Before a record is written the engine also makes sure that no other
// program holds a lock on the record's own bytes (as a program that locks
// the data it edits does): such a record is "in use", and nothing of it is
// written. Tables of this program stay far below a gigabyte, so the two
// ranges never meet the data.

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/byte_locks.h"
#include "platform/dbase/dbf_error.h"
#include "platform/file_handle.h"

namespace km::platform {

// The byte the file layer's whole-file writes lock on their temporaries.
constexpr qint64 dbf_table_lock_offset = whole_file_lock_offset;
// The lock of a record, numbered from 0 as the engine counts records.
constexpr qint64 dbf_record_lock_offset(std::uint32_t record) { return dbf_table_lock_offset + 1 + record; }

// The file system refuses locks on the table (a share mounted without lock
// support): the table is "in use" for writing, as no lock can keep other
// writers out. A caller that can go on reading opens it read-only instead.
class dbf_locks_refused : public dbf_error {
 public:
  explicit dbf_locks_refused(const QString& what)
      : dbf_error(dbf_error_kind::in_use,
                  QStringLiteral("Table '%1' cannot be locked: its file system refuses locks").arg(what)) {}
};

class dbf_write_lock {
 public:
  dbf_write_lock() = default;
  dbf_write_lock(dbf_write_lock&& o) noexcept : key_(std::exchange(o.key_, {})) {}
  dbf_write_lock& operator=(dbf_write_lock&& o) noexcept;
  dbf_write_lock(const dbf_write_lock&) = delete;
  dbf_write_lock& operator=(const dbf_write_lock&) = delete;
  ~dbf_write_lock();

  // Takes the table lock on the open file, or shares the one this process
  // holds. Throws dbf_error in_use when another process holds it, and
  // dbf_locks_refused when the file system refuses locks: a table is never
  // written without its lock.
  static dbf_write_lock acquire(const file_handle& file, const QString& what);

  bool held() const { return key_.first != 0 || key_.second != 0; }
  void release();
  // The descriptor that keeps the lock (a duplicate of the first writer's,
  // sharing its open file), or -1 when none is held: when every other
  // descriptor of the table in this process is closed, the only open file
  // of it the process has.
  int descriptor() const;

 private:
  std::pair<unsigned long long, unsigned long long> key_{};  // device, inode
};

// The lock of one record while the engine writes it: acquire throws
// dbf_error in_use, without waiting, when another program holds the
// record's lock or a lock on any of the bytes about to be written
// (data_start, length). A file system that refuses locks refuses nothing
// here: the table lock already decided that the table may be written.
// The same for `count` records in a row from `record` at once (their locks
// as one range, their bytes as one range), so that many records cost a few
// calls, not a few each; the refusal then names the first record.
class dbf_record_lock {
 public:
  dbf_record_lock(const file_handle& file, std::uint32_t record, qint64 data_start, qint64 length,
                  const QString& what, std::uint32_t count = 1);
  ~dbf_record_lock();
  dbf_record_lock(const dbf_record_lock&) = delete;
  dbf_record_lock& operator=(const dbf_record_lock&) = delete;

 private:
  int fd_ = -1;
  qint64 offset_ = 0;
  qint64 count_ = 1;
  bool ofd_ = true;
};

// Throws dbf_error in_use, as a dbf_record_lock would, when another
// program holds a lock on any byte of `count` records in a row from
// `record`, or of the end marker after them, about to be written from
// data_start: for records whose own locks are already held. One check for
// them all; the refusal names the first record held (the last for the end
// marker).
void check_appended_bytes_free(const file_handle& file, std::uint32_t record, std::uint32_t count,
                               qint64 data_start, qint64 record_length, const QString& what);

// Checks that no other program holds the lock of any of `records` (in any
// order) or a lock on any of their bytes, as a dbf_record_lock taken and
// given back for each would: the whole span from the first to the last at
// once where nothing lies in it, record by record only where something
// does, so a record between them that another program holds does not
// refuse the others. Throws dbf_error in_use naming the first record held.
void check_records_free(const file_handle& file, const std::vector<std::uint32_t>& records,
                        qint64 header_length, qint64 record_length, const QString& what);

// The table lock taken directly on a descriptor, without waiting and
// outside the counted writers (a replacement's temporary file, a leftover
// being settled): locked, held by another (process or open file), or
// refused by the file system. The lock goes with the descriptor.
using dbf_lock_result = byte_lock_result;
inline dbf_lock_result try_table_lock(int fd) { return try_whole_file_lock(fd); }

// True when another process, or another open file of this one, holds a
// lock on any byte of the table but its table lock: on its header or
// records (a program that locks the data it edits), or on the lock of a
// record (a program editing that record). A file server holds the locks of
// its clients so on its own disk.
bool dbf_bytes_locked_by_another(const file_handle& file);
bool dbf_bytes_locked_by_another(int fd);

// Every byte of the table's file but its table lock (its header and
// records, and the locks of its records), locked for writing on the open
// file for as long as it is held: the test that no other program holds a
// lock there and the keeping of every other program from taking one are
// one step, so that a replacement of the file is never met half-way by a
// program that starts to edit a record of the old one.
class dbf_bytes_hold {
 public:
  dbf_bytes_hold() = default;
  ~dbf_bytes_hold() { release(); }
  dbf_bytes_hold(const dbf_bytes_hold&) = delete;
  dbf_bytes_hold& operator=(const dbf_bytes_hold&) = delete;

  // Takes the hold on the file; false, with nothing held, when another
  // process or open file holds a lock on any of those bytes. A file system
  // that refuses locks holds nothing and answers true, as
  // dbf_bytes_locked_by_another then finds nothing in the way.
  bool take(const file_handle& file);
  void release();

 private:
  int fd_ = -1;
  bool ofd_ = true;
};

// True when a process other than this one holds the table lock of the file
// at the native path (false when the file cannot be opened).
bool dbf_locked_by_other_process(const QString& native_path);

}  // namespace km::platform
