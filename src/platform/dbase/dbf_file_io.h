#pragma once
// The few POSIX file operations the table engine needs, with failures
// turned into dbf_error: opening with the errno classified, positioned reads
// and writes, and the replacement of whole files (the file layer's
// replace_whole_files, platform/file_replacement.h).

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

#include "platform/dbase/dbf_error.h"
#include "platform/file_error.h"
#include "platform/file_handle.h"

namespace km::platform::dbf_io {

// A file descriptor, closed when the handle goes.
using file_handle = platform::file_handle;

// A read or write of the file `what` that failed with the system's errno:
// disk_full when the errno says that the disk or the user's quota is full
// (ENOSPC, EDQUOT), else disk_error, the text ending with the system's
// words ("Cannot write 'MARKS3.DBF': Input/output error"). Every failed
// read and write below is one of these.
[[nodiscard]] dbf_error io_error(const QString& doing, const QString& what, int error);

// The engine's kind for a failed write of the file layer: read_only for a
// refused access, disk_full for a full disk, else disk_error.
dbf_error_kind dbf_error_kind_of(const file_error& e);

// Opens an existing file for reading, or for reading and writing. Throws
// dbf_error: not_found (no such file or folder), in_use (access refused),
// read_only (readable but not writable, when writing was asked for),
// disk_error (anything else). what names the file in the reason.
[[nodiscard]] file_handle open_existing(const QString& native_path, bool for_writing, const QString& what);

[[nodiscard]] qint64 file_size(const file_handle& f, const QString& what);

// The whole file from its start. Throws disk_error.
[[nodiscard]] QByteArray read_all(const file_handle& f, const QString& what);

// Exactly n bytes at offset; a short read (the file shrank) throws
// bad_format, a failed one disk_error.
void read_at(const file_handle& f, qint64 offset, char* buffer, qint64 n, const QString& what);

// All n bytes at offset. Throws disk_error (disk full, network gone).
void write_at(const file_handle& f, qint64 offset, const char* data, qint64 n, const QString& what);

// Makes the file exactly size bytes long. Throws disk_error.
void truncate_to(const file_handle& f, qint64 size, const QString& what);

// Flushes the file's bytes to the disk. Throws disk_error.
void sync_file(const file_handle& f, const QString& what);

// Closes the file (a `close` step); throws disk_error when the system
// reports a failure, the file closed all the same.
void close_file(file_handle& f, const QString& what);

// Flushes the entries of the file's folder to the disk, so that a rename
// or a new file there outlasts a power cut. Failures are passed over.
void sync_folder_of(const QString& native_file);

// Replaces (or creates) each file with its bytes through the file layer's
// replace_whole_files (platform/file_replacement.h): temporaries written
// and flushed beside the targets, renamed over them in the order given
// (give the memo file first and its table last), their folders flushed;
// a failed rename puts the files already renamed back. Throws disk_error
// or disk_full
// (read_only when the folder cannot be written), or dbf_file_held_open (dbf_error.h) when a
// rename is refused because another program has the file open, as a file
// server refuses it while another computer has the file open, and
// everything was put back.
// When last_file is given it receives the descriptor of the last file, now
// in place, open for reading and writing and still holding the table lock
// its temporary had, so that a table held open goes on with its new file
// without opening it again (an opening that could fail after the change).
void replace_files(const std::vector<std::pair<QString, QByteArray>>& files,
                   file_handle* last_file = nullptr);

// The same for the files of a table that may be open in another program
// (the table last): replaced only when no other program has any of them
// open, as the system's write lease tells on its own disk
// (replace_whole_files with an open_target_check, file_replacement.h).
// own_table_fd is this process's descriptor of the table, on which the
// lease is taken (-1: none is open); no other open file of the table or
// its memo file may be open in this process (a duplicate of own_table_fd
// shares its open file and may). Throws dbf_error in_use ("... another program has it
// open"), everything as it was, when another program has one open; else
// as replace_files (dbf_file_held_open when a share's server refuses the
// rename). Where the system cannot tell (the lease refused for want of
// ownership, or a file system without leases), the files are replaced as
// replace_files replaces them.
void replace_table_files(const std::vector<std::pair<QString, QByteArray>>& files, int own_table_fd,
                         file_handle* last_file = nullptr);

// Settles what replacements that never finished (the program was killed
// or the machine stopped) left beside the table at dbf_path: its own and
// its memo file's and its undo journal's temporaries and asides
// (remove_replacement_leftovers, platform/file_replacement.h). Failures are
// passed over.
void remove_stale_temporaries(const QString& dbf_path);

// The file in the folder of dbf_path with the same base name and the
// extension ext (such as "dbt"): the exact spelling when present, else the
// one whose name matches case-insensitively, else the exact spelling.
QString sibling_path(const QString& dbf_path, const QString& ext);

}  // namespace km::platform::dbf_io
