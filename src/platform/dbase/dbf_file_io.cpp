/*
 * Wraps the POSIX calls on table files so that each failure becomes a dbf_error whose kind the
 * table engine can act on. open_existing sorts the errno of a failed open, and retries read-only
 * to tell a read-only file from one whose access is refused. Reads loop over pread, retrying on
 * EINTR. Writes, syncs, truncation and closing hand their errno to fail, which sends disk errors
 * through io_error so that a full disk becomes disk_full. Whole-file replacement goes through
 * replace_whole_files, whose exceptions replace_checked maps to engine errors, and sibling_path
 * finds a table's companion files beside it.
 */
#include "platform/dbase/dbf_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "platform/dbase/dbf_error.h"
#include "platform/file_error.h"
#include "platform/file_replacement.h"
#include "platform/name_case.h"
#include "platform/sync_file.h"

namespace km::platform::dbf_io {

namespace {

QString errno_text(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// EPERM is treated the same as EACCES: both count as a refused access.
bool access_refused(int e) { return e == EACCES || e == EPERM; }

// The disk_error kind goes through io_error so that an errno meaning a full disk or quota turns
// into disk_full; every other kind is thrown exactly as asked.
[[noreturn]] void fail(dbf_error_kind kind, const QString& what, const QString& doing, int e) {
  if (kind == dbf_error_kind::disk_error) throw io_error(doing, what, e);
  throw dbf_error(kind, QStringLiteral("%1 '%2': %3").arg(doing, what, errno_text(e)));
}

}  // namespace

dbf_error io_error(const QString& doing, const QString& what, int error) {
  return dbf_error(errno_means_disk_full(error) ? dbf_error_kind::disk_full : dbf_error_kind::disk_error,
                   QStringLiteral("%1 '%2': %3").arg(doing, what, errno_text(error)));
}

file_handle open_existing(const QString& path, bool for_writing, const QString& what) {
  const int fd = open_native_file(path, for_writing ? O_RDWR : O_RDONLY);
  if (fd >= 0) {
    struct stat st {};
    // A folder can open for reading without error, so the mode is checked after opening; the
    // descriptor is closed by hand because no handle owns it yet.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      throw dbf_error(dbf_error_kind::not_found, QStringLiteral("'%1' is a folder, not a table").arg(what));
    }
    return file_handle(fd);
  }
  const int e = errno;
  // ENOTDIR means some component of the path is a plain file, so the table is equally not there.
  if (e == ENOENT || e == ENOTDIR)
    throw dbf_error(dbf_error_kind::not_found, QStringLiteral("'%1' not found").arg(what));
  if (e == EISDIR)
    throw dbf_error(dbf_error_kind::not_found, QStringLiteral("'%1' is a folder, not a table").arg(what));
  // A refused write is probed with a read-only open: if that succeeds the file is read_only (for
  // example mode 0444 gives EACCES on O_RDWR but opens O_RDONLY), otherwise the second attempt's
  // errno decides between in_use and disk_error.
  if (for_writing && (access_refused(e) || e == EROFS || e == ETXTBSY)) {
    const int r = open_native_file(path, O_RDONLY);
    if (r >= 0) {
      ::close(r);
      fail(dbf_error_kind::read_only, what, QStringLiteral("Cannot write"), e);
    }
    // errno here is the read-only attempt's, read before any other call can change it.
    if (access_refused(errno)) fail(dbf_error_kind::in_use, what, QStringLiteral("Access refused to"), errno);
    fail(dbf_error_kind::disk_error, what, QStringLiteral("Cannot open"), errno);
  }
  if (access_refused(e)) fail(dbf_error_kind::in_use, what, QStringLiteral("Access refused to"), e);
  fail(dbf_error_kind::disk_error, what, QStringLiteral("Cannot open"), e);
}

qint64 file_size(const file_handle& f, const QString& what) {
  struct stat st {};
  if (::fstat(f.fd(), &st) != 0) fail(dbf_error_kind::disk_error, what, QStringLiteral("Cannot read"), errno);
  return qint64(st.st_size);
}

QByteArray read_all(const file_handle& f, const QString& what) {
  const qint64 size = file_size(f, what);
  // The buffer is sized once from fstat, so bytes appended while reading are not picked up.
  QByteArray out(size, Qt::Uninitialized);
  qint64 got = 0;
  while (got < size) {
    const ssize_t n = ::pread(f.fd(), out.data() + got, size_t(size - got), off_t(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(dbf_error_kind::disk_error, what, QStringLiteral("Cannot read"), errno);
    }
    if (n == 0) break;  // the file shrank while being read
    got += n;
  }
  // When the file shrank, the unfilled tail is dropped so the result holds only bytes actually
  // read.
  out.truncate(got);
  return out;
}

void read_at(const file_handle& f, qint64 offset, char* buffer, qint64 n, const QString& what) {
  qint64 got = 0;
  while (got < n) {
    // pread takes an explicit offset, so the descriptor's own file position is never moved.
    const ssize_t r = ::pread(f.fd(), buffer + got, size_t(n - got), off_t(offset + got));
    if (r < 0) {
      if (errno == EINTR) continue;
      fail(dbf_error_kind::disk_error, what, QStringLiteral("Cannot read"), errno);
    }
    // End of file before n bytes means the table is shorter than its header says: offset 1000, n
    // 50 and 20 bytes read gives "ends at 1020, expected 1050".
    if (r == 0)
      throw dbf_error(dbf_error_kind::bad_format,
                      QStringLiteral("Table '%1' is damaged: the file ends at %2, expected %3 bytes")
                          .arg(what)
                          .arg(offset + got)
                          .arg(offset + n));
    got += r;
  }
}

void write_at(const file_handle& f, qint64 offset, const char* data, qint64 n, const QString& what) {
  // file_handle::write_at reports an errno, with 0 meaning every byte was written.
  if (const int e = f.write_at(offset, data, n); e != 0)
    fail(dbf_error_kind::disk_error, what, QStringLiteral("Cannot write"), e);
}

void sync_file(const file_handle& f, const QString& what) {
  try {
    platform::sync_open_file(f.fd(), what);
  } catch (const file_error& e) {
    // file_error carries a kind rather than an errno, so one is rebuilt: ENOSPC so that io_error
    // reports disk_full, EIO for anything else.
    fail(dbf_error_kind::disk_error, what, QStringLiteral("Cannot write"),
         e.which() == file_error::kind::disk_full ? ENOSPC : EIO);
  }
}

void close_file(file_handle& f, const QString& what) {
  // Closing a handle that is not open does nothing and cannot throw.
  if (!f.is_open()) return;
  if (!f.close()) fail(dbf_error_kind::disk_error, what, QStringLiteral("Cannot write"), errno);
}

void sync_folder_of(const QString& native_file) { platform::sync_folder_of(native_file); }

void truncate_to(const file_handle& f, qint64 size, const QString& what) {
  if (::ftruncate(f.fd(), off_t(size)) != 0)
    fail(dbf_error_kind::disk_error, what, QStringLiteral("Cannot write"), errno);
}

namespace {

void replace_checked(const std::vector<std::pair<QString, QByteArray>>& files, file_handle* last_file,
                     const open_target_check* check) {
  try {
    replace_whole_files(files, last_file, check);
  } catch (const replace_target_open& e) {
    throw dbf_error(dbf_error_kind::in_use,
                    QStringLiteral("Table '%1' is in use: another program has it open")
                        .arg(QFileInfo(e.path()).fileName()));
  } catch (const replace_error& e) {
    switch (e.which()) {
      // A rename refused because the file is held open gets its own exception carrying the path,
      // so callers can tell it apart from other failures.
      case file_error::kind::file_already_open:
        throw dbf_file_held_open(e.path());
      default:
        // Every other failure keeps the file layer's reason text, with its kind mapped by
        // dbf_error_kind_of.
        throw dbf_error(dbf_error_kind_of(e), e.reason());
    }
  }
}

}  // namespace

void replace_files(const std::vector<std::pair<QString, QByteArray>>& files, file_handle* last_file) {
  replace_checked(files, last_file, nullptr);
}

void replace_table_files(const std::vector<std::pair<QString, QByteArray>>& files, int own_table_fd,
                         file_handle* last_file) {
  // The check lives on this frame and is passed by pointer, so it outlasts the replacement call.
  const open_target_check check{own_table_fd};
  replace_checked(files, last_file, &check);
}

dbf_error_kind dbf_error_kind_of(const file_error& e) {
  switch (e.which()) {
    case file_error::kind::permission_denied:
      return dbf_error_kind::read_only;
    case file_error::kind::disk_full:
      return dbf_error_kind::disk_full;
    default:
      return dbf_error_kind::disk_error;
  }
}

void remove_stale_temporaries(const QString& dbf_path) {
  // The memo file is replaced with its table, and the undo journal of a
  // write in place (dbf_undo_journal.h) is written whole beside it.
  const QFileInfo info(dbf_path);
  // Leftovers are looked for under the memo name (base name plus .dbt) and the journal name (full
  // file name plus .undo): MARKS.DBF gives MARKS.dbt and MARKS.DBF.undo.
  remove_replacement_leftovers(dbf_path, {info.completeBaseName() + QStringLiteral(".dbt"),
                                          info.fileName() + QStringLiteral(".undo")});
}

QString sibling_path(const QString& dbf_path, const QString& ext) {
  const QFileInfo info(dbf_path);
  const QString wanted = info.completeBaseName() + QLatin1Char('.') + ext;
  const QString exact = info.absolutePath() + QLatin1Char('/') + wanted;
  // The exact spelling is tried first, so the common case needs no folder listing.
  if (QFileInfo::exists(exact)) return exact;
  const QDir dir(info.absolutePath());
  // Hidden and system files are listed too, so a companion file with those attributes is still
  // found.
  const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& n : names)
    if (names_equal(n, wanted)) return dir.filePath(n);
  // When nothing matches, the nonexistent exact path is returned, so a caller that creates the
  // file uses the expected spelling.
  return exact;
}

}  // namespace km::platform::dbf_io
