/*
 * Turns a platform file-error kind into a reason text. When g_language is set, the Afrikaans
 * wording comes from the table here; otherwise the text is the platform's error_description.
 * write_failure_headline builds on it to start a message about a failed write.
 */
#include "common/file_error_reason.h"

#include "common/language_text.h"
#include "common/shared_variables.h"

namespace km {

namespace {

QString afrikaans_reason(platform::file_error::kind k) {
  using K = platform::file_error::kind;
  switch (k) {
    case K::file_not_found:
      return QStringLiteral("L\u00EAer nie gevind nie");
    case K::path_not_found:
      return QStringLiteral("Pad nie gevind nie");
    case K::permission_denied:
      return QStringLiteral("Toegang geweier");
    case K::bad_file_mode:
      return QStringLiteral("Verkeerde l\u00EAermodus");
    case K::bad_record_number:
      return QStringLiteral("Verkeerde rekordnommer");
    case K::bad_record_length:
      return QStringLiteral("Verkeerde rekordlengte");
    case K::file_already_open:
      return QStringLiteral("L\u00EAer is reeds oop");
    case K::input_past_end:
      return QStringLiteral("Lees verby die einde van die l\u00EAer");
    case K::disk_full:
      return QStringLiteral("Skyf is vol");
    case K::bad_file_name:
      return QStringLiteral("Verkeerde l\u00EAernaam of -nommer");
    case K::file_already_exists:
      return QStringLiteral("L\u00EAer bestaan reeds");
    // This case, and any value no case names, leaves the switch and gets the general path/file
    // access wording below.
    case K::other:
      break;
  }
  return QStringLiteral("Pad-/l\u00EAertoegangsfout");
}

}  // namespace

QString file_error_reason(platform::file_error::kind k) {
  // Any nonzero g_language selects Afrikaans. English text is never written here but comes from
  // the platform.
  return g_language ? afrikaans_reason(k) : platform::error_description(k);
}

// Only the kind is used. The path and detail the error carries do not appear in the reason.
QString file_error_reason(const platform::file_error& e) { return file_error_reason(e.which()); }

QString write_failure_headline(const platform::file_error& e) {
  switch (e.which()) {
    case platform::file_error::kind::disk_full:
      return in_language(u"DIE SKYF IS VOL", u"THE DISK IS FULL");
    // A refused write is reported as a read-only folder, whatever path the error names.
    case platform::file_error::kind::permission_denied:
      return in_language(u"DIE GIDS IS 'READ ONLY'", u"THE FOLDER IS 'READ ONLY'");
    // Any other kind gets its reason in brackets. With Afrikaans chosen, a bad record number gives
    // SKRYFFOUT (Verkeerde rekordnommer).
    default:
      return in_language(u"SKRYFFOUT", u"WRITE ERROR") + QStringLiteral(" (") + file_error_reason(e) +
             QStringLiteral(")");
  }
}

}  // namespace km
