#pragma once
// The kinds of call on the file system that the test program's own system
// calls (interposed_calls.cpp) see: the recorder (call_recorder.h) notes
// the first five, the faults (call_faults.h) count and may fail all.
namespace km::test {

enum class call_kind {
  write,          // bytes written to a file (write, pwrite, writev, fwrite, a stream flushed or
                  // closed after writing), or its length changed (ftruncate, fallocate)
  sync,           // a file's bytes flushed to the disk (fsync, fdatasync)
  folder_sync,    // a folder's entries flushed to the disk
  rename,         // a name given to a file: rename, renameat, renameat2, link, linkat (`from` to
                  // the path)
  remove,         // a file unlinked
  open_write,     // a file opened for writing (open, openat, creat, fopen), made or not
  close,          // a descriptor opened for writing closed
  lock,           // a lock asked for on a file (fcntl's record and open-file locks, flock,
                  // a lease); an unlock is no call
  make_folder,    // mkdir
  remove_folder,  // rmdir, or unlinkat of a folder
};

// "write", "sync", "folder sync", "rename", ... as a test's messages name
// the kind.
const char* call_kind_name(call_kind kind);

// Whether a call, once made, can change what a kill leaves on the disk
// (the bytes and names the next opening reads): a sync, a close, a lock
// change none of them, so a kill just after one leaves what a kill just
// before it leaves.
bool changes_what_a_kill_leaves(call_kind kind);

// Whether the sweeps fail a call of this kind as a full disk fails it
// (ENOSPC): any call but a lock, whose refusal is a sweep of its own.
bool fails_on_a_full_disk(call_kind kind);

}  // namespace km::test
