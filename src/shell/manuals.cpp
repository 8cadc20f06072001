/*
 * Holds the table of manuals shown as options 1 to manual_option_count. Each has a designed
 * caption, Afrikaans and English captions and a file name per language. A manual's path is built
 * from the program root and the chosen language. open_pdf looks for the file under three spellings
 * and hands the one it finds to the document opener. Whether or not the manual was found, it
 * writes a dated marker file beside the asked-for path. It reports back in a pdf_open_result
 * rather than showing messages; the message texts come from the two text builders at the end.
 */
#include "shell/manuals.h"

#include <array>

#include "common/file_error_reason.h"
#include "common/shared_variables.h"
#include "common/text_routines.h"
#include "platform/clock.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/ui/document_opener.h"
#include "platform/value.h"
#include "shell/write_form_file.h"

namespace km {

// The working folder handed to the document opener with every manual.
const QString viewer_working_folder = QStringLiteral("C:\\");

namespace {

struct manual_entry {
  const char* designed;
  const char* afrikaans;
  const char* english;
  const char* afrikaans_file;
  const char* english_file;
};

// Options 1 to 15. The captions are the window's own texts (Windows-1252
// letters written as UTF-8 here).
constexpr std::array<manual_entry, manual_option_count> manuals{{
    {"SKOOLBESONDERHEDE", "SKOOLBESONDERHEDE", "SCHOOL DETAILS", "skool_besonderhede", "school_details"},
    {"KORVA-ADMIN", "ADMINISTRASIE (KORVA-ADMIN)", "ADMINISTRATION (KORVA-ADMIN)", "admin_afr", "admin_eng"},
    {"ASSESSERINGSTANDAARDE", "ASSESSERINGSTANDAARDE", "ASSESSMENT STANDARDS", "assessering", "assessment"},
    {"SKOOLBYWONING", "SKOOLBYWONING", "ATTENDANCE", "bywoning", "attendance"},
    {"GEDRAGSTELSEL", "GEDRAGSTELSEL", "MERITS/DEMERITS", "gedrag", "code_conduct"},
    {"BUITEMUURS", "BUITEMUURSE INLIGTING", "EXTRA-MURAL INFORMATION", "buitemuurs", "extra_mural"},
    {"KORVA-TIMETABLE", "ROOSTER (KORVA-TIMETABLE)", "TIMETABLE (KORVA-TIMETABLE)", "rooster", "timetable"},
    {"KORVA-FINANCE", "FINANSIES (KORVA-FINANCE)", "FINANCE (KORVA-FINANCE)", "finance_afr", "finance_eng"},
    {"KORVA-SCOPE", "STELSEL (KORVA-SCOPE)", "SYSTEM (KORVA-SCOPE)", "stelsel", "system"},
    {"KORVA-SETTINGS", "INSTELLINGS (KORVA-SETTINGS)", "SETTINGS (KORVA-SETTINGS)", "settings_afr",
     "settings_eng"},
    {"KORVA-TOOLS", "HULPMIDDELS (KORVA-TOOLS)", "TOOLS (KORVA-TOOLS)", "hulpmiddels", "tools"},
    {"KORVA-MARKS", "PUNTE/PUNTEBOEKE (KORVA-MARKS)", "MARKS/MARK BOOKS (KORVA-MARKS)", "m_marks_afr",
     "m_marks_eng"},
    {"LEERDERS - ADMINISTRATIEF", "LEERDERS - ADMINISTRATIEF", "LEARNERS - ADMINISTRATIVE", "leerder_adm",
     "learner_adm"},
    {"LEERDERS - AKADEMIES", "LEERDERS - AKADEMIES", "LEARNERS - ACADEMIC", "leerder_akd", "learner_acd"},
    {"ANA REGISTRASIES EN PUNTE", "ANA REGISTRASIES EN PUNTE", "ANA REGISTRATIONS AND MARKS",
     "ana inskrywings", "ana registrations"},
}};

// Indices outside 1 to manual_option_count give nullptr, which the text accessors turn into an
// empty string.
const manual_entry* entry(int index) {
  if (index < 1 || index > manual_option_count) return nullptr;
  return &manuals[std::size_t(index - 1)];
}

}  // namespace

QString manual_designed_caption(int index) {
  const auto* e = entry(index);
  return e ? QString::fromUtf8(e->designed) : QString();
}

// When `afrikaans` is true the Afrikaans text is picked; callers pass g_language.
QString manual_caption(int index, bool afrikaans) {
  const auto* e = entry(index);
  if (!e) return {};
  return QString::fromUtf8(afrikaans ? e->afrikaans : e->english);
}

QString manual_file_name(int index, bool afrikaans) {
  const auto* e = entry(index);
  if (!e) return {};
  return QString::fromUtf8(afrikaans ? e->afrikaans_file : e->english_file);
}

// Index 4 in English gives a path ending in \attendance.pdf.
QString manual_path(int index) {
  return g_program_root + "\\korva-manuals\\" + manual_file_name(index, g_language) + ".pdf";
}

std::optional<QString> manual_marker_path(const QString& pdf_path) {
  // Only a lower-case ".pdf" ending counts: "x.pdf" gives "x.dte", while "x.PDF" gives no marker.
  if (!pdf_path.endsWith(QStringLiteral(".pdf"), Qt::CaseSensitive)) return std::nullopt;
  return pdf_path.left(pdf_path.size() - 4) + ".dte";
}

QString present_pdf_path(const QString& path) {
  // Tried as given, then in upper case, then in title case. The first spelling that exists wins;
  // if none exists the result is an empty string.
  for (const QString& spelling : {path, upper_case_afrikaans(path), title_case_afrikaans(path)})
    if (platform::file_exists(spelling)) return spelling;
  return {};
}

pdf_open_result open_pdf(const QString& path) {
  pdf_open_result result;
  result.opened = present_pdf_path(path);
  // viewer_refused can be set only when a file was found.
  if (!result.opened.isEmpty())
    result.viewer_refused = !platform::opener().open(result.opened, viewer_working_folder);

  // The marker follows the path as asked, not the spelling found, and is written even when no
  // manual was found.
  const auto marker = manual_marker_path(path);
  if (!marker) return result;
  result.marker = *marker;
  try {
    // The marker holds one line: today's date.
    write_form_lines(*marker, {platform::Value::date(platform::today())});
  } catch (const platform::file_error& e) {
    // A failed write is kept as its reason text for the caller to report; nothing is thrown on.
    result.marker_failure = file_error_reason(e);
  }
  return result;
}

// When g_language is true the Afrikaans message is given.
QString manual_not_opened_text(const QString& path) {
  return g_language
             ? "Die handleiding '" + path +
                   "' kan nie oopgemaak word nie: daar is geen program op hierdie rekenaar wat PDF-lêers "
                   "vertoon nie."
             : "The manual '" + path + "' cannot be opened: no program on this computer shows PDF files.";
}

QString marker_failed_text(const QString& marker, const QString& reason) {
  return g_language ? "Die merkerlêer '" + marker + "' kon nie geskryf word nie (" + reason + ")."
                    : "The marker file '" + marker + "' could not be written (" + reason + ").";
}

}  // namespace km
