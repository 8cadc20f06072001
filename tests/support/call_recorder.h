#pragma once
// What a write path asked of the file system, as the system calls show it:
// the test program puts its own write, truncate, fsync, rename and unlink
// in front of the C library's (interposed_calls.cpp; the program's
// libraries, Qt included, call them), and while a recording runs notes
// each one on a file below the recorded folder, named by the file's
// canonical path. A sync left out of the program is then seen all the
// same. Outside a recording the calls go straight to the system.
#include <string>
#include <vector>

#include "support/call_kind.h"

namespace km::crash {

// A recording holds the first five kinds: write (a stream's at its close),
// sync, folder_sync, rename (`from` to `path`; a link is not noted) and
// remove.
using test::call_kind;

struct file_call {
  call_kind kind;
  std::string path;
  std::string from;  // the source of a rename
  // The file itself ("device:inode"; "" for a folder sync), so that a file
  // written without a name (O_TMPFILE) and then linked and renamed into
  // place is still known as the file written; a removal gives "" when the
  // file keeps another name.
  std::string file;

  bool operator==(const file_call&) const = default;
};

// Starts noting the calls on files below the folder (its canonical path is
// taken here); what an earlier recording noted is dropped.
void start_recording(const std::string& folder);
// Stops the recording and gives its calls in order.
std::vector<file_call> stop_recording();

// A function told of every fsync or fdatasync that succeeded (recording or
// not), with the descriptor it flushed, while it is set; nullptr for none.
// The power-cut mode (power_cut.h) learns from it what the disk holds.
using sync_listener = void (*)(int fd);
void set_sync_listener(sync_listener listener);

// The calls as lines of text, and back, to pass them out of a child process.
std::string calls_to_text(const std::vector<file_call>& calls);
std::vector<file_call> calls_from_text(const std::string& text);

}  // namespace km::crash
