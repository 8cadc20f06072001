/*
 * Keeps the drive map and the virtual current directory in the shared services() state. The map is
 * built on first use: drives.ini from the config folder when it maps at least one drive or share,
 * otherwise C: as a "C" folder under the data location. Saving and restoring copy both values,
 * including a map never loaded.
 */
#include "platform/drive_map.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/file_system.h"
#include "platform/services.h"

namespace km::platform {

drive_map default_drive_map() {
  const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  if (!config.isEmpty()) {
    const QString ini = config + QStringLiteral("/drives.ini");
    if (QFileInfo::exists(ini)) {
      drive_map map = read_drive_map_file(ini);
      if (!map.drives.isEmpty() || !map.shares.isEmpty()) return map;
    }
  }
  drive_map map;
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (!data.isEmpty()) {
    const QString c_folder = QDir::cleanPath(data + QStringLiteral("/C"));
    // A failure to create the folder is ignored; C: is mapped to it regardless.
    static_cast<void>(ensure_native_folder(c_folder));
    map.set_drive(QLatin1Char('C'), c_folder);
  }
  return map;
}

const drive_map& active_drive_map() {
  std::optional<drive_map>& map = services().drives;
  if (!map) map = default_drive_map();
  return *map;
}

void set_drive_map(const drive_map& map) { services().drives = map; }

QString current_directory() { return services().current_directory; }

path_state save_path_state() { return {services().drives, services().current_directory}; }

void restore_path_state(const path_state& state) {
  services().drives = state.map;
  services().current_directory = state.current_directory;
}

}  // namespace km::platform
