#include "platform/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/byte_locks.h"
#include "platform/folder_listing_cache.h"
#include "platform/name_case.h"
#include "platform/sync_file.h"
#include "platform/write_lease.h"

namespace km::platform {

namespace {

QByteArray native_name(const QString& path) { return QFile::encodeName(path); }

[[noreturn]] void fail_replacement(const QString& what, const QString& doing, int e) {
  throw replace_error(
      write_failure_kind(e), what,
      QStringLiteral("%1 '%2': %3").arg(doing, what, QString::fromLocal8Bit(std::strerror(e))));
}

// All the bytes from the start of the file (a `write` step named by what).
void write_whole(const file_handle& f, const QByteArray& bytes, const QString& what) {
  if (const int e = f.write_at(0, bytes.constData(), bytes.size()); e != 0)
    fail_replacement(what, QStringLiteral("Cannot write"), e);
}

void flush_whole(const file_handle& f, const QString& what) {
  try {
    sync_open_file(f.fd(), what);
  } catch (const file_error& e) {
    fail_replacement(what, QStringLiteral("Cannot write"),
                     e.which() == file_error::kind::disk_full ? ENOSPC : EIO);
  }
}

// 0 on success, -1 with errno set on failure, as ::rename. Our own renames
// and removals are told to the listings the name lookup keeps, so a lookup
// sees them at once.
[[nodiscard]] int rename_now(const QString& from, const QString& to) {
  if (::rename(native_name(from).constData(), native_name(to).constData()) != 0) return -1;
  folder_listing::note_removed(from);
  folder_listing::note_created(to);
  return 0;
}

// Removes a file a replacement made or replaced; a failure is passed over
// by every caller (the file is a leftover that the next writer settles).
void remove_for_replacement(const QString& path) { static_cast<void>(remove_native_file(path)); }

QString replacement_tag() {
  return QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

QString tagged_name(const QString& path, const QString& tag, const char* suffix) {
  return path + QLatin1Char('.') + tag + QLatin1Char('.') + QLatin1String(suffix);
}

bool path_exists(const QString& path) {
  struct stat st {};
  return ::lstat(native_name(path).constData(), &st) == 0;
}

// The new bytes of one file, written under a temporary name beside it.
struct staged_file {
  QString target;
  QString temp;
  QString aside;  // the old file kept under this name until the last rename ("": none kept)
  file_handle handle;
};

// Creates the temporary files of one replacement, all named with one tag,
// so that the files of one replacement can be told from those of another,
// and locks them. Returns false when a name was taken or a file could not
// be locked (the caller tries another tag).
bool create_temporaries(std::vector<staged_file>& staged, const QString& tag) {
  for (staged_file& s : staged) {
    const QString temp = tagged_name(s.target, tag, "tmp");
    const int fd = open_native_file(temp, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0) {
      const int e = errno;
      if (e == EEXIST) return false;
      fail_replacement(s.target, QStringLiteral("Cannot write a temporary file beside"), e);
    }
    file_handle h(fd);
    // The temporary is locked for as long as it exists, so a cleaner leaves
    // it alone (where the file system refuses locks, no cleaner can take it
    // either). A cleaner may have taken it between its creation and the
    // lock (it then removes it): that name is given up.
    struct stat st {};
    if (try_whole_file_lock(fd) == byte_lock_result::held_by_another || ::fstat(fd, &st) != 0 ||
        st.st_nlink == 0)
      return false;
    folder_listing::note_created(temp);
    s.temp = temp;
    s.handle = std::move(h);
  }
  return true;
}

// The new file keeps the permissions of the file it replaces. Passed over
// when it fails: the new file then has the permissions of any new file of
// the program, and its bytes are written all the same.
void keep_permissions(const file_handle& temporary, const QString& target) {
  struct stat old {};
  if (::stat(native_name(target).constData(), &old) == 0 && S_ISREG(old.st_mode))
    static_cast<void>(::fchmod(temporary.fd(), old.st_mode & 07777));
}

// Keeps the present file under the aside name (a second link to it, or a
// copy where the file system has no links), so it can be put back.
void keep_aside(staged_file& s, const QString& tag) {
  if (!path_exists(s.target)) return;
  const QString aside = tagged_name(s.target, tag, "old");
  if (::link(native_name(s.target).constData(), native_name(aside).constData()) != 0) {
    QFile old(s.target);
    if (!old.open(QIODevice::ReadOnly)) fail_replacement(s.target, QStringLiteral("Cannot read"), EIO);
    const QByteArray bytes = old.readAll();
    if (bytes.size() != old.size()) fail_replacement(s.target, QStringLiteral("Cannot read"), EIO);
    const int fd = open_native_file(aside, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0) fail_replacement(s.target, QStringLiteral("Cannot keep a copy of"), errno);
    folder_listing::note_created(aside);
    s.aside = aside;  // from here on it is removed with the others
    const file_handle copy(fd);
    write_whole(copy, bytes, s.target);
    flush_whole(copy, s.target);
    return;
  }
  folder_listing::note_created(aside);
  s.aside = aside;
}

// Undoes a replacement that failed before the renamed files were all in
// place: each renamed file gets its old file back (or goes, when there was
// none), every temporary goes, and so does every aside name whose file is
// back in place (an old file that cannot be put back keeps its aside name).
// False when an old file could not be put back.
bool roll_back(std::vector<staged_file>& staged, std::size_t renamed) {
  bool restored = true;
  for (std::size_t i = 0; i < staged.size(); ++i) {
    staged_file& s = staged[i];
    if (!s.temp.isEmpty()) remove_for_replacement(s.temp);
    if (i < renamed && !s.aside.isEmpty()) {
      if (rename_now(s.aside, s.target) != 0) {
        restored = false;
        continue;
      }
    } else if (i < renamed) {
      remove_for_replacement(s.target);
    } else if (!s.aside.isEmpty()) {
      remove_for_replacement(s.aside);
    }
    s.temp.clear();
    s.aside.clear();
    static_cast<void>(s.handle.close());  // the temporary is gone: nothing of it is kept
  }
  return restored;
}

// A rename refused because another program (on a share: another computer)
// has the file open: a server refuses it with a sharing violation or
// access denied, which the system reports as these.
bool refused_as_open_elsewhere(int e) { return e == EBUSY || e == ETXTBSY || e == EACCES; }

// The failure of the rename to target with the system's errno.
[[noreturn]] void rename_failed(const QString& target, int e) {
  if (refused_as_open_elsewhere(e))
    throw replace_error(file_error::kind::file_already_open, target,
                        QStringLiteral("Cannot replace '%1': another program has it open").arg(target));
  fail_replacement(target, QStringLiteral("Cannot replace"), e);
}

// The write leases of one replacement's targets (write_lease.h), held
// across its renames.
struct target_leases {
  std::vector<file_handle> opened;  // descriptors opened for the leases; closed after them
  std::vector<write_lease> leases;

  void release() {
    leases.clear();  // given back before their descriptors close
    opened.clear();
  }
};

// Takes a write lease on each existing target: on the caller's own
// descriptor for the last, on one opened here for the others. Returns the
// first target another program has open ("" when none has); a target the
// system cannot tell about is passed over.
QString take_leases(const std::vector<staged_file>& staged, const open_target_check& check,
                    target_leases& held) {
  for (std::size_t i = 0; i < staged.size(); ++i) {
    const staged_file& s = staged[i];
    int fd = check.own_last_fd;
    if (i + 1 < staged.size() || fd < 0) {
      // Without waiting: a file another holds a lease on is open there.
      file_handle opened(open_native_file(s.target, O_RDONLY | O_NONBLOCK));
      if (!opened.is_open()) {
        if (errno == EWOULDBLOCK) return s.target;
        continue;  // none yet (a file the replacement makes), or not to be read: nothing to tell
      }
      fd = opened.fd();
      held.opened.push_back(std::move(opened));
    }
    write_lease lease;
    switch (lease.take(fd)) {
      case lease_answer::taken:
        held.leases.push_back(std::move(lease));
        break;
      case lease_answer::open_elsewhere:
        return s.target;
      case lease_answer::cannot_tell:
        break;
    }
  }
  return {};
}

// Creates the locked temporaries of one replacement under a fresh tag.
QString stage_temporaries(std::vector<staged_file>& staged) {
  for (int attempt = 0;; ++attempt) {
    const QString tag = replacement_tag();
    bool created = false;
    try {
      created = create_temporaries(staged, tag);
    } catch (const replace_error&) {
      static_cast<void>(roll_back(staged, 0));
      throw;
    }
    if (created) return tag;
    static_cast<void>(roll_back(staged, 0));  // nothing was renamed: nothing to put back
    if (attempt == 20)
      fail_replacement(staged.front().target, QStringLiteral("Cannot write a temporary file beside"), EEXIST);
  }
}

// Renames the staged temporaries over their targets and flushes their
// folders; a failure puts every file back as it was. With a check, no
// target another program has open is replaced (replace_whole_files).
void rename_into_place(std::vector<staged_file>& staged, const QString& tag,
                       const open_target_check* check = nullptr) {
  std::size_t renamed = 0;
  target_leases leases;
  try {
    // Every file but the last is kept aside until the last is in place: a
    // failure between the renames puts them back, so a set of files is
    // never left with parts of two generations.
    for (std::size_t i = 0; i + 1 < staged.size(); ++i) keep_aside(staged[i], tag);
    if (check) {
      if (const QString open = take_leases(staged, *check, leases); !open.isEmpty())
        throw replace_target_open(open);
    }
    for (; renamed < staged.size(); ++renamed) {
      const staged_file& s = staged[renamed];
      if (rename_now(s.temp, s.target) != 0) rename_failed(s.target, errno);
    }
    // A program that went to open a target while the leases were held has
    // waited for them: it gets the new file, unless it looked the name up
    // before the rename (a window of one system call), when it gets the old.
    leases.release();
    for (const staged_file& s : staged) sync_folder_of(s.target);
  } catch (const replace_error& e) {
    // "Nothing was changed" holds only when every file is back as it was.
    const bool restored = roll_back(staged, renamed);
    leases.release();
    if (restored || e.which() != file_error::kind::file_already_open) throw;
    fail_replacement(staged[renamed].target, QStringLiteral("Cannot replace"), EBUSY);
  }
  // An aside that cannot be removed is settled when the file is next
  // written (its file is in place, so it goes then). The removals are made
  // lasting too, so that a power cut brings back no aside of a file that
  // was replaced.
  bool removed_asides = false;
  for (const staged_file& s : staged)
    if (!s.aside.isEmpty()) {
      remove_for_replacement(s.aside);
      removed_asides = true;
    }
  if (removed_asides) sync_folder_of(staged.front().target);
}

}  // namespace

int open_native_file(const QString& path, int flags) {
  int fd;
  do {
    fd = ::open(native_name(path).constData(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int create_native_file(const QString& path) { return open_native_file(path, O_RDWR | O_CREAT | O_EXCL); }

bool remove_native_file(const QString& path) {
  if (::unlink(native_name(path).constData()) != 0) return false;
  folder_listing::note_removed(path);
  return true;
}

replace_target_open::replace_target_open(const QString& native_path)
    : replace_error(kind::file_already_open, native_path,
                    QStringLiteral("Cannot replace '%1': another program has it open").arg(native_path)) {}

void replace_whole_files(const std::vector<std::pair<QString, QByteArray>>& files, file_handle* last_file,
                         const open_target_check* check) {
  if (files.empty()) return;
  std::vector<staged_file> staged(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) staged[i].target = files[i].first;
  const QString tag = stage_temporaries(staged);
  try {
    for (std::size_t i = 0; i < files.size(); ++i) {
      keep_permissions(staged[i].handle, staged[i].target);
      write_whole(staged[i].handle, files[i].second, staged[i].target);
      flush_whole(staged[i].handle, staged[i].target);
    }
  } catch (const replace_error&) {
    static_cast<void>(roll_back(staged, 0));
    throw;
  }
  rename_into_place(staged, tag, check);
  if (last_file) *last_file = std::move(staged.back().handle);
}

void replace_whole_file(const QString& native_path, const QByteArray& bytes) {
  // What killed writes of this file left beside it goes first, as the
  // workbook save does: an output nobody opens again (a printed PDF or HTML
  // page) has no other opening that would settle it.
  remove_replacement_leftovers(native_path);
  replace_whole_files({{native_path, bytes}});
}

file_handle create_temporary_beside(const QString& native_target, QString& temp_path) {
  std::vector<staged_file> staged(1);
  staged[0].target = native_target;
  static_cast<void>(stage_temporaries(staged));
  temp_path = staged[0].temp;
  return std::move(staged[0].handle);
}

file_handle write_temporary_beside(const QString& native_target, const QByteArray& bytes, QString& temp_path,
                                   bool owner_only) {
  file_handle temporary = create_temporary_beside(native_target, temp_path);
  int e = owner_only && ::fchmod(temporary.fd(), S_IRUSR | S_IWUSR) != 0 ? errno : 0;
  if (e == 0) e = temporary.write_at(0, bytes.constData(), bytes.size());
  if (e != 0) {
    static_cast<void>(temporary.close());
    remove_for_replacement(temp_path);
    fail_replacement(temp_path, QStringLiteral("Cannot write"), e);
  }
  return temporary;
}

void put_temporary_in_place(file_handle& temporary, const QString& temp_path, const QString& native_target) {
  std::vector<staged_file> staged(1);
  staged[0].target = native_target;
  staged[0].temp = temp_path;
  staged[0].handle = std::move(temporary);
  try {
    keep_permissions(staged[0].handle, native_target);
    flush_whole(staged[0].handle, native_target);
  } catch (const replace_error&) {
    static_cast<void>(roll_back(staged, 0));
    throw;
  }
  rename_into_place(staged, QString());
}

namespace {

// A file left by a replacement beside its owner: "<owner>.<tag>.tmp" (a
// temporary) or "<owner>.<tag>.old" (an old file kept aside).
struct leftover {
  QString path;
  bool aside = false;
  bool of_main = false;  // the owner is the file itself (else a companion)
  QString owner_path;
};

bool is_hex_tag(const QString& t) {
  if (t.size() != 8) return false;
  for (QChar c : t)
    if (!c.isDigit() && !(c >= QLatin1Char('a') && c <= QLatin1Char('f'))) return false;
  return true;
}

// The leftovers beside the file and its companions, by tag.
std::map<QString, std::vector<leftover>> leftovers_beside(const QString& folder, const QString& main,
                                                          const QStringList& companions) {
  std::map<QString, std::vector<leftover>> by_tag;
  DIR* dir = ::opendir(native_name(folder).constData());
  if (!dir) return by_tag;
  while (const dirent* e = ::readdir(dir)) {
    const QString name = QFile::decodeName(e->d_name);
    const bool aside = name.endsWith(QLatin1String(".old"));
    if (!aside && !name.endsWith(QLatin1String(".tmp"))) continue;
    if (name.size() < 14 || name[name.size() - 13] != QLatin1Char('.')) continue;
    const QString tag = name.mid(name.size() - 12, 8);
    const QString owner = name.left(name.size() - 13);
    const bool of_main = names_equal(owner, main);
    const bool of_companion = std::any_of(companions.begin(), companions.end(),
                                          [&](const QString& c) { return names_equal(owner, c); });
    if (!is_hex_tag(tag) || (!of_main && !of_companion)) continue;
    by_tag[tag].push_back(
        {folder + QLatin1Char('/') + name, aside, of_main, folder + QLatin1Char('/') + owner});
  }
  ::closedir(dir);
  return by_tag;
}

bool same_inode(int fd, const QString& path) {
  struct stat a {
  }, b{};
  return ::fstat(fd, &a) == 0 && ::stat(native_name(path).constData(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

// Settles the leftovers of one replacement that no process holds any more:
// a companion kept aside goes back in place when the main file's temporary
// is still there (the main file was never replaced, so its old companion
// belongs to it), else it goes; temporaries go. Failures are passed over:
// a leftover that cannot be removed is clutter, and the file reads all the
// same.
void settle(const std::vector<leftover>& files) {
  std::vector<file_handle> held;
  for (const leftover& f : files) {
    file_handle h(open_native_file(f.path, O_RDWR));
    if (!h.is_open() || try_whole_file_lock(h.fd()) != byte_lock_result::locked ||
        !same_inode(h.fd(), f.path))
      return;
    held.push_back(std::move(h));
  }
  const bool main_replaced =
      std::none_of(files.begin(), files.end(), [](const leftover& f) { return !f.aside && f.of_main; });
  for (const leftover& f : files) {
    if (!f.aside || main_replaced) {
      remove_for_replacement(f.path);
    } else {
      struct stat a {
      }, b{};
      const bool still_there = ::stat(native_name(f.path).constData(), &a) == 0 &&
                               ::stat(native_name(f.owner_path).constData(), &b) == 0 &&
                               a.st_dev == b.st_dev && a.st_ino == b.st_ino;
      if (still_there)
        remove_for_replacement(f.path);
      else  // when this fails, the old companion stays kept under its aside name
        static_cast<void>(rename_now(f.path, f.owner_path));
    }
  }
  // What was settled stays settled after a power cut.
  if (!files.empty()) sync_folder_of(files.front().path);
}

}  // namespace

void remove_replacement_leftovers(const QString& native_path, const QStringList& companions) {
  const QFileInfo info(native_path);
  for (const auto& [tag, files] : leftovers_beside(info.absolutePath(), info.fileName(), companions))
    settle(files);
}

}  // namespace km::platform
