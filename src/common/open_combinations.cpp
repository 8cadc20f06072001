/*
 * Records which subject windows are open, as keys in one list shared by the whole program.
 * Register and unregister add and remove keys, and is_open tests for them. Each key joins the
 * kind, the normalised data folder and a number.
 */
#include "common/open_combinations.h"

#include <QStringList>

#include "common/language_text.h"
#include "platform/name_case.h"
#include "platform/program_state.h"
#include "platform/win_path.h"

namespace km {

namespace {

QStringList& open_entries() {
  static QStringList entries;
  return entries;
}

// The list starts empty when the program starts.
const platform::start_step nothing_open_at_start{[] { open_entries().clear(); }};

QString entry_key(open_kind kind, const QString& data_folder, int n) {
  // The folder is joined with an empty name, made full and case-folded, so spellings that map to
  // one path give the same key.
  return QString::number(int(kind)) + QStringLiteral("|") +
         platform::fold_name_case(platform::full_win_path(platform::join_win_path(data_folder, QString()))) +
         QStringLiteral("|") + QString::number(n);
}

}  // namespace

void register_open(open_kind kind, const QString& data_folder, int n) {
  // A repeated registration adds a second key, and removeOne drops only one key per call.
  open_entries().append(entry_key(kind, data_folder, n));
}

void unregister_open(open_kind kind, const QString& data_folder, int n) {
  open_entries().removeOne(entry_key(kind, data_folder, n));
}

bool is_open(open_kind kind, const QString& data_folder, int n) {
  return open_entries().contains(entry_key(kind, data_folder, n));
}

QString combination_open_message() {
  return in_language(u"HIERDIE VAK IS REEDS OOP IN 'N ANDER VENSTER ... SLUIT DIT EERS !",
                     u"THIS SUBJECT IS ALREADY OPEN IN ANOTHER WINDOW ... CLOSE IT FIRST !");
}

}  // namespace km
