#pragma once
// The drive map: where each Windows drive letter and network share of the
// program's paths lives on this machine, and the virtual current drive and
// directory against which relative and rooted paths are resolved.
//
// The map is read from drives.ini in the program's config folder:
//
//   [drives]
//   C=/home/teacher/korva/C
//   D=/mnt/school
//   [shares]
//   \\server\share=/mnt/server-share
//
// Without that file, C: is the folder "C" in the program's data location
// (created when missing). Tests set their own map with set_drive_map.

#include <QString>
#include <optional>

#include "platform/drive_roots.h"

namespace km::platform {

// The map the program starts with: drives.ini of the config folder, or C:
// as the folder "C" of the data location (created) when there is none.
drive_map default_drive_map();

// The map in use; the default map is loaded on first use.
const drive_map& active_drive_map();
void set_drive_map(const drive_map& map);

// The virtual current directory as a Windows path ("C:\" at start, "C:\" for
// a drive root, "C:\OSKAVEN\ADMIN" otherwise).
QString current_directory();
// The whole path state, for fixtures that change it and put it back.
struct path_state {
  std::optional<drive_map> map;  // empty: the default map was not loaded
  QString current_directory;
};
path_state save_path_state();
void restore_path_state(const path_state& state);

}  // namespace km::platform
