#pragma once
// What the fuzz targets share: a temporary drive C: for the readers that
// take Windows paths, and the input written to a file there.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/drive_map.h"
#include "platform/win_path.h"

namespace km::fuzz {

// The native folder of drive C:, made on first use and kept for the run.
inline const QString& drive_c() {
  static QTemporaryDir dir;
  static const QString folder = [] {
    if (!dir.isValid()) std::abort();
    platform::drive_map map;
    map.set_drive(QLatin1Char('C'), dir.path());
    platform::set_drive_map(map);
    platform::set_current_directory(QStringLiteral("C:\\"));
    return dir.path();
  }();
  return folder;
}

// A folder of drive C: made afresh, empty; its native path.
inline QString fresh_folder(const QString& name) {
  const QString folder = drive_c() + QLatin1Char('/') + name;
  QDir(folder).removeRecursively();
  if (!QDir().mkpath(folder)) std::abort();
  return folder;
}

// Writes bytes to a file of drive C: (name as it is on disk) and returns its
// native path.
inline QString write_file(const QString& name, const char* data, std::size_t size) {
  const QString path = drive_c() + QLatin1Char('/') + name;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(data, qint64(size)) != qint64(size))
    std::abort();
  return path;
}

// Every file below the folder (native), by its path relative to it.
inline std::map<QString, QByteArray> files_below(const QString& folder) {
  std::map<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) std::abort();
    files[QDir(folder).relativeFilePath(path)] = f.readAll();
  }
  return files;
}

inline QString write_input(const QString& name, const std::uint8_t* data, std::size_t size) {
  return write_file(name, reinterpret_cast<const char*>(data), size);
}

// A field of a table written by dbf_bytes.
struct dbf_field {
  QByteArray name;
  char type;
  int width;
};

// A dBase III table of the fields and records given, byte by byte (dated
// 2024-01-01); the records whose index is in `deleted` carry the deletion
// flag.
inline QByteArray dbf_bytes(const std::vector<dbf_field>& fields,
                            const std::vector<std::vector<QByteArray>>& records,
                            const std::vector<std::size_t>& deleted = {}) {
  const auto put16 = [](QByteArray& b, int at, int v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
  };
  const int header = 32 + 32 * int(fields.size()) + 1;
  int length = 1;
  for (const dbf_field& f : fields) length += f.width;
  QByteArray b(header, '\0');
  b[0] = 0x03;
  b[1] = 124;
  b[2] = 1;
  b[3] = 1;
  b[4] = char(records.size());
  put16(b, 8, header);
  put16(b, 10, length);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const int at = 32 + 32 * int(i);
    b.replace(at, int(fields[i].name.size()), fields[i].name);
    b[at + 11] = fields[i].type;
    b[at + 16] = char(fields[i].width);
  }
  b[header - 1] = 0x0D;
  for (std::size_t r = 0; r < records.size(); ++r) {
    const std::vector<QByteArray>& values = records[r];
    b += std::find(deleted.begin(), deleted.end(), r) != deleted.end() ? '*' : ' ';
    for (std::size_t i = 0; i < fields.size(); ++i) {
      QByteArray v = i < values.size() ? values[i] : QByteArray();
      v = v.left(fields[i].width);
      if (fields[i].type == 'N')
        b += QByteArray(fields[i].width - v.size(), ' ') + v;
      else
        b += v + QByteArray(fields[i].width - v.size(), ' ');
    }
  }
  return b + char(0x1A);
}

}  // namespace km::fuzz
