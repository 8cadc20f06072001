/*
 * Builds drive_map values and reads drives.ini into them. Lines are read one at a time: a
 * [section] header switches between drives and shares, comment lines and lines without a key
 * before "=" are skipped, and each folder value is made absolute before it is stored. native_root
 * accepts drive keys in several spellings and UNC roots written with either slash.
 */
#include "platform/drive_roots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace km::platform {

namespace {

// Turns slashes into backslashes and drops trailing ones, stopping at two characters so "\\" alone
// survives; "//srv/sh/" becomes "\\srv\sh".
QString clean_unc_root(QString unc) {
  unc.replace(QLatin1Char('/'), QLatin1Char('\\'));
  while (unc.endsWith(QLatin1Char('\\')) && unc.size() > 2) unc.chop(1);
  return unc;
}

QString absolute_folder(const QString& folder, const QString& base_dir) {
  QString f = folder.trimmed();
  // Quotes come off before "~" is expanded, so "\"~/x\"" becomes the home folder followed by "/x".
  if (f.size() >= 2 && f.startsWith(QLatin1Char('"')) && f.endsWith(QLatin1Char('"')))
    f = f.mid(1, f.size() - 2);
  if (f == QLatin1String("~") || f.startsWith(QLatin1String("~/"))) f = QDir::homePath() + f.mid(1);
  if (f.isEmpty()) return {};
  // A relative folder counts from base_dir: "C" in /etc/km/drives.ini gives /etc/km/C.
  if (QDir::isRelativePath(f)) f = base_dir + QLatin1Char('/') + f;
  return QDir::cleanPath(f);
}

// "C", "C:", "C:\" -> 'C'; otherwise a null QChar.
QChar drive_letter_of(const QString& key) {
  QString k = key.trimmed();
  if (k.endsWith(QLatin1Char('\\')) || k.endsWith(QLatin1Char('/'))) k.chop(1);
  if (k.endsWith(QLatin1Char(':'))) k.chop(1);
  // Anything left longer or shorter than one character, such as "CD" or "", is no drive.
  if (k.size() != 1) return {};
  const QChar c = k.at(0).toUpper();
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? c : QChar();
}

}  // namespace

void drive_map::set_drive(QChar letter, const QString& native_folder) {
  drives.insert(letter.toUpper(), native_folder);
}

void drive_map::set_share(const QString& unc_root, const QString& native_folder) {
  const QString root = clean_unc_root(unc_root);
  // A root already listed under any case gets its folder replaced, so each root appears once in
  // the list.
  for (auto& entry : shares) {
    if (entry.first.compare(root, Qt::CaseInsensitive) == 0) {
      entry.second = native_folder;
      return;
    }
  }
  shares.append({root, native_folder});
}

QString drive_map::native_root(const QString& root) const {
  if (root.startsWith(QLatin1String("\\\\")) || root.startsWith(QLatin1String("//"))) {
    const QString unc = clean_unc_root(root);
    for (const auto& entry : shares)
      if (entry.first.compare(unc, Qt::CaseInsensitive) == 0) return entry.second;
    return {};
  }
  // The form the path resolver gives ("C:") is looked up as it stands.
  if (root.size() == 2 && root.at(1) == QLatin1Char(':') && root.at(0) >= QLatin1Char('A') &&
      root.at(0) <= QLatin1Char('Z'))
    return drives.value(root.at(0));
  // Other spellings ("c", "C:\", "d:") go through drive_letter_of, which also upper-cases the
  // letter.
  const QChar letter = drive_letter_of(root);
  if (letter.isNull()) return {};
  return drives.value(letter);
}

drive_map read_drive_map_file(const QString& ini_path) {
  drive_map map;
  QFile file(ini_path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return map;
  const QString base_dir = QFileInfo(ini_path).absolutePath();
  QTextStream in(&file);
  QString section;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      // Section names are compared in lower case, so "[Drives]" counts as drives.
      section = line.mid(1, line.size() - 2).trimmed().toLower();
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // eq of 0 means an empty key and -1 means no "=" at all; both lines are skipped.
    if (eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
    const QString folder = absolute_folder(line.mid(eq + 1), base_dir);
    if (folder.isEmpty()) continue;
    // Keys under any other section, or before the first header, are dropped.
    if (section == QLatin1String("drives")) {
      const QChar letter = drive_letter_of(key);
      if (!letter.isNull()) map.set_drive(letter, folder);
    } else if (section == QLatin1String("shares")) {
      const QString root = clean_unc_root(key);
      // Server and share both named: "\\server\share".
      const QStringList parts = root.mid(2).split(QLatin1Char('\\'));
      if (root.startsWith(QLatin1String("\\\\")) && parts.size() == 2 && !parts[0].isEmpty() &&
          !parts[1].isEmpty())
        map.set_share(root, folder);
    }
  }
  return map;
}

}  // namespace km::platform
