#pragma once
// POSIX byte-range locks on an open file, as the file layer and the table
// engine take them: without waiting, preferring the lock of the open file
// description (which closing another descriptor of the file in this
// process does not drop, and which meets the locks of other open files in
// this process) and falling back on the classic process lock where the
// system has no such locks. A file server turns the byte-range locks of
// its clients into such locks on its own disk.

#include <QtGlobal>

namespace km::platform {

// The byte a whole-file write keeps locked on its temporary file while the
// file exists, so that the clean-up of another writer leaves it alone. It
// lies far beyond the end of any file the program writes (the table engine
// takes the same byte as its table lock).
constexpr qint64 whole_file_lock_offset = 1'000'000'000;

// Sets (type F_WRLCK or F_RDLCK) or clears (F_UNLCK) the lock on `length`
// bytes from offset (one by default).
// ofd says whether to try the lock of the open file description first, and
// comes back false once the system has refused it. 0, or -1 with errno set
// as fcntl sets it.
int set_byte_lock(int fd, short type, qint64 offset, bool& ofd, qint64 length = 1);

// True when errno, after a refused set_byte_lock, says that another holds
// the byte locked (rather than that the file system takes no locks).
bool lock_held_elsewhere(int error);

// True when a lock of another open file or process covers any of the
// bytes from start on (length 0: to the end of every possible offset). A
// write lock is asked about, so read locks count too. False when the
// system gives no answer.
bool bytes_locked_elsewhere(int fd, qint64 start, qint64 length);

// The write lock on the byte at whole_file_lock_offset, taken on the
// descriptor and going with it: locked, held by another (process or open
// file), or refused by the file system.
enum class byte_lock_result { locked, held_by_another, refused };
byte_lock_result try_whole_file_lock(int fd);

}  // namespace km::platform
