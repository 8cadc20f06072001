/*
 * Builds the mark-book message texts that several windows share, each from an Afrikaans and an
 * English text passed to in_language. Some of them also append a path, the data folder or a file
 * error's reason.
 */
#include "markbook/mark_book_messages.h"

#include "common/file_error_reason.h"
#include "common/language_text.h"

namespace km {

QString too_few_mark_sets_message() {
  // The \r inside each text marks where the message breaks onto its second line.
  return in_language(
      u"Laai die nuutste kopie van REVIZ-URORU en herskep die \ruitvoerskyf om vir 40 reekse voorsiening te "
      u"maak ...",
      u"Load the latest copy of REVIZ-URORU and recreate the \rexport disk to allow for 40 mark sets ...");
}

QString line_40_in_use_message() {
  return in_language(u"LYN 40 IS IN GEBRUIK ... VERWYDER EERS 'N TAAK/PROJEK",
                     u"LINE 40 IS IN USE ... DELETE A TASK/PROJECT FIRST");
}

QString save_copy_failed_message(const QString& file_path, const platform::file_error& e) {
  // The reason from file_error_reason ends the message in parentheses, as in "... NOTHING WAS
  // CHANGED (reason)".
  return in_language(u"GEEN KOPIE VAN ", u"NO COPY OF ") + file_path +
         in_language(u" KON GEMAAK WORD NIE ... NIKS IS VERANDER NIE ",
                     u" COULD BE MADE ... NOTHING WAS CHANGED ") +
         QStringLiteral("(") + file_error_reason(e) + QStringLiteral(")");
}

QString setup_changed_elsewhere_message(const QString& setup_path) {
  // The \r\n separates the notice from the instruction to exit and reopen.
  return in_language(u"PUNTEBOEK OPSTELLING ", u"MARK BOOK SETUP ") + setup_path +
         in_language(
             u" IS OP 'N ANDER REKENAAR VERANDER ... NIKS IS GESTOOR NIE !\r\n"
             u"GAAN UIT MET EXIT EN MAAK DIE OPSTELLING WEER OOP OM DAARDIE VERANDERINGE TE SIEN ...",
             u" WAS CHANGED ON ANOTHER COMPUTER ... NOTHING WAS SAVED !\r\n"
             u"EXIT AND OPEN THE SETUP AGAIN TO SEE THOSE CHANGES ...");
}

QString no_symbol_table_message(const QString& data_folder) {
  // The folder is inserted between the two halves of the first sentence, and the two languages
  // close it differently: the Afrikaans ends with "NIE." and the English with a bare period.
  return in_language(u"GEEN SIMBOOLTABEL IS IN DIE DATAGIDS ",
                     u"NO SYMBOL TABLE WAS FOUND IN THE DATA FOLDER ") +
         data_folder +
         in_language(
             u" GEVIND NIE.\r\nDie simbole word uit pi2_dta.dbf, of anders uit pi2_random.txt, in "
             u"daardie gids gelees; daarsonder word slegs die gemiddeldes gedruk.",
             u".\r\nThe symbols are read from pi2_dta.dbf, or else from pi2_random.txt, in that folder; "
             u"without them only the averages are printed.");
}

}  // namespace km
