/*
 * Builds the on-screen texts of printing and export, each in two languages chosen by g_language. A
 * print error becomes a heading chosen by its kind, followed by a reason. With g_language set, the
 * reason is a template filled in with the error's path and any detail; otherwise it is
 * error.text(). Lines of a message are joined with platform::crlf.
 */
#include "printing/print_messages.h"

#include <QDir>

#include "common/language_text.h"
#include "common/shared_variables.h"
#include "platform/crlf.h"
#include "platform/win_path.h"

namespace km {

QString print_busy_text() { return in_language(u" BESIG MET DRUKWERK ... ", u" BUSY WITH PRINTING ... "); }

QString page_label_text() { return in_language(u"BLADSY : ", u"PAGE : "); }

// The page count goes in brackets, e.g. 3 gives "PRINTING COMPLETE (3 pages)". When a PDF was
// written, its path follows on a second line.
QString printing_complete_message(int pages, const QString& pdf_file) {
  const QString n = QString::number(pages);
  const QString done = g_language ? QStringLiteral("DRUKWERK VOLTOOI (") + n + QStringLiteral(" bladsye)")
                                  : QStringLiteral("PRINTING COMPLETE (") + n + QStringLiteral(" pages)");
  // With no file, the count alone is the message.
  if (pdf_file.isEmpty()) return done;
  // The file by its Windows path where a drive holds it; one outside every
  // drive (the user's own documents) by the path it has.
  const QString windows = platform::to_windows_path(pdf_file);
  // An empty result from to_windows_path means no drive holds the file, so the path is shown as it
  // is, with native separators.
  return done + platform::crlf + (windows.isEmpty() ? QDir::toNativeSeparators(pdf_file) : windows);
}

QString print_error_reason(const platform::print_error& error) {
  using kind = platform::print_error::kind;
  // Outside the g_language setting the error supplies its own text, and none of the templates
  // below are used.
  if (!g_language) return error.text();
  QString reason;
  switch (error.what) {
    case kind::none:
      // No error gives an empty reason and skips the detail.
      return {};
    case kind::folder_not_writable:
      reason = QStringLiteral("Die gids %1 kan nie geskryf word nie.");
      break;
    case kind::file_not_writable:
      reason = QString::fromUtf16(u"Die lêer %1 kan nie geskryf word nie.");
      break;
    case kind::no_printer:
      reason = QStringLiteral("Die drukker %1 is nie beskikbaar nie.");
      break;
    case kind::printer_refused:
      reason = QStringLiteral("Die drukker %1 het die dokument nie aanvaar nie.");
      break;
    case kind::job_failed:
      reason = QStringLiteral("Die drukker %1 het die dokument aanvaar maar kon dit nie druk nie.");
      break;
    case kind::job_waiting:
      reason = QStringLiteral("Die dokument wag in die tou van die drukker %1, wat gestop is.");
      break;
    case kind::job_held:
      reason = QStringLiteral("Die dokument word in die tou van die drukker %1 teruggehou.");
      break;
    case kind::job_not_printed:
      reason =
          QStringLiteral("Die dokument wag in die tou van die drukker %1, wat dit nog nie gedruk het nie.");
      break;
    case kind::job_printing:
      reason = QString::fromUtf16(
          u"Die drukker %1 is nog besig om die dokument te druk; die drukstelsel het nog nie ges\u00EA dit "
          u"is "
          u"klaar nie.");
      break;
    case kind::job_state_unknown:
      reason = QString::fromUtf16(
          u"Die dokument wag vir die drukker %1; die drukstelsel kan nie s\u00EA hoe dit daarmee gaan nie.");
      break;
  }
  // %1 takes error.path, e.g. no_printer with path "P1" gives "Die drukker P1 is nie beskikbaar
  // nie."
  reason = reason.arg(error.path);
  // Any detail follows the template after one space.
  if (!error.detail.isEmpty()) reason += u' ' + error.detail;
  return reason;
}

QString printing_failed_message(const platform::print_error& error) {
  // job_printing is tested first, so it keeps its own heading even where waiting() also holds.
  // Other waiting errors come next, and everything else is a failure.
  const QString head =
      error.what == platform::print_error::kind::job_printing
          ? in_language(u"DRUKWERK NOG BY DIE DRUKKER !!", u"PRINTING STILL AT THE PRINTER !!")
      : error.waiting() ? in_language(u"DRUKWERK WAG NOG !!", u"PRINTING IS WAITING !!")
                        : in_language(u"DRUKWERK HET MISLUK !!", u"PRINTING FAILED !!");
  return head + platform::crlf + print_error_reason(error);
}

platform::msg_icon printing_failed_icon(const platform::print_error& error) {
  // Only waiting errors get the exclamation icon; every other error, job_printing among them
  // unless waiting() holds, gets the critical one.
  return error.waiting() ? platform::msg_icon::exclamation : platform::msg_icon::critical;
}

QString export_complete_message(const QString& name, const QString& folder_and_name) {
  return g_language ? QStringLiteral("UITVOER VAN ") + name + QStringLiteral(" NA ") + folder_and_name +
                          QStringLiteral(" VOLTOOI !!")
                    : QStringLiteral("EXPORT OF ") + name + QStringLiteral(" TO ") + folder_and_name +
                          QStringLiteral(" COMPLETE !!");
}

QString export_failed_message(const QString& name, const QString& folder_and_name, const QString& reason) {
  const QString head = g_language ? QStringLiteral("UITVOER VAN ") + name + QStringLiteral(" NA ") +
                                        folder_and_name + QStringLiteral(" HET MISLUK !!")
                                  : QStringLiteral("EXPORT OF ") + name + QStringLiteral(" TO ") +
                                        folder_and_name + QStringLiteral(" FAILED !!");
  // An empty reason leaves the heading alone, with no blank second line.
  return reason.isEmpty() ? head : head + platform::crlf + reason;
}

QString no_workbook_open_text() { return in_language(u"Geen werkboek is oop nie.", u"No workbook is open."); }

// Both counts are shown as numbers, e.g. 20000 columns against a most of 16384.
QString too_many_columns_message(int columns, int most_columns) {
  const QString n = QString::number(columns);
  const QString most = QString::number(most_columns);
  return g_language
             ? QStringLiteral("DIE TABEL HET ") + n + QStringLiteral(" KOLOMME; 'N WERKBLAD HOU HOOGSTENS ") +
                   most + QStringLiteral(". DIE TABEL IS NIE UITGEVOER NIE.")
             : QStringLiteral("THE TABLE HAS ") + n + QStringLiteral(" COLUMNS; A WORKSHEET HOLDS AT MOST ") +
                   most + QStringLiteral(". THE TABLE WAS NOT EXPORTED.");
}

}  // namespace km
