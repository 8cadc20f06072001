/*
 * Records, in a child process, what a power cut would leave on disk, and rebuilds the candidate
 * drive trees from that record in the parent. record_durable_state canonicalises the root, clears
 * the scratch folder and installs note_sync as the sync listener. On each fsync, note_sync writes
 * the file's bytes to synced/<inode>, or appends the folder's listing to scratch/folders. After
 * the child has ended, power_cut_states merges these notes with the start tree and the final tree,
 * matching files and folders by inode. read_tree, write_tree and tree_signature move trees between
 * disk and memory and compare them.
 */
#include "power_cut.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArrayView>
#include <QCryptographicHash>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "support/call_recorder.h"

namespace km::crash {

namespace {

namespace fs = std::filesystem;

// The file's bytes, read into a string of the file's length at once: the
// sweeps read the whole drive after every child process, and a string
// grown as it reads would take that memory several times over.
std::string bytes_of(const std::string& path) {
  // Opening at the end lets tellg give the size; a missing or empty file gives -1 or 0 and so an
  // empty string.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in.tellg();
  if (size <= 0) return {};
  std::string bytes(std::size_t(size), '\0');
  in.seekg(0);
  in.read(bytes.data(), size);
  // A short read trims the string to what was actually read.
  bytes.resize(std::size_t(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

void put_bytes(const std::string& path, const std::string& bytes, std::ios::openmode mode = std::ios::trunc) {
  std::ofstream out(path, std::ios::binary | mode);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Reading through this link reads the file from its start whatever the descriptor's offset, and
// readlink on it gives the path that is open.
std::string fd_link(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// --- the child: what the disk durably holds ---------------------------------

struct durable_notes {
  std::string root;     // canonical
  std::string scratch;  // holds synced/<inode> and folders
};

// An empty root means recording has not begun, and note_sync ignores syncs until it has.
durable_notes& notes() {
  static durable_notes n;
  return n;
}

// A folder's names as a listing: "D\t<folder's inode>" then
// "E\t<name>\t<inode>\t<d|f>" a name; the folder's last listing holds.
std::string listing_of(const std::string& folder, std::uint64_t inode) {
  std::string text = "D\t" + std::to_string(inode) + "\n";
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return text;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    // Entries are examined without following symlinks, and anything that is not a directory is
    // listed as a file.
    struct stat st {};
    if (name == "." || name == ".." || ::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    text += "E\t" + name + "\t" + std::to_string(st.st_ino) + "\t" + (S_ISDIR(st.st_mode) ? "d" : "f") + "\n";
  }
  ::closedir(dir);
  return text;
}

// Told of each fsync: a file's bytes, as the sync makes them durable, or a
// folder's names.
void note_sync(int fd) {
  const durable_notes& n = notes();
  struct stat st {};
  if (n.root.empty() || ::fstat(fd, &st) != 0) return;
  if (S_ISREG(st.st_mode)) {
    // Overwritten at each sync, so the file under an inode holds that file's bytes at its last
    // sync.
    put_bytes(n.scratch + "/synced/" + std::to_string(st.st_ino), bytes_of(fd_link(fd)));
  } else if (S_ISDIR(st.st_mode)) {
    char target[PATH_MAX];
    // readlink adds no terminator, so the returned length bounds the string.
    const ssize_t length = ::readlink(fd_link(fd).c_str(), target, sizeof target - 1);
    if (length <= 0) return;
    const std::string folder(target, std::size_t(length));
    // The added "/" keeps a sibling such as root2 from counting as under root.
    if (folder != n.root && !folder.starts_with(n.root + "/")) return;
    put_bytes(n.scratch + "/folders", listing_of(folder, st.st_ino), std::ios::app);
  }
}

// --- the parent: the trees a power cut leaves --------------------------------

struct name_entry {
  std::string name;
  std::uint64_t inode = 0;
  bool folder = false;
};
// A folder's names by the folder's inode: a folder renamed keeps them.
using folder_names = std::map<std::uint64_t, std::vector<name_entry>>;

std::string parent_of(const std::string& relative) {
  const std::size_t slash = relative.find_last_of('/');
  return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

std::string name_in(const std::string& relative) { return relative.substr(relative.find_last_of('/') + 1); }

// Groups each entry under its parent folder's inode; every parent must be in the tree, or at()
// throws.
folder_names names_of_tree(const drive_tree& tree) {
  folder_names names;
  for (const auto& [relative, e] : tree)
    if (!relative.empty())
      names[tree.at(parent_of(relative)).inode].push_back({name_in(relative), e.inode, e.folder});
  return names;
}

folder_names synced_names(const std::string& scratch) {
  folder_names names;
  std::istringstream in(bytes_of(scratch + "/folders"));
  std::vector<name_entry>* listing = nullptr;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> parts;
    std::istringstream fields(line);
    for (std::string part; std::getline(fields, part, '\t');) parts.push_back(part);
    if (line.starts_with("D\t")) {
      // A "D" line clears any earlier listing of that inode, so a folder's last synced listing
      // replaces its earlier ones.
      listing = &names[std::stoull(line.substr(2))];
      listing->clear();
    } else if (listing != nullptr && parts.size() == 4) {
      listing->push_back({parts[1], std::stoull(parts[2]), parts[3] == "d"});
    }
  }
  return names;
}

std::map<std::uint64_t, std::string> bytes_by_inode(const drive_tree& tree) {
  std::map<std::uint64_t, std::string> bytes;
  for (const auto& [relative, e] : tree)
    if (!e.folder) bytes[e.inode] = e.bytes;
  return bytes;
}

using bytes_of_inode = std::function<std::string(std::uint64_t)>;

// The tree of the given names from the root folder (its inode), each
// file's bytes by its inode.
drive_tree tree_of_names(const folder_names& names, std::uint64_t root, const bytes_of_inode& bytes) {
  drive_tree tree{{std::string(), {true, {}, root}}};
  const std::function<void(const std::string&, std::uint64_t)> add = [&](const std::string& folder,
                                                                         std::uint64_t inode) {
    const auto listing = names.find(inode);
    // A folder with no listing gets no entries.
    if (listing == names.end()) return;
    for (const name_entry& n : listing->second) {
      const std::string relative = folder.empty() ? n.name : folder + "/" + n.name;
      tree[relative] = {n.folder, n.folder ? std::string() : bytes(n.inode), n.inode};
      if (n.folder) add(relative, n.inode);
    }
  };
  add({}, root);
  return tree;
}

// The bytes of a file cut half way through its unsynced writes, at a
// sector (a disk writes a sector whole or not at all): the written bytes
// up to the cut, the durable ones after it. Empty when no sector boundary
// lies within the writes.
std::string cut_half_way(const std::string& durable, const std::string& written) {
  const auto differ = std::mismatch(durable.begin(), durable.end(), written.begin(), written.end());
  const std::size_t same = std::size_t(differ.second - written.begin());
  // Example: 100 durable bytes, 2000 written, first difference at byte 100: (100 + 950) / 512 *
  // 512 = 1024, so bytes 0 to 1023 are new and the rest come from the durable bytes. With 600
  // written bytes differing from byte 0, the cut is 0 and the result is empty.
  const std::size_t cut = (same + (written.size() - same) / 2) / 512 * 512;
  if (cut <= same || cut >= written.size()) return {};
  return written.substr(0, cut) + (durable.size() > cut ? durable.substr(cut) : std::string());
}

}  // namespace

drive_tree read_tree(const std::string& root) {
  struct stat top {};
  ::lstat(root.c_str(), &top);
  // The root's inode keys its names in names_of_tree, so it must be read even though the root has
  // no relative path.
  drive_tree tree{{std::string(), {true, {}, std::uint64_t(top.st_ino)}}};
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    struct stat st {};
    if (::lstat(e.path().c_str(), &st) != 0) continue;
    const bool folder = S_ISDIR(st.st_mode);
    tree[fs::relative(e.path(), root).string()] = {folder, folder ? std::string() : bytes_of(e.path()),
                                                   std::uint64_t(st.st_ino)};
  }
  return tree;
}

void write_tree(const std::string& root, const drive_tree& tree) {
  // Everything is rebuilt from nothing, so inodes change; this is why power_cut_test reads the
  // tree back after writing it.
  fs::remove_all(root);
  fs::create_directories(root);
  for (const auto& [relative, e] : tree) {
    if (relative.empty()) continue;
    const fs::path path = fs::path(root) / relative;
    if (e.folder)
      fs::create_directories(path);
    else
      put_bytes(path, e.bytes);
  }
}

std::string tree_signature(const drive_tree& tree) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (const auto& [relative, e] : tree) {
    // Inodes are left out so a tree matches its rewritten copy; the size before the bytes keeps
    // one entry's end from reading as the next entry's start.
    const std::string head = relative + (e.folder ? '/' : '\t') + std::to_string(e.bytes.size()) + '\n';
    hash.addData(QByteArrayView(head.data(), qsizetype(head.size())));
    hash.addData(QByteArrayView(e.bytes.data(), qsizetype(e.bytes.size())));
  }
  return hash.result().toHex().toStdString();
}

void record_durable_state(const std::string& root, const std::string& scratch) {
  char resolved[PATH_MAX];
  // Canonical, because note_sync compares it with paths from readlink, which are resolved.
  notes() = {::realpath(root.c_str(), resolved) != nullptr ? std::string(resolved) : root, scratch};
  fs::remove_all(scratch);
  fs::create_directories(scratch + "/synced");
  set_sync_listener(note_sync);
}

std::vector<power_cut_state> power_cut_states(const drive_tree& start, const std::string& scratch,
                                              const drive_tree& now) {
  std::map<std::uint64_t, std::string> synced;
  for (const fs::directory_entry& e : fs::directory_iterator(scratch + "/synced"))
    synced[std::stoull(e.path().filename().string())] = bytes_of(e.path());
  const std::map<std::uint64_t, std::string> at_start = bytes_by_inode(start);
  const std::map<std::uint64_t, std::string> written = bytes_by_inode(now);
  // Bytes at the last sync, else the bytes at the start, else none for a file made by the path and
  // never synced.
  const bytes_of_inode durable = [&](std::uint64_t inode) {
    if (const auto s = synced.find(inode); s != synced.end()) return s->second;
    const auto a = at_start.find(inode);
    return a != at_start.end() ? a->second : std::string();
  };
  // The current bytes, else the durable ones for a file no longer in the final tree.
  const bytes_of_inode as_written = [&](std::uint64_t inode) {
    const auto w = written.find(inode);
    return w != written.end() ? w->second : durable(inode);
  };
  folder_names durable_names = names_of_tree(start);
  // A synced listing replaces the start listing of the same folder inode.
  for (auto& [folder, listing] : synced_names(scratch)) durable_names[folder] = listing;
  const folder_names names_now = names_of_tree(now);
  const std::uint64_t root = start.at({}).inode;

  // power_cut_test takes states 0 and 1 as the worst cut and the kill, to start its opening runs
  // from, so this order must stay.
  std::vector<power_cut_state> states{
      {"every unsynced write and name change lost", tree_of_names(durable_names, root, durable)},
      {"all kept, as a kill leaves it", now},
      {"the names kept, the unsynced writes lost", tree_of_names(names_now, root, durable)},
      {"the writes kept, the unsynced name changes lost", tree_of_names(durable_names, root, as_written)},
  };
  // A copy, since push_back below may reallocate states and leave a reference dangling.
  const drive_tree lost = states.front().tree;
  for (const auto& [relative, e] : lost) {
    const auto w = written.find(e.inode);
    // Only files whose final bytes differ from their durable bytes get the single-file states.
    if (e.folder || w == written.end() || w->second == e.bytes) continue;
    drive_tree kept_alone = lost;
    kept_alone[relative].bytes = w->second;
    states.push_back({"only the writes of " + relative + " kept", kept_alone});
    const std::string cut = cut_half_way(e.bytes, w->second);
    // No sector boundary lies strictly inside the changed bytes, so there is no half-way state.
    if (cut.empty()) continue;
    drive_tree cut_alone = lost;
    cut_alone[relative].bytes = cut;
    states.push_back({"the writes of " + relative + " cut half way, the others lost", cut_alone});
  }
  return states;
}

}  // namespace km::crash
