#pragma once
// The one way the program replaces a file whole: the new bytes are written
// to a temporary file in the target's own folder, flushed to the disk,
// renamed over the target, and the folder's entries flushed, so that a
// kill, a full disk or a power cut leaves the old file or the new one,
// never a part. Files are named by their native paths.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "platform/file_error.h"
#include "platform/file_handle.h"

namespace km::platform {

// A replacement that failed. which(): file_already_open when a rename was
// refused because another program (on a share: another computer) has the
// file open, and everything was put back; permission_denied when the
// folder cannot be written; disk_full when the disk is full; other for
// anything else (an old file that could not be put back included).
// reason() says what failed in English, naming the file and the system's
// words ("Cannot replace '/data/MARKS3.DBF': Input/output error").
class replace_error : public file_error {
 public:
  replace_error(kind k, const QString& native_path, const QString& reason)
      : file_error(k, native_path, reason), reason_(reason) {}
  const QString& reason() const { return reason_; }
  // The kind a file step that copies or writes a file whole reports: a
  // rename refused because the file is open elsewhere is a refused
  // access; a full disk, a refused access and any other failure keep
  // their kinds, so that an input or output error is never told as a
  // full disk.
  kind step_kind() const { return which() == kind::file_already_open ? kind::permission_denied : which(); }

 private:
  QString reason_;
};

// A replacement refused before any rename because another program has a
// target open, as the system's write lease told (write_lease.h): every
// file as it was. Its kind is file_already_open.
class replace_target_open : public replace_error {
 public:
  explicit replace_target_open(const QString& native_path);
};

// A replacement that must not replace a file another program has open
// (the files of a table, which the suite's other programs keep open and
// write through the handle they hold). own_last_fd is this process's own
// descriptor of the last target, open when the replacement starts (-1:
// none); the process must hold no other descriptor of any target, as the
// system counts those as open elsewhere too.
struct open_target_check {
  int own_last_fd = -1;
};

// Opens the file at a native path with the open flags given, as the file
// layer opens the files it writes: a file made gets read and write for
// everyone the umask lets through. The descriptor, or -1 with errno set.
int open_native_file(const QString& path, int flags);

// Makes a new file at a native path (none may be there: EEXIST) and opens
// it for reading and writing, as open_native_file does. The descriptor, or
// -1 with errno set.
int create_native_file(const QString& path);

// Replaces (or creates) each file with its bytes: every file is first
// written and flushed to a temporary file in its own folder
// ("<name>.<8 hex digits>.tmp", one tag for the files of one replacement),
// then the temporaries are renamed over the targets in the order given,
// and their folders flushed.
// Every target but the last is kept aside ("<name>.<tag>.old") until the
// last is in place: when a rename fails, the files already renamed get
// their old bytes back, so the files stay a set of one generation (give
// the last the file that names the others, such as a table after its memo
// file). An existing file's permissions are kept. Throws replace_error.
// When last_file is given it receives the descriptor of the last file, now
// in place, open for reading and writing and still holding the lock its
// temporary had (whole_file_lock_offset, byte_locks.h).
// With a check, a write lease is taken on every existing target just
// before the renames (on own_last_fd for the last, on a descriptor opened
// for it for the others) and given back right after them: a target open
// anywhere else refuses the replacement with replace_target_open before
// anything is renamed (an opening that comes while the leases are held
// waits for them). A target the system cannot tell about (the lease refused for want of
// ownership, or a file system without leases) is replaced as without a
// check; a server that then refuses the rename because another computer
// has the file open gives file_already_open as without one.
void replace_whole_files(const std::vector<std::pair<QString, QByteArray>>& files,
                         file_handle* last_file = nullptr, const open_target_check* check = nullptr);

// One file: what killed replacements of it left beside it settled first
// (remove_replacement_leftovers), then replace_whole_files({{native_path, bytes}}).
void replace_whole_file(const QString& native_path, const QByteArray& bytes);

// Removes the file at a native path: true when it is gone by this call.
[[nodiscard]] bool remove_native_file(const QString& path);

// Makes an empty temporary file beside native_target, named as
// replace_whole_files names its temporaries, and returns it locked for as
// long as the handle lives, so that remove_replacement_leftovers leaves it
// alone while another writer (a library that writes by name) fills it.
// Throws replace_error.
[[nodiscard]] file_handle create_temporary_beside(const QString& native_target, QString& temp_path);

// create_temporary_beside with the bytes written into the temporary (in
// this process's own writes, which put_temporary_in_place counts as its
// write step). With owner_only, the temporary is made readable by its
// owner alone before anything is written (a file that is read where it is
// and never put in place, in a folder other users see). The temporary
// goes when the writing fails. Throws replace_error.
[[nodiscard]] file_handle write_temporary_beside(const QString& native_target, const QByteArray& bytes,
                                                 QString& temp_path, bool owner_only = false);

// Puts a temporary of create_temporary_beside, filled, in its target's
// place (what filled it counts as one `write` step, named by the target):
// flushes it, renames it over the target (a `rename` step) and
// flushes the folder, the target's permissions kept. The temporary goes
// when this fails. Throws replace_error.
void put_temporary_in_place(file_handle& temporary, const QString& temp_path, const QString& native_target);

// Settles what replacements that never finished (the program was killed
// or the machine stopped) left beside native_path and beside the
// companions, files of the same folder replaced with it (the memo file of
// a table), by their names: temporaries and asides. Only leftovers no
// process holds locked are touched: a companion kept aside is put back
// when the file itself was never replaced (so the old file keeps its old
// companion), else removed; temporaries are removed. Failures are passed
// over.
void remove_replacement_leftovers(const QString& native_path, const QStringList& companions = {});

}  // namespace km::platform
