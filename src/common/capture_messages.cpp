/*
 * Builds the capture windows' texts: the warning before a clipboard paste, the question before an
 * undo and the refusal of a pasted line too large for a mark. Each passes an Afrikaans wording
 * first and an English one second to in_language. The paste warning is built as lines that are
 * joined by CR LF at the end.
 */
#include "common/capture_messages.h"

#include <QStringList>

#include "common/language_text.h"
#include "platform/crlf.h"

namespace km {

namespace {

using platform::crlf;

}  // namespace

QString pasted_line_too_large_message(int line, const QString& text) {
  return in_language(u"RE\u00CBL ", u"LINE ") + QString::number(line) + QStringLiteral(" ('") + text +
         in_language(u"') IS TE GROOT VIR 'N PUNT ... NIKS IS VERANDER NIE !",
                     u"') IS TOO LARGE FOR A MARK ... NOTHING WAS CHANGED !");
}

QString undo_question() {
  return in_language(u"'UNDO' sal punte na vorige waardes herstel!",
                     u"'UNDO' reset marks to previous values!");
}

QString paste_warning(paste_wording wording) {
  // Only the Afrikaans list depends on this flag. The outcomes wording uses blindelings in the
  // first line and ends the fourth line with nie.
  const bool outcomes = wording == paste_wording::outcomes;
  const QStringList afrikaans{
      outcomes
          ? QStringLiteral(
                "Hierdie funksie sal blindelings enige inligting wat in die Windows 'clipboard' is")
          : QStringLiteral("Hierdie funksie sal blindweg enige inligting wat in die Windows 'clipboard' is"),
      QStringLiteral("as punte in die puntelêer 'paste'. Dit is UITERS belangrik dat"),
      QStringLiteral("u seker maak dat u nie hierdie funksie doen as die data in die 'clipboard' nie"),
      outcomes ? QStringLiteral("in PRESIES dieselfde volgorde as die leerders op die skerm is nie.")
               : QStringLiteral("in PRESIES dieselfde volgorde as die leerders op die skerm is."),
      QString(),
      QStringLiteral("Hierdie funksie het geen validasie nie en sal alle punte op die"),
      QStringLiteral("matriks OORSKRYF (oorweeg LEERDERVOLGORDE en VAKTOTAAL)"),
      QString(),
      QStringLiteral("WIL U DEFNITIEF VOORTGAAN ?")};
  // English has one wording for both windows, so paste_wording does not reach it.
  const QStringList english{
      QStringLiteral("This function will indiscriminately paste any information from"),
      QStringLiteral("the Windows clipboard as marks in the marks file. It is of extreme"),
      QStringLiteral("importance not to execute this function if the data in the clipboard"),
      QStringLiteral("is not in EXACTLY the same sequence as the learners on the screen."),
      QString(),
      QStringLiteral("This function contains no validation and will overwrite any marks on"),
      QStringLiteral("the marks file (consider LEARNER SEQUENCE and SUBJECT TOTAL)"),
      QString(),
      QStringLiteral("DO YOU REALY WANT TO CONTINUE ?")};
  // Both lists are built on every call before one is chosen. Joining puts CR LF between the lines
  // but none after the last, and each empty QString becomes a blank line.
  return in_language(afrikaans.join(crlf), english.join(crlf));
}

}  // namespace km
