/*
 * Tests the manual window and its helpers: the table that gives each numbered manual its captions
 * and file names in both languages, the marker file path written beside an opened manual, and the
 * window that lists the manuals and opens one. The fixture builds fake drives with a program root,
 * a manuals folder and a program folder as the current directory, plus a fake clock and a
 * recording opener. Each window test loads the form by name, drives it by clicks or keys, then
 * checks what the opener recorded, which marker files exist and which messages the scripted
 * dialogs saw. Shared globals for language, program root and manual file name steer what the
 * window shows and opens.
 */
#include "shell/acrobat_interface.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>

#include "common/shared_variables.h"
#include "platform/clock.h"
#include "platform/drive_map.h"
#include "platform/fake_clock/fake_clock.h"
#include "platform/ui/window_registry.h"
#include "platform/win_path.h"
#include "shell/manuals.h"
#include "shell/side_windows.h"
#include "shell/suite_programs.h"
#include "side_window_test_support.h"
#include "support/desktop_recorders.h"
#include "support/temp_drives.h"
#include "support/value_printing.h"
#include "support/window_helpers.h"

namespace km {
namespace {

using platform::msg_icon;
using test::recording_opener;

// One parameter row: the input path and the marker path expected for it.
struct marker_case {
  const char* path;
  const char* marker;  // "" when none is due
};

class manual_marker_paths : public ::testing::TestWithParam<marker_case> {};

TEST_P(manual_marker_paths, replace_only_a_trailing_lower_case_pdf) {
  const auto& c = GetParam();
  const auto marker = manual_marker_path(QString::fromLatin1(c.path));
  // An empty expected marker means manual_marker_path must return no value at all, not an empty
  // string.
  if (*c.marker == 0) {
    EXPECT_FALSE(marker.has_value()) << c.path;
  } else {
    ASSERT_TRUE(marker.has_value()) << c.path;
    EXPECT_EQ(*marker, QString::fromLatin1(c.marker));
  }
}

// Only a trailing lower-case ".pdf" is replaced: a folder named "a.pdf" keeps its name, in
// "x.pdf.pdf" only the last one changes, and a bare ".pdf" still becomes ".dte"; upper case,
// ".pdfx", other extensions and the empty path give no marker.
INSTANTIATE_TEST_SUITE_P(
    cases, manual_marker_paths,
    ::testing::Values(marker_case{"m_marks_afr.pdf", "m_marks_afr.dte"},
                      marker_case{"C:\\PF\\korva-manuals\\.pdf", "C:\\PF\\korva-manuals\\.dte"},
                      marker_case{"C:\\a.pdf\\b.pdf", "C:\\a.pdf\\b.dte"},
                      marker_case{"C:\\x.pdf.pdf", "C:\\x.pdf.dte"}, marker_case{"C:\\X.PDF", ""},
                      marker_case{"C:\\x.pdfx", ""}, marker_case{"C:\\readme.txt", ""}, marker_case{"", ""}));

// The expected table entry for one manual index: its designed caption, its caption in each
// language, and its file name in each language without the extension.
struct manual_row {
  int index;
  const char* designed;
  const char* afrikaans;
  const char* english;
  const char* afrikaans_file;
  const char* english_file;
};

class manual_rows : public ::testing::TestWithParam<manual_row> {};

// A true language flag selects the Afrikaans caption and file name, false the English ones.
TEST_P(manual_rows, carry_their_captions_and_files_in_both_languages) {
  const auto& r = GetParam();
  EXPECT_EQ(manual_designed_caption(r.index), QString::fromLatin1(r.designed));
  EXPECT_EQ(manual_caption(r.index, true), QString::fromLatin1(r.afrikaans));
  EXPECT_EQ(manual_caption(r.index, false), QString::fromLatin1(r.english));
  EXPECT_EQ(manual_file_name(r.index, true), QString::fromLatin1(r.afrikaans_file));
  EXPECT_EQ(manual_file_name(r.index, false), QString::fromLatin1(r.english_file));
}

// Rows 6 and 12 show that the Afrikaans caption can differ from the designed caption; the rows for
// other suite programs are checked by the next test instead.
INSTANTIATE_TEST_SUITE_P(
    cases, manual_rows,
    ::testing::Values(manual_row{1, "SKOOLBESONDERHEDE", "SKOOLBESONDERHEDE", "SCHOOL DETAILS",
                                 "skool_besonderhede", "school_details"},
                      manual_row{3, "ASSESSERINGSTANDAARDE", "ASSESSERINGSTANDAARDE", "ASSESSMENT STANDARDS",
                                 "assessering", "assessment"},
                      manual_row{4, "SKOOLBYWONING", "SKOOLBYWONING", "ATTENDANCE", "bywoning", "attendance"},
                      manual_row{5, "GEDRAGSTELSEL", "GEDRAGSTELSEL", "MERITS/DEMERITS", "gedrag",
                                 "code_conduct"},
                      manual_row{6, "BUITEMUURS", "BUITEMUURSE INLIGTING", "EXTRA-MURAL INFORMATION",
                                 "buitemuurs", "extra_mural"},
                      manual_row{12, "KORVA-MARKS", "PUNTE/PUNTEBOEKE (KORVA-MARKS)",
                                 "MARKS/MARK BOOKS (KORVA-MARKS)", "m_marks_afr", "m_marks_eng"},
                      manual_row{13, "LEERDERS - ADMINISTRATIEF", "LEERDERS - ADMINISTRATIEF",
                                 "LEARNERS - ADMINISTRATIVE", "leerder_adm", "learner_adm"},
                      manual_row{14, "LEERDERS - AKADEMIES", "LEERDERS - AKADEMIES", "LEARNERS - ACADEMIC",
                                 "leerder_akd", "learner_acd"},
                      manual_row{15, "ANA REGISTRASIES EN PUNTE", "ANA REGISTRASIES EN PUNTE",
                                 "ANA REGISTRATIONS AND MARKS", "ana inskrywings", "ana registrations"}));

// The rows of the suite's other programs name one of the programs of the
// floating menu, in brackets after a descriptive word.
TEST(manual_list, other_programs_rows_name_suite_programs) {
  // Collects the caption of every floating menu button, from 1 up to floating_menu_button_count.
  QStringList menu;
  for (int i = 1; i <= floating_menu_button_count; ++i) menu.append(floating_menu_caption(i));
  // Each of these rows must have a designed caption that is a menu caption, and both language
  // captions must end with it in brackets, such as " (NAME)".
  for (int i : {2, 7, 8, 9, 10, 11}) {
    const QString designed = manual_designed_caption(i);
    EXPECT_TRUE(menu.contains(designed)) << i;
    EXPECT_TRUE(manual_caption(i, true).endsWith(" (" + designed + ")")) << i;
    EXPECT_TRUE(manual_caption(i, false).endsWith(" (" + designed + ")")) << i;
  }
}

TEST(manual_list, captions_files_and_paths) {
  // Reset first and last, since this test sets the program root and language globals that other
  // tests read.
  reset_shared_variables();
  EXPECT_EQ(manual_designed_caption(12), "KORVA-MARKS");
  EXPECT_EQ(manual_caption(12, false), "MARKS/MARK BOOKS (KORVA-MARKS)");
  EXPECT_EQ(manual_caption(12, true), "PUNTE/PUNTEBOEKE (KORVA-MARKS)");
  EXPECT_EQ(manual_designed_caption(6), "BUITEMUURS");
  EXPECT_EQ(manual_caption(6, true), "BUITEMUURSE INLIGTING");
  EXPECT_EQ(manual_caption(5, false), "MERITS/DEMERITS");
  EXPECT_EQ(manual_file_name(15, true), "ana inskrywings");
  EXPECT_EQ(manual_file_name(14, false), "learner_acd");
  // Indexes outside the table, such as 0 and 16, give empty strings rather than failing, while
  // every index from 1 to manual_option_count has text.
  EXPECT_EQ(manual_file_name(0, false), "");
  EXPECT_EQ(manual_caption(16, false), "");
  for (int i = 1; i <= manual_option_count; ++i) {
    EXPECT_FALSE(manual_caption(i, true).isEmpty()) << i;
    EXPECT_FALSE(manual_file_name(i, false).isEmpty()) << i;
  }
  // manual_path joins the program root, the manuals folder and the file name for the current
  // language plus ".pdf"; the language is English here, so row 12 gives m_marks_eng.
  g_program_root = "C:\\PF";
  EXPECT_EQ(manual_path(12), "C:\\PF\\korva-manuals\\m_marks_eng.pdf");
  g_language = true;
  EXPECT_EQ(manual_path(1), "C:\\PF\\korva-manuals\\skool_besonderhede.pdf");
  // Index 0 has an empty file name, so the path ends in a bare ".pdf"; the marker cases show that
  // such a path would still get a ".dte" marker.
  EXPECT_EQ(manual_path(0), "C:\\PF\\korva-manuals\\.pdf");
  reset_shared_variables();
}

// A program root C:\PF with its manuals folder and the program folder as the
// current directory, a fake clock on 2017-03-17, and the recording opener.
class acrobat_window : public test::side_window_test {
 protected:
  // Base setup runs first; then the current directory is set to the program folder so that a
  // relative manual name from a sub-menu resolves there.
  void SetUp() override {
    test::side_window_test::SetUp();
    g_program_root = "C:\\PF";
    drives.make_native_folder("C/PF/korva-manuals");
    drives.make_native_folder("C/PF/KORVA-MARKS");
    platform::set_current_directory("C:\\PF\\KORVA-MARKS");
  }

