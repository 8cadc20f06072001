/*
 * Turns failures of table and file steps into the messages the teacher sees, in Afrikaans when
 * g_language is set and in English otherwise. write_step_failure_message sorts a platform_error by
 * its type. A file_error names the file by its Windows path. A dbf_error goes to
 * table_failure_message, which picks the corrupt, read-only, in-use, held-open or not-written text
 * by its kind. Any other error gives its own text. The recordset overload first splits the table's
 * Windows path into folder and file.
 */
#include "common/table_messages.h"

#include "common/file_error_reason.h"
#include "common/language_text.h"
#include "common/shared_variables.h"
#include "common/text_routines.h"
#include "platform/crlf.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_table.h"
#include "platform/dbase/recordset.h"
#include "platform/file_error.h"
#include "platform/win_path.h"

namespace km {

namespace {

using platform::crlf;

// The wording before the path comes from write_failure_headline for this error, so each
// not-written message shares one form: headline, path, then the closing phrase.
QString not_written_message(const QString& win_path, const platform::file_error& e) {
  return write_failure_headline(e) + QStringLiteral(": ") + win_path +
         in_language(u" KON NIE GESKRYF WORD NIE.", u" COULD NOT BE WRITTEN.");
}

}  // namespace

// Table and folder are both upper-cased with upper_case_afrikaans, and the two sentences are
// joined by crlf.
QString corrupt_message(const QString& folder, const QString& table) {
  const QString t = upper_case_afrikaans(table);
  const QString f = upper_case_afrikaans(folder);
  if (g_language)
    return QStringLiteral("LE\u00EAR  '") + t + QStringLiteral("'  IN  '") + f +
           QStringLiteral("'  IS KORRUP!") + crlf + QStringLiteral("HERWIN ASB U LAASTE RUGSTEUN KOPIE ...");
  return QStringLiteral("FILE  '") + t + QStringLiteral("'  IN  '") + f + QStringLiteral("'  IS CORRUPT!") +
         crlf + QStringLiteral("PLEASE RESTORE YOUR LAST BACKUP COPY ...");
}

QString read_only_message(const QString& folder, const QString& table) {
  // Only the folder is upper-cased here; the table name is kept as given and joined to it by a
  // backslash into a Windows-form path.
  const QString dataset = upper_case_afrikaans(folder) + QStringLiteral("\\") + table;
  if (g_language)
    return QStringLiteral("DATASTEL ") + dataset +
           QStringLiteral("  IS 'READ ONLY' ... SKAKEL KORVA-SCOPE !");
  return QStringLiteral("DATASET ") + dataset + QStringLiteral("  IS 'READ ONLY' ... CONTACT KORVA-SCOPE !");
}

QString in_use_message(const QString& folder, const QString& table) {
  const QString dataset = upper_case_afrikaans(folder) + QStringLiteral("\\") + table;
  if (g_language)
    return QStringLiteral("DATASTEL ") + dataset +
           QStringLiteral("  REEDS IN GEBRUIK ... PROBEER WEER LATER !");
  return QStringLiteral("DATASET ") + dataset + QStringLiteral("  ALREADY IN  USE ... TRY AGAIN LATER !");
}

QString held_open_message(const QString& folder, const QString& file) {
  const QString name = upper_case_afrikaans(file);
  const QString f = upper_case_afrikaans(folder);
  if (g_language)
    return QStringLiteral("L\u00CAER  '") + name + QStringLiteral("'  IN  '") + f +
           QStringLiteral("'  IS OOP OP 'N ANDER REKENAAR ... NIKS IS VERANDER NIE !") + crlf +
           QStringLiteral("MAAK DIT DAAR TOE EN PROBEER WEER ...");
  return QStringLiteral("FILE  '") + name + QStringLiteral("'  IN  '") + f +
         QStringLiteral("'  IS OPEN ON ANOTHER COMPUTER ... NOTHING WAS CHANGED !") + crlf +
         QStringLiteral("CLOSE IT THERE AND TRY AGAIN ...");
}

bool engine_found_disk_full(const platform::dbf_error& e) {
  return e.kind() == platform::dbf_error_kind::disk_full;
}

// An engine error carries no file_error kind, so one is derived: disk_full stays disk_full and
// every other kind becomes other. A file_error naming the file is then built, so that the wording
// is shared with file failures.
QString table_not_written_message(const QString& folder, const QString& file, const platform::dbf_error& e) {
  const auto kind =
      engine_found_disk_full(e) ? platform::file_error::kind::disk_full : platform::file_error::kind::other;
  return table_not_written_message(folder, file, platform::file_error(kind, file));
}

QString table_not_written_message(const QString& folder, const QString& file, const platform::file_error& e) {
  return not_written_message(platform::join_win_path(folder, file), e);
}

QString table_failure_message(const QString& folder, const QString& table, const platform::dbf_error& e) {
  // Checked before the kind switch: a held-open error names the file the engine reports, which can
  // be another file than the table.
  if (const auto* held = dynamic_cast<const platform::dbf_file_held_open*>(&e))
    return held_open_message(folder, held->file_name());
  switch (e.kind()) {
    case platform::dbf_error_kind::unreadable:
    case platform::dbf_error_kind::bad_format:
      return corrupt_message(folder, table);
    case platform::dbf_error_kind::read_only:
      return read_only_message(folder, table);
    case platform::dbf_error_kind::in_use:
      return in_use_message(folder, table);
    case platform::dbf_error_kind::disk_full:
      return table_not_written_message(folder, table, e);
    // Kinds without a message of their own pass the engine's text through unchanged.
    default:
      return e.text();
  }
}

QString write_step_failure_message(const QString& folder, const QString& table,
                                   const platform::platform_error& e) {
  if (const auto* file = dynamic_cast<const platform::file_error*>(&e)) {
    // The file the step failed on, by its Windows path (one the layer gave
    // natively is mapped back); else the table.
    const QString& path = file->path();
    // A path starting with '/' is taken as a native path and mapped back to Windows form. An empty
    // path falls back to folder joined with table.
    const QString win_path = path.startsWith(QLatin1Char('/')) ? platform::to_windows_path(path) : path;
    return win_path.isEmpty() ? table_not_written_message(folder, table, *file)
                              : not_written_message(win_path, *file);
  }
  const auto* engine = dynamic_cast<const platform::dbf_error*>(&e);
  if (!engine) return e.text();
  // A disk_error is reported as not written here, because table_failure_message has no case for it
  // and would fall through to the engine's raw text.
  if (engine->kind() == platform::dbf_error_kind::disk_error)
    return table_not_written_message(folder, table, *engine);
  return table_failure_message(folder, table, *engine);
}

QString write_step_failure_message(const platform::recordset& rs, const platform::platform_error& e) {
  const QString win_path = platform::to_windows_path(rs.table().path());
  // The split is at the last backslash. For example, "C:\DATA\PUNTE3.DBF" gives the folder
  // "C:\DATA" and the file "PUNTE3.DBF".
  const qsizetype cut = win_path.lastIndexOf(QLatin1Char('\\'));
  return write_step_failure_message(win_path.left(cut), win_path.mid(cut + 1), e);
}

}  // namespace km
