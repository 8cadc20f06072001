/*
 * Builds the pick lists for the code columns of the capture windows and finds the names of the
 * tables and files they come from. Effort keys come from an open recordset, and formative
 * descriptions from a text file read one record at a time. Each list keeps the bare codes and the
 * shown entries in matching order, and listed_code maps a typed code back to the list's own
 * spelling.
 */
#include "marks/code_lists.h"

#include "common/file_number_pool.h"
#include "common/language_text.h"
#include "common/text_routines.h"
#include "platform/cp1252_case.h"
#include "platform/crlf.h"
#include "platform/dbase/recordset.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/numbered_files.h"
#include "platform/value.h"

namespace km {

namespace {

constexpr int effort_code_field = 0;
constexpr int effort_description_field = 4;

// The first values of every record of the file, joined; reading stops
// at the end of the file, also after a record's first value.
QString joined_first_values(const QString& win_path) {
  QString text;
  std::int16_t number = get_free_file_number(1);
  try {
    platform::open_file(number, win_path, platform::open_mode::input);
    while (!platform::eof(number)) {
      text += platform::input_text(number);
      // Stopping here means the second value is never asked for when the file ends straight after
      // a first value.
      if (platform::eof(number)) break;
      platform::input_field(number);  // the second value is not used
    }
  } catch (const platform::file_error&) {
    // what was read before the failure stands
  }
  // Runs after a caught read failure as well, so the number is closed whether or not reading
  // finished.
  close_file(number);
  return text;
}

}  // namespace

QString effort_key_table_name(const QString& subject_number) {
  // A subject number of " 12 " gives "L12_P_S".
  return QStringLiteral("L") + trim_blanks(subject_number) + QStringLiteral("_P_S");
}

QString formative_file_name(const QString& subject_number, const QString& subject_class) {
  QString extension = subject_class;
  extension.remove(u'/');
  extension.remove(u'-');
  // The slash and the hyphen are dropped from the class before it is used as the extension, so
  // subject "7" with class "10/A-1" gives "L7_f_e.10A1".
  return QStringLiteral("L") + trim_blanks(subject_number) + QStringLiteral("_f_e.") + trim_blanks(extension);
}

code_list effort_key_list(const platform::recordset& table) {
  code_list list;
  // An empty table gives an empty list, without even the NONE entry.
  if (table.record_count() == 0) return list;
  // The description is shown only when the table has a fifth field; otherwise the entry is the
  // code alone.
  const bool described = table.field_count() > effort_description_field;
  for (qint64 p = 0; p < table.record_count(); ++p) {
    const QString code = clean_field_value(table.value_at(p, effort_code_field));
    if (trim_blanks(code).isEmpty()) continue;
    list.codes << code;
    list.entries << (described ? code + QStringLiteral(" ") +
                                     clean_field_value(table.value_at(p, effort_description_field))
                               : code);
  }
  // A single blank code always closes a non-empty list, so that clearing a code matches an entry.
  list.codes << QStringLiteral(" ");
  list.entries << in_language(u"   GEEN", u"   NONE");
  return list;
}

code_list formative_list(const QString& win_path) {
  code_list list;
  if (!platform::file_exists(win_path)) return list;
  QString text = joined_first_values(win_path);
  // Pieces are split at each CRLF and numbered in order with two-digit codes. For example,
  // "A<CRLF>B" gives 01 A and 02 B, and a trailing CRLF adds nothing. A blank last piece without a
  // CRLF is dropped.
  for (int k = 1; !text.isEmpty(); ++k) {
    const qsizetype end = text.indexOf(platform::crlf);
    QString description;
    if (end < 0) {
      if (trim_blanks(text).isEmpty()) break;
      description = text;
      text.clear();
    } else {
      description = text.left(end);
      text.remove(0, end + platform::crlf.size());
    }
    const QString code = right_justify(platform::Value(QString::number(k)), 2, QStringLiteral("0"));
    list.codes << code;
    list.entries << code + QStringLiteral(" ") + description;
  }
  return list;
}

std::optional<QString> listed_code(const code_list& list, const QString& typed) {
  // The comparison ignores case and surrounding blanks on both sides, so " ab" matches the listed
  // "AB " and returns "AB ".
  const QString wanted = platform::lower_text(trim_blanks(typed));
  for (const QString& code : list.codes)
    if (platform::lower_text(trim_blanks(code)) == wanted) return code;
  return std::nullopt;
}

}  // namespace km