  // Returns null with a failed expectation when the loaded form is not an acrobat_interface, which
  // is why every caller also asserts on the result.
  acrobat_interface* load() {
    auto* w = qobject_cast<acrobat_interface*>(platform::show_form("acrobat_interface"));
    EXPECT_NE(w, nullptr);
    return w;
  }
  // Gives "<missing>" for a file that cannot be opened, so a comparison fails visibly instead of
  // matching empty content.
  QByteArray read(const QString& relative) const {
    QFile f(drives.base() + "/" + relative);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  bool exists(const QString& relative) const { return QFileInfo::exists(drives.base() + "/" + relative); }
  // Counts the checked options; the tests use it to see that opening a manual clears the choice.
  int checked_count(acrobat_interface* w) const {
    int n = 0;
    for (int i = 1; i <= manual_option_count; ++i) n += w->option(i)->isChecked() ? 1 : 0;
    return n;
  }

  test::temp_drives drives;
  // The clock must be declared before use_clock so it is built first and destroyed last; its day
  // is what the marker files contain.
  platform::fake_clock clock{42811.4375};
  platform::scoped_clock use_clock{clock};
  // Each open request is recorded; opened_in pairs the name it was given with the folder it was
  // opened in, opened holds the path alone.
  recording_opener opener;
};

TEST_F(acrobat_window, without_a_manual_name_the_list_shows_the_chosen_language) {
  auto* w = load();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->caption(), "REVIZ-URORU - ACROBAT READER");
  EXPECT_TRUE(test::placed_as_centred(w));
  for (int i = 1; i <= manual_option_count; ++i)
    EXPECT_EQ(w->option(i)->text(), manual_caption(i, false)) << i;
  EXPECT_EQ(w->option(12)->text(), "MARKS/MARK BOOKS (KORVA-MARKS)");
  EXPECT_EQ(checked_count(w), 0);
  EXPECT_TRUE(opener.opened_in.isEmpty());

