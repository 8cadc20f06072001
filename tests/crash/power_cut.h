#pragma once
// A power cut, simulated on the folder a write path works in (drive C: of
// the crash test). A kill keeps what the process wrote; a power cut keeps
// only what the disk durably holds:
//   - a file's bytes as they stood at its last fsync (the bytes it had
//     before the path began when it was never synced, none for a file the
//     path made and never synced); a file is known by its inode, so a
//     rename carries the bytes synced under the old name;
//   - a folder's names (name -> inode) as they stood at its last fsync (as
//     they stood before the path began when it was never synced): a
//     rename, removal or creation not followed by a sync of its folder is
//     undone.
// In the child process that runs the path, record_durable_state notes
// these in a scratch folder outside the drive, as each fsync happens (the
// test program's own fsync, call_recorder.h: the program carries nothing
// for it). When the child has ended, power_cut_states builds from them
// the trees the drive could hold after a power cut at that moment.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace km::crash {

struct tree_entry {
  bool folder = false;
  std::string bytes;
  std::uint64_t inode = 0;
};

// A folder's contents: path relative to the folder ("DATA/x.dbf") ->
// entry, parents before their children.
using drive_tree = std::map<std::string, tree_entry>;

drive_tree read_tree(const std::string& root);
// Puts the folder's contents back as the tree gives them (new inodes).
void write_tree(const std::string& root, const drive_tree& tree);
// Equal for two trees of the same names, kinds and bytes.
std::string tree_signature(const drive_tree& tree);

// In a child process: from now on, every fsync of a file, and of a folder
// at or below root, notes what the disk then durably holds in scratch
// (made afresh).
void record_durable_state(const std::string& root, const std::string& scratch);

struct power_cut_state {
  std::string label;
  drive_tree tree;
};

// The trees a power cut could leave, given the tree before the child
// began (start, read with its inodes), what the child noted in scratch,
// and the tree the child left (now): every unsynced write and name change
// lost; all kept (a kill); names kept with the writes lost; writes kept
// with the name changes lost; and for each file with unsynced writes,
// its writes alone kept, and its writes cut half way (at a 512-byte
// sector), the others lost.
std::vector<power_cut_state> power_cut_states(const drive_tree& start, const std::string& scratch,
                                              const drive_tree& now);

}  // namespace km::crash
