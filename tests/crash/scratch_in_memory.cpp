// The crash test's scratch folders lie in memory (/dev/shm) where it can be
// had, unless TMPDIR names a folder: its kills, failing writes and order
// checks need no real durability (a killed process leaves what it wrote to
// the system, and a power cut is judged on the order of the recorded calls,
// call_recorder.h), while on a disk each of its many thousands of syncs
// waits for the disk. Set before main, so that every temporary folder of
// the program (the drives, the safe services' folder) and of its child
// processes goes there.
#include <unistd.h>

#include <cstdlib>

namespace {

const bool scratch_folders_in_memory = [] {
  const char* const memory = "/dev/shm";
  if (std::getenv("TMPDIR") == nullptr && ::access(memory, W_OK | X_OK) == 0) ::setenv("TMPDIR", memory, 0);
  return true;
}();

}  // namespace