  // Unloading all forms and running pending events lets the next load build a fresh window that
  // reads the changed language.
  platform::unload_all_but(QString());
  test::run_events();
  g_language = true;
  w = load();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->option(12)->text(), "PUNTE/PUNTEBOEKE (KORVA-MARKS)");
  EXPECT_EQ(w->option(6)->text(), "BUITEMUURSE INLIGTING");
}

// A manual name set before loading makes the window open it during load, relative to the current
// directory, instead of waiting for a choice.
TEST_F(acrobat_window, a_manual_from_a_sub_menu_opens_at_once_and_keeps_the_designed_captions) {
  drives.write_native("C/PF/KORVA-MARKS/m_punteboek.pdf", "%PDF-1.4");
  g_language = true;
  g_manual_file_name = "m_punteboek.pdf";
  auto* w = load();
  ASSERT_NE(w, nullptr);
  // The opener gets the name exactly as given, and the marker is written beside it holding the
  // clock's day between # signs, ending in CRLF.
  EXPECT_EQ(opener.opened_in, QStringList({"m_punteboek.pdf | C:\\"}));
  EXPECT_EQ(read("C/PF/KORVA-MARKS/m_punteboek.dte"), "#2017-03-17#\r\n");
  EXPECT_EQ(read("C/PF/KORVA-MARKS/m_punteboek.pdf"), "%PDF-1.4");
  // The global name is cleared after use, so a later load shows the list again.
  EXPECT_EQ(g_manual_file_name, "");
  // When a manual comes from a sub-menu, the options keep their designed captions rather than the
  // language captions.
  EXPECT_EQ(w->option(12)->text(), "KORVA-MARKS");
  EXPECT_EQ(w->option(6)->text(), "BUITEMUURS");
  EXPECT_EQ(checked_count(w), 0);
  EXPECT_EQ(g_open_file_count, 0);
}

// The file named here does not exist on the fake drive.
TEST_F(acrobat_window, a_missing_manual_is_passed_over_silently_and_still_gets_its_marker) {
  // The scripted dialogs fail the test on any message box.
  g_manual_file_name = "m_markbook.pdf";
  ASSERT_NE(load(), nullptr);
  EXPECT_TRUE(opener.opened_in.isEmpty());
  // The marker is still written for the missing manual.
  EXPECT_EQ(read("C/PF/KORVA-MARKS/m_markbook.dte"), "#2017-03-17#\r\n");
  EXPECT_EQ(g_manual_file_name, "");
}

TEST_F(acrobat_window, a_manual_stored_in_other_letter_case_is_present) {
  // Only the upper-case file exists, yet the lower-case name is treated as present: the opener
  // gets the name as requested, and the marker takes its name from that request.
  drives.write_native("C/PF/KORVA-MARKS/M_MARKS_AFR.PDF", "%PDF-1.4");
  g_manual_file_name = "m_marks_afr.pdf";
  ASSERT_NE(load(), nullptr);
  EXPECT_EQ(opener.opened_in, QStringList({"m_marks_afr.pdf | C:\\"}));
  EXPECT_EQ(read("C/PF/KORVA-MARKS/m_marks_afr.dte"), "#2017-03-17#\r\n");
  EXPECT_EQ(read("C/PF/KORVA-MARKS/M_MARKS_AFR.PDF"), "%PDF-1.4");
}

TEST_F(acrobat_window, the_chosen_option_opens_from_the_manuals_folder) {
  // With the language false, option 12 opens the English file from the manuals folder.
  drives.write_native("C/PF/korva-manuals/m_marks_eng.pdf", "%PDF-1.4");
  auto* w = load();
  ASSERT_NE(w, nullptr);
  test::click(w, "um_opsie_12");
  ASSERT_TRUE(w->option(12)->isChecked());
  test::click(w, "pdf_ok");
  EXPECT_EQ(opener.opened_in, QStringList({"C:\\PF\\korva-manuals\\m_marks_eng.pdf | C:\\"}));
  EXPECT_EQ(read("C/PF/korva-manuals/m_marks_eng.dte"), "#2017-03-17#\r\n");
  // Opening clears the checked option.
  EXPECT_EQ(checked_count(w), 0);

  // Nothing chosen: nothing opened, no marker, no message.
  test::click(w, "pdf_ok");
  // A second OK with nothing chosen adds no open request, and no marker is made from an empty
  // name.
  EXPECT_EQ(opener.opened_in.size(), 1);
  EXPECT_FALSE(exists("C/PF/korva-manuals/.dte"));
}

// Nothing chosen where the manuals folder is missing: OK writes nothing and
// says nothing (it once told of a marker file ".dte" it could not write).
TEST_F(acrobat_window, ok_with_nothing_chosen_does_nothing) {
  // This root has no manuals folder, so any marker write would fail; the test shows that OK with
  // nothing chosen does not even try.
  g_program_root = "C:\\NONE";
  auto* w = load();
  ASSERT_NE(w, nullptr);
  test::click(w, "pdf_ok");
  EXPECT_TRUE(opener.opened_in.isEmpty());
  EXPECT_EQ(g_open_file_count, 0);
}

// By keyboard: Down and Up go from option to option and choose the one
// they reach; Tab to OK and Space open it.
TEST_F(acrobat_window, arrows_choose_a_manual_and_ok_opens_it) {
  drives.write_native("C/PF/korva-manuals/assessment.pdf", "%PDF-1.4");
  auto* w = load();
  ASSERT_NE(w, nullptr);
  // The window must be active so that key presses reach the focused option.
  ASSERT_TRUE(test::activate(w));
  w->option(1)->setFocus(Qt::TabFocusReason);
  test::press_on_focus(Qt::Key_Down);
  test::press_on_focus(Qt::Key_Down);
  test::press_on_focus(Qt::Key_Down);
  test::press_on_focus(Qt::Key_Up);
  // Starting at option 1, three Downs reach 4 and one Up returns to 3, which is checked as it is
  // reached; row 3 in English is "assessment", the file written above.
  EXPECT_EQ(w->selected_option(), 3);
  EXPECT_EQ(checked_count(w), 1);
  EXPECT_EQ(QApplication::focusWidget(), w->option(3));
  w->findChild<QPushButton*>("pdf_ok")->setFocus(Qt::TabFocusReason);
  test::press_on_focus(Qt::Key_Space);
  EXPECT_EQ(opener.opened, QStringList({"C:\\PF\\korva-manuals\\assessment.pdf"}));
}

// A manual that is there but that no program on the machine shows is told,
// in the chosen language, from the list, from a sub-menu and from the search.
TEST_F(acrobat_window, a_manual_no_program_can_show_is_told) {
  // With handed_over false the opener reports that nothing showed the file, which is what brings
  // up the message tested here.
  opener.handed_over = false;
  drives.write_native("C/PF/korva-manuals/m_marks_eng.pdf", "%PDF-1.4");
  drives.write_native("C/PF/KORVA-MARKS/m_punteboek.pdf", "%PDF-1.4");
  g_language = true;
  g_manual_file_name = "m_punteboek.pdf";
  // The sub-menu message is in Afrikaans and names the manual as it was given.
  dialogs
      .expect_message(
          "Die handleiding 'm_punteboek.pdf' kan nie oopgemaak word nie: daar is geen program op hierdie "
          "rekenaar wat PDF-l\u00EAers vertoon nie.")
      .icon(msg_icon::exclamation);
  ASSERT_NE(load(), nullptr);
  dialogs.verify();
  platform::unload_all_but(QString());
  test::run_events();
  g_language = false;
  auto* w = load();
  ASSERT_NE(w, nullptr);
  // The list's choice, then the same manual found by the search.
  test::click(w, "um_opsie_12");
  // OK, then the search, each show the same English message for the same file; the search first
  // needs a scripted file choice.
  for (const QString button : {"pdf_ok", "pdf_soek"}) {
    if (button == "pdf_soek") dialogs.expect_file("").choose("C:\\PF\\korva-manuals\\m_marks_eng.pdf");
    dialogs
        .expect_message(
            "The manual 'C:\\PF\\korva-manuals\\m_marks_eng.pdf' cannot be opened: no program on this "
            "computer shows PDF files.")
        .icon(msg_icon::exclamation);
    test::click(w, button);
  }
  dialogs.verify();
}

TEST_F(acrobat_window, afrikaans_option_opens_the_afrikaans_file) {
  g_language = true;
  drives.write_native("C/PF/korva-manuals/gedrag.pdf", "%PDF-1.4");
  auto* w = load();
  ASSERT_NE(w, nullptr);
  test::click(w, "um_opsie_5");
  test::click(w, "pdf_ok");
  EXPECT_EQ(opener.opened_in, QStringList({"C:\\PF\\korva-manuals\\gedrag.pdf | C:\\"}));
}

TEST_F(acrobat_window, a_marker_that_cannot_be_written_is_reported) {
  // With no manuals folder under this root, choosing option 1 makes the marker write fail; the
  // message names the marker path and the platform's error text.
  g_program_root = "C:\\NONE";
  auto* w = load();
  ASSERT_NE(w, nullptr);
  test::click(w, "um_opsie_1");
  dialogs
      .expect_message(
          "The marker file 'C:\\NONE\\korva-manuals\\school_details.dte' could not be written "
          "(Path not found).")
      .icon(msg_icon::exclamation);
  test::click(w, "pdf_ok");
  // No file handle stays open after the failed write.
  EXPECT_EQ(g_open_file_count, 0);
}

TEST_F(acrobat_window, a_name_without_pdf_writes_no_marker) {
  drives.write_native("C/PF/KORVA-MARKS/notes.PDF", "%PDF-1.4");
  // Calling open_pdf directly: an upper-case ".PDF" is opened, but it gets no marker path and no
  // marker failure, and the file itself is left unchanged.
  const pdf_open_result r = open_pdf("notes.PDF");
  EXPECT_EQ(r.opened, "notes.PDF");
  EXPECT_EQ(r.marker, "");
  EXPECT_FALSE(r.marker_failure.has_value());
  EXPECT_EQ(read("C/PF/KORVA-MARKS/notes.PDF"), "%PDF-1.4");
  EXPECT_FALSE(exists("C/PF/KORVA-MARKS/notes.dte"));
}

TEST_F(acrobat_window, the_search_opens_any_pdf_without_a_marker) {
  drives.write_native("C/DOCS/guide.pdf", "%PDF-1.4");
  auto* w = load();
  ASSERT_NE(w, nullptr);
  // The search must ask for an open dialog filtered to "*.pdf"; the file chosen there is opened
  // with no marker written beside it.
  dialogs.expect_file("")
      .file_kind(platform::file_dialog_kind::open)
      .file_name("*.pdf")
      .choose("C:\\DOCS\\guide.pdf");
  test::click(w, "pdf_soek");
  EXPECT_EQ(opener.opened_in, QStringList({"C:\\DOCS\\guide.pdf | C:\\"}));
  EXPECT_FALSE(exists("C/DOCS/guide.dte"));

  // A cancelled search opens nothing, and a chosen file that does not exist opens nothing and
  // shows no message, so the count stays at one.
  dialogs.expect_file("").cancel();
  test::click(w, "pdf_soek");
  dialogs.expect_file("").choose("C:\\DOCS\\gone.pdf");
  test::click(w, "pdf_soek");
  EXPECT_EQ(opener.opened_in.size(), 1);
}

TEST_F(acrobat_window, exit_unloads) {
  auto* w = load();
  ASSERT_NE(w, nullptr);
  // The exit button unloads the form.
  test::click(w, "pdf_exit");
  EXPECT_FALSE(platform::is_loaded("acrobat_interface"));
}

}  // namespace
}  // namespace km
