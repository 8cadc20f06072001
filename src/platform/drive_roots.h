#pragma once
// The drive map as a value: where each Windows drive letter and network
// share lives on this machine, and how a drives.ini file gives it (the map
// in use and the current directory are in drive_map.h).

#include <QChar>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace km::platform {

struct drive_map {
  // Upper-case drive letter -> native folder.
  QMap<QChar, QString> drives;
  // "\\server\share" (as written in the map) -> native folder.
  QList<QPair<QString, QString>> shares;

  void set_drive(QChar letter, const QString& native_folder);
  void set_share(const QString& unc_root, const QString& native_folder);
  // The native folder of a root: "C:" (any case) or "\\server\share"
  // (matched case-insensitively); "" when the root is not mapped.
  QString native_root(const QString& root) const;
};

// Reads a drives.ini; relative native folders count from the file's folder
// and "~/" from the home folder. A missing or unreadable file gives an
// empty map.
drive_map read_drive_map_file(const QString& ini_path);

}  // namespace km::platform
