/*
 * Keeps older versions of files beside new ones. Before a copy takes a name, the file already
 * there is renamed with the lowest free "_n". Callers copy or move single files or groups into the
 * folder's "save" subfolder or another copies folder. Copies are checked against their source, and
 * a copy already holding the same bytes counts as done.
 */
#include "common/save_folder.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include "common/folder_path.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/win_path.h"

namespace km {

namespace {

// Once every number up to this one is taken, keep_earlier_copies throws file_already_exists.
constexpr int most_earlier_copies = 9999;

// "sb_random.txt", 2 -> "sb_random_2.txt"; a name without extension gets
// the number at its end.
QString numbered_name(const QString& file_name, int n) {
  const qsizetype dot = file_name.lastIndexOf(u'.');
  const QString suffix = QStringLiteral("_") + QString::number(n);
  // A leading dot counts as no extension: ".cfg", 3 gives ".cfg_3".
  if (dot <= 0) return file_name + suffix;
  return file_name.left(dot) + suffix + file_name.mid(dot);
}

// The whole content of a file; a file that cannot be read is an error.
QByteArray file_bytes(const QString& win_path) {
  QFile file(platform::to_native_path(win_path));
  // Any failure to open is thrown as permission_denied, carrying Qt's own reason.
  if (!file.open(QIODevice::ReadOnly))
    throw platform::file_error(platform::file_error::kind::permission_denied, win_path, file.errorString());
  return file.readAll();
}

// True when folder\name has a copy with the same bytes in copies_folder.
bool copied_already(const QString& folder, const QString& name, const QString& copies_folder) {
  const QString copy = file_in_folder(copies_folder, name);
  // Both files are read only when the copy exists.
  return platform::file_exists(copy) && file_bytes(copy) == file_bytes(file_in_folder(folder, name));
}

}  // namespace

QString save_folder_of(const QString& folder) { return file_in_folder(folder, QStringLiteral("save")); }

void keep_earlier_copies(const QString& folder, const QStringList& file_names) {
  using platform::file_error;
  QStringList present;
  for (const QString& name : file_names) {
    if (platform::file_exists(file_in_folder(folder, name))) present << name;
  }
  if (present.isEmpty()) return;
  // The number must be free for every given name, present or not, so a group shares one number: if
  // a_1.dbf exists, then a.dbf and a.dbt become a_2.dbf and a_2.dbt.
  for (int n = 1; n <= most_earlier_copies; ++n) {
    bool free = true;
    for (const QString& name : file_names) {
      if (platform::file_exists(file_in_folder(folder, numbered_name(name, n)))) free = false;
    }
    if (!free) continue;
    for (const QString& name : present) {
      platform::move_file(file_in_folder(folder, name), file_in_folder(folder, numbered_name(name, n)));
    }
    return;
  }
  // The error names the first present file.
  throw file_error(file_error::kind::file_already_exists, file_in_folder(folder, present.first()),
                   QStringLiteral("no free name for the earlier copy"));
}

void copy_into_save_folder(const QString& folder, const QString& file_name) {
  using platform::file_error;
  const QString source = file_in_folder(folder, file_name);
  const QString save = save_folder_of(folder);
  if (!platform::folder_exists(save)) platform::create_folder(save);
  // Any earlier copy is renamed first, so the new copy finds its name free.
  keep_earlier_copies(save, {file_name});
  const QString copy = file_in_folder(save, file_name);
  platform::copy_file(source, copy, false);
  // Only the lengths are compared here, while the group copy compares bytes.
  if (platform::file_length(copy) != platform::file_length(source)) {
    throw file_error(file_error::kind::other, copy, QStringLiteral("the copy is not complete"));
  }
}

void remove_save_copies(const QString& folder, const QStringList& file_names) {
  for (const QString& name : file_names) {
    try {
      // A failed delete does not stop the remaining names.
      platform::delete_file(file_in_folder(save_folder_of(folder), name), true);
    } catch (const platform::file_error&) {
      // Passed over: the copy stays beside the file it was made of.
    }
  }
}

void copy_group_into_save_folder(const QString& folder, const QStringList& file_names) {
  using platform::file_error;
  // Each name as the folder spells it, for those that are there.
  QStringList present;
  for (const QString& name : file_names) {
    const QString file = file_in_folder(folder, name);
    if (!platform::file_exists(file)) continue;
    const QString native = platform::to_native_path(file);
    // The copy takes the name as the folder spells it; if there is no native path, the given name
    // is used.
    present << (native.isEmpty() ? name : QFileInfo(native).fileName());
  }
  if (present.isEmpty()) return;
  const QString save = save_folder_of(folder);
  if (!platform::folder_exists(save)) platform::create_folder(save);
  // A copy there already with the same bytes (a move that was stopped
  // before its sources went) is the copy: it is neither kept aside again
  // nor copied again.
  QStringList to_copy;
  for (const QString& name : present)
    if (!copied_already(folder, name, save)) to_copy << name;
  // Files already copied are neither renamed nor copied again.
  keep_earlier_copies(save, to_copy);
  for (const QString& name : to_copy) {
    const QString source = file_in_folder(folder, name);
    const QString copy = file_in_folder(save, name);
    platform::copy_file(source, copy, false);
    if (file_bytes(copy) != file_bytes(source))
      throw file_error(file_error::kind::other, copy, QStringLiteral("the copy differs from its source"));
  }
}

void copy_group_into_folder(const QString& folder, const QStringList& file_names,
                            const QString& copies_folder) {
  QStringList aside, to_copy;
  for (const QString& name : file_names) {
    const bool present = platform::file_exists(file_in_folder(folder, name));
    if (present && copied_already(folder, name, copies_folder)) continue;
    // Names missing from the folder are still set aside, so an old copy of a missing file gets a
    // number like the rest of the group.
    aside << name;
    if (present) to_copy << name;
  }
  // With nothing to copy, nothing in the copies folder is renamed.
  if (to_copy.isEmpty()) return;
  keep_earlier_copies(copies_folder, aside);
  for (const QString& name : to_copy)
    platform::copy_file(file_in_folder(folder, name), file_in_folder(copies_folder, name), false);
}

void move_group_into_save_folder(const QString& folder, const QStringList& file_names) {
  copy_group_into_save_folder(folder, file_names);
  // Sources are deleted only after the group copy returns, because a failed copy throws first.
  for (const QString& name : file_names) {
    const QString file = file_in_folder(folder, name);
    if (platform::file_exists(file)) platform::delete_file(file, true);
  }
}

void move_into_save_folder(const QString& folder, const QString& file_name) {
  move_group_into_save_folder(folder, {file_name});
}

void remove_keeping_copy(const QString& folder, const QString& file_name) {
  const QString file = file_in_folder(folder, file_name);
  if (!platform::file_exists(file)) return;
  // An empty file is deleted without any copy being kept.
  if (platform::file_length(file) == 0) {
    platform::delete_file(file, true);
    return;
  }
  move_into_save_folder(folder, file_name);
}

}  // namespace km
