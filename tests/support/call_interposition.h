#pragma once
// What the interposed system calls (interposed_calls.cpp) ask of the faults
// (call_faults.cpp) and tell the recorder (call_recorder.cpp): each answer
// of a fault is 0 to let the call go to the system, or the errno to fail
// it with. Nothing here throws.
#include "support/call_kind.h"

namespace km::test::interposition {

// Whether any call_faults lives (the calls are not looked at otherwise).
bool faults_live();

// A call on an open descriptor: write, sync (a folder's is a folder sync),
// close, lock.
int fault_fd_call(call_kind kind, int fd);
// A lock asked for through fcntl on `length` bytes from `start` (0: to the
// end of the file).
int fault_lock(int fd, long long start, long long length);
// An open of a name with these flags (an open_write when it may write),
// or an fopen of it with a mode that writes (writing true).
int fault_open(int dirfd, const char* name, int flags);
// A call on a name: remove, make_folder, remove_folder.
int fault_named_call(call_kind kind, int dirfd, const char* name);
// A rename or link; from_name null for a link of the descriptor from_dir
// itself (linkat with AT_EMPTY_PATH).
int fault_rename(int from_dir, const char* from_name, int to_dir, const char* to_name);

// The descriptor's path is known from its opening on; a descriptor closed
// or made anew (dup) is forgotten.
void opened(int fd, int dirfd, const char* name, int flags);
void forgotten(int fd);
// A lease taken (or let go) on the descriptor.
void leased(int fd, bool taken);
// Whether the descriptor was opened for writing (its close is a call).
bool opened_for_writing(int fd);

}  // namespace km::test::interposition

namespace km::crash::recorder {

// The recorder's side of each call: the system call made (rename, unlink)
// or its result passed on, and the call noted when a recording runs.
long renamed(int from_dir, const char* from, int to_dir, const char* to, unsigned flags);
long unlinked(int dir, const char* name, int flags);
int synced(int result, int fd);
void written(int fd);

}  // namespace km::crash::recorder
