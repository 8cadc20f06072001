/*
 * Tests the printer-choice window. Each test opens it through the fixture's choose_by_clicking or
 * choose_with, which return the window's answer, then checks the shared globals the choice leaves
 * behind: g_print_go, the export flags, g_print_colour, and the Excel and HTML folder and file
 * names. It also checks the printer's scale, device, copies and colour mode, the progress window,
 * and the choice files written on the simulated drives, byte for byte through native_bytes. The
 * covered paths are print, cancel, close, printer selection, colour and mono, both exports, both
 * languages, keyboard use, and failures to write a choice file or to end a pending document. Any
 * dialog the window opens is set up on `dialogs` before the window is opened.
 */
#include "printing/kies_drukker.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "platform/file_system.h"
#include "printing/wys_druk_vordering.h"
#include "printing_fixture.h"
#include "support/qt_dialog_steps.h"

namespace km::test {
namespace {

using platform::printer;

// Title of the Excel export's folder dialog in English; the Afrikaans tests expect a different
// title, so this constant only fits runs with g_language false.
const QString choice_excel_title = QStringLiteral("FOLDER ADDRESS FOR EXCEL EXPORT");
const QString html_title = QStringLiteral("FOLDER ADDRESS FOR HTML EXPORT");

// Adds only a lookup of the window's push buttons by object name; the device, drives, dialogs and
// globals come from printing_test.
class kies_drukker_test : public printing_test {
 protected:
  // The table-driven test asserts the result is non-null before using it, since a wrong name in
  // its table would otherwise be dereferenced.
  QPushButton* button(kies_drukker& window, const char* name) {
    return find_control_as<QPushButton>(&window, QString::fromLatin1(name));
  }
};

// PRINT answers true and runs the page set-up at once: character scale, 93 page columns, job name
// taken from g_print_title, and a visible, animated progress window showing page "0". No document
// is opened or sent to the device until something is printed.
TEST_F(kies_drukker_test, print_answers_true_with_the_page_set_up_made) {
  g_print_title = QStringLiteral("MARK LIST");
  EXPECT_TRUE(choose_by_clicking(QStringLiteral("druk_ok")));
  EXPECT_TRUE(g_print_go);
  EXPECT_FALSE(g_export_excel);
  EXPECT_TRUE(g_print_new_document);
  EXPECT_EQ(g_print_job_name, QStringLiteral("MARK LIST"));
  EXPECT_EQ(printer().scale_mode(), platform::scale_unit::characters);
  EXPECT_EQ(g_print_page_columns, 93);
  wys_druk_vordering* progress = progress_window();
  ASSERT_TRUE(progress);
  EXPECT_TRUE(progress->isVisible());
  EXPECT_TRUE(progress->animation_playing());
  EXPECT_EQ(progress->wdv_bladsy()->text(), QStringLiteral("0"));
  EXPECT_EQ(progress->wdv_opskrif()->text(), QStringLiteral("MARK LIST"));
  EXPECT_EQ(progress->wdv_drukker()->text(), QStringLiteral("Recorder"));
  // The black choice is kept for the next report, at the root of the drive.
  EXPECT_EQ(native_bytes(QStringLiteral("C/kleur_drukker.txt")), QByteArrayLiteral("#FALSE#\r\n"));
  // Nothing has been printed yet.
  EXPECT_TRUE(device->documents().empty());
  EXPECT_FALSE(printer().document_open());
}

// The labels show the current device name and g_print_title, and the PRINT tip appends the device
// name after "Print to". CANCEL is clicked last so that choose_with can return.
TEST_F(kies_drukker_test, the_window_shows_the_printer_and_the_report) {
  g_print_title = QStringLiteral("SET-UP 10A");
  choose_with([&](kies_drukker& window) {
    EXPECT_EQ(find_control_as<QLabel>(&window, QStringLiteral("drukker_naam"))->text(),
              QStringLiteral("Recorder"));
    EXPECT_EQ(find_control_as<QLabel>(&window, QStringLiteral("drukwerk_naam"))->text(),
              QStringLiteral("SET-UP 10A"));
    EXPECT_EQ(button(window, "druk_ok")->text(), QStringLiteral("PRINT"));
    EXPECT_EQ(button(window, "druk_ok")->toolTip(), QStringLiteral(" Print to Recorder"));
    EXPECT_EQ(button(window, "druk_stop")->toolTip(), QStringLiteral(" Cancel printing "));
    EXPECT_EQ(button(window, "druk_wysig")->text(), QStringLiteral("SELECT"));
    EXPECT_EQ(button(window, "kies_kleur")->text(), QStringLiteral("COLOUR"));
    EXPECT_EQ(button(window, "kies_mono")->toolTip(), QStringLiteral(" Do printing in black "));
    EXPECT_EQ(button(window, "kies_excel")->text(), QStringLiteral("EXCEL"));
    EXPECT_EQ(button(window, "kies_html")->text(), QStringLiteral("HTML"));
    EXPECT_TRUE(test::placed_as_centred(&window));
    click(&window, QStringLiteral("druk_stop"));
  });
}

// g_language true selects the Afrikaans captions and tool tips.
TEST_F(kies_drukker_test, afrikaans_captions_and_tool_tips) {
  g_language = true;
  choose_with([&](kies_drukker& window) {
    EXPECT_EQ(button(window, "druk_ok")->text(), QStringLiteral("DRUK"));
    EXPECT_EQ(button(window, "druk_ok")->toolTip(), QStringLiteral(" Druk na Recorder"));
    EXPECT_EQ(button(window, "druk_stop")->text(), QStringLiteral("KANSELLEER"));
    EXPECT_EQ(button(window, "druk_wysig")->toolTip(), QStringLiteral(" Kies 'n ander drukker "));
    EXPECT_EQ(button(window, "kies_kleur")->toolTip(), QStringLiteral(" Doen drukwerk in kleur "));
    EXPECT_EQ(button(window, "kies_mono")->text(), QStringLiteral("MONO"));
    click(&window, QStringLiteral("druk_stop"));
  });
}

// One row per button: its object name, then caption and tool tip in each language. Empty tips mean
// the export buttons carry no tool tip.
struct button_texts {
  const char* name;
  const char* caption_afr;
  const char* caption_eng;
  const char* tip_afr;  // the PRINT tip is followed by the printer's name
  const char* tip_eng;
};

TEST_F(kies_drukker_test, every_caption_and_tool_tip_in_both_languages) {
  const button_texts table[] = {
      {"druk_ok", "DRUK", "PRINT", " Druk na Recorder", " Print to Recorder"},
      {"druk_stop", "KANSELLEER", "CANCEL", " Kanselleer drukwerk ", " Cancel printing "},
      {"druk_wysig", "VERANDER", "SELECT", " Kies 'n ander drukker ", " Select a different printer "},
      {"kies_kleur", "KLEUR", "COLOUR", " Doen drukwerk in kleur ", " Do printing in colour "},
      {"kies_mono", "MONO", "MONO", " Doen drukwerk in swart ", " Do printing in black "},
      {"kies_excel", "EXCEL", "EXCEL", "", ""},
      {"kies_html", "HTML", "HTML", "", ""},
  };
  // Afrikaans runs first, then English, so the second window is built after the flag has changed;
  // its texts therefore follow g_language at each opening.
  for (const bool afrikaans : {true, false}) {
    SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
    g_language = afrikaans;
    choose_with([&](kies_drukker& window) {
      for (const button_texts& b : table) {
        SCOPED_TRACE(b.name);
        QPushButton* push = button(window, b.name);
        ASSERT_TRUE(push);
        EXPECT_EQ(push->text(), QString::fromLatin1(afrikaans ? b.caption_afr : b.caption_eng));
        EXPECT_EQ(push->toolTip(), QString::fromLatin1(afrikaans ? b.tip_afr : b.tip_eng));
      }
      click(&window, QStringLiteral("druk_stop"));
    });
  }
}

// Opening the window clears both export flags and resets the previous report's progress window,
// even though the choice is then cancelled. The page count goes back to "0" and the heading to
// empty, although g_print_title is set. The checks run while the window is still open.
TEST_F(kies_drukker_test, opening_clears_the_exports_and_resets_the_progress_window) {
  g_print_title = QStringLiteral("LAST REPORT");
  begin_print_job();  // the progress window of the report before
  ASSERT_TRUE(progress_window());
  progress_window()->wdv_bladsy()->setText(QStringLiteral("7"));
  g_export_excel = true;
  g_export_html = true;
  choose_with([&](kies_drukker& window) {
    EXPECT_FALSE(g_export_excel);
    EXPECT_FALSE(g_export_html);
    EXPECT_EQ(progress_window()->wdv_bladsy()->text(), QStringLiteral("0"));
    EXPECT_EQ(progress_window()->wdv_opskrif()->text(), QString());
    click(&window, QStringLiteral("druk_stop"));
  });
}

// The user folder does not exist, so the colour choice is written neither there nor at the root of
// C. The page set-up, finding no colour file, falls back to black and clears g_print_colour
// although it was true.
TEST_F(kies_drukker_test, print_without_the_colour_folder_still_prints) {
  g_user_folder = QStringLiteral("D:\\Nowhere");
  g_print_colour = true;
  EXPECT_TRUE(choose_by_clicking(QStringLiteral("druk_ok")));
  EXPECT_TRUE(g_print_go);
  EXPECT_FALSE(platform::file_exists(QStringLiteral("D:\\Nowhere\\kleur_drukker.txt")));
  EXPECT_EQ(native_bytes(QStringLiteral("C/kleur_drukker.txt")), QByteArrayLiteral("<missing>"));
  // The page set-up finds no colour file: black.
  EXPECT_FALSE(g_print_colour);
  // The form is hidden but still loaded after PRINT, since find_form still returns it.
  platform::form* window = platform::find_form(QStringLiteral("kies_drukker"));
  ASSERT_TRUE(window);
  EXPECT_FALSE(window->isVisible());
}

// begin_print_job and one print leave a document open, and the device is told to refuse it. During
// the choice that pending document is ended, the refusal is shown as a critical OK-only message,
// and the document is closed anyway; the cancel itself still answers false.
TEST_F(kies_drukker_test, a_report_left_pending_that_fails_to_print_is_reported) {
  // A report that never reached its end left a document on the printer.
  begin_print_job();
  printer().print(QStringLiteral("REPORT LEFT OPEN"));
  ASSERT_TRUE(printer().document_open());
  // The refusal names the device, which the message text repeats.
  device->refuse_with({platform::print_error::kind::printer_refused, QStringLiteral("Recorder"), {}});
  dialogs
      .expect_message(
          QStringLiteral("PRINTING FAILED !!\r\nThe printer Recorder did not accept the document."))
      .icon(platform::msg_icon::critical)
      .buttons(platform::msg_buttons::ok);
  EXPECT_FALSE(choose_by_clicking(QStringLiteral("druk_stop")));
  EXPECT_FALSE(printer().document_open());
}

// Two choice files are made read-only through the platform layer. Each failed write is reported
// with an exclamation message while the old contents survive unchanged, and both the print and the
// export still answer true.
TEST_F(kies_drukker_test, a_choice_file_that_cannot_be_written_is_reported) {
  // The colour choice: the old file is kept whole.
  drives.write_native(QStringLiteral("C/kleur_drukker.txt"), "#TRUE#\r\n");
  platform::set_read_only(QStringLiteral("C:\\kleur_drukker.txt"), true);
  dialogs.expect_message(QStringLiteral("Could not write \\kleur_drukker.txt ..."))
      .icon(platform::msg_icon::exclamation)
      .buttons(platform::msg_buttons::ok);
  EXPECT_TRUE(choose_by_clicking(QStringLiteral("druk_ok")));
  // Confirms the expected message was shown before the read-only flag is cleared and the bytes are
  // read back.
  dialogs.verify();
  platform::set_read_only(QStringLiteral("C:\\kleur_drukker.txt"), false);
  EXPECT_EQ(native_bytes(QStringLiteral("C/kleur_drukker.txt")), QByteArrayLiteral("#TRUE#\r\n"));

  // The last export folder, in Afrikaans.
  g_language = true;
  // The remembered Excel folder is kept under ProgramData as one quoted path followed by CR LF.
  const QString folder_file = QStringLiteral("C:\\ProgramData\\OSKAVEN\\excel_uitvoer_gids");
  drives.write_native(QStringLiteral("C/ProgramData/OSKAVEN/excel_uitvoer_gids"), "\"D:\\Old\"\r\n");
  platform::set_read_only(folder_file, true);
  dialogs.expect_file(QStringLiteral("GIDSADRES VIR EXCEL-UITVOER")).choose(QStringLiteral("D:\\Export\\A"));
  dialogs.expect_message(QStringLiteral("Kon nie ") + folder_file + QStringLiteral(" skryf nie ..."))
      .icon(platform::msg_icon::exclamation);
  EXPECT_TRUE(choose_by_clicking(QStringLiteral("kies_excel")));
  platform::set_read_only(folder_file, false);
  EXPECT_EQ(native_bytes(QStringLiteral("C/ProgramData/OSKAVEN/excel_uitvoer_gids")),
            QByteArrayLiteral("\"D:\\Old\"\r\n"));
}

// CANCEL clears g_print_go even when a previous report left it true, leaves the scale in twips,
// shows no progress window and writes no colour file.
TEST_F(kies_drukker_test, cancel_answers_false_and_nothing_is_set_up) {
  g_print_go = true;  // left from the previous report
  EXPECT_FALSE(choose_by_clicking(QStringLiteral("druk_stop")));
  EXPECT_FALSE(g_print_go);
  EXPECT_FALSE(g_print_new_document);
  EXPECT_EQ(printer().scale_mode(), platform::scale_unit::twips);
  EXPECT_FALSE(progress_window() && progress_window()->isVisible());
  EXPECT_FALSE(platform::file_exists(QStringLiteral("C:\\kleur_drukker.txt")));
}

// Closing through the window itself answers false like CANCEL and unloads the form, whereas after
// PRINT the form stays loaded but hidden.
TEST_F(kies_drukker_test, closing_the_window_without_a_button_cancels) {
  g_print_go = true;  // left from the previous report
  EXPECT_FALSE(choose_with([](kies_drukker& window) { window.close(); }));
  EXPECT_FALSE(g_print_go);
  EXPECT_FALSE(g_export_excel);
  EXPECT_FALSE(platform::is_loaded(QStringLiteral("kies_drukker")));
}

// Excel export answers true but leaves g_print_go false, so no page set-up, progress window or
// document follows; g_print_colour becomes true. The chosen path is split into a folder ending in
// a backslash and a bare name. The folder is remembered without its trailing backslash, and a new
// one-sheet workbook is made with the sheet and row counters at 0.
TEST_F(kies_drukker_test, excel_opens_a_workbook_for_the_chosen_folder) {
  g_excel_file_name = QStringLiteral("MARKS 10/A");
  drives.make_native_folder(QStringLiteral("D/Export"));
  // The save dialog is offered the name with its "/" removed ("MARKS 10/A" becomes "MARKS 10A"),
  // and no start folder because none is remembered yet.
  dialogs.expect_file(choice_excel_title)
      .file_kind(platform::file_dialog_kind::save)
      .file_name(QStringLiteral("MARKS 10A"))
      .start_folder(QString())
      .choose(QStringLiteral("D:\\Export\\MARKS 10A"));
  EXPECT_TRUE(choose_by_clicking(QStringLiteral("kies_excel")));
  EXPECT_TRUE(g_export_excel);
  EXPECT_FALSE(g_print_go);
  EXPECT_TRUE(g_print_colour);
  EXPECT_EQ(g_excel_folder, QStringLiteral("D:\\Export\\"));
  EXPECT_EQ(g_excel_file_name, QStringLiteral("MARKS 10A"));
  EXPECT_EQ(native_bytes(QStringLiteral("C/ProgramData/OSKAVEN/excel_uitvoer_gids")),
            QByteArrayLiteral("\"D:\\Export\"\r\n"));
  ASSERT_TRUE(g_excel_workbook);
  EXPECT_EQ(g_excel_workbook->sheet_count(), 1);
  EXPECT_EQ(g_excel_sheet_count, 0);
  EXPECT_EQ(g_excel_row, 0);
  // No page set-up, no progress window, no printer document.
  EXPECT_EQ(printer().scale_mode(), platform::scale_unit::twips);
  EXPECT_FALSE(progress_window() && progress_window()->isVisible());
  EXPECT_FALSE(printer().document_open());
}

// The remembered folder is offered as the start folder only while it exists: D:\Export is made and
// offered, while D:\Gone is never made, so the dialog then starts with no folder.
TEST_F(kies_drukker_test, the_last_excel_folder_is_offered_again_while_it_exists) {
  drives.make_native_folder(QStringLiteral("D/Export"));
  drives.write_native(QStringLiteral("C/ProgramData/OSKAVEN/excel_uitvoer_gids"), "\"D:\\Export\"\r\n");
  dialogs.expect_file(choice_excel_title)
      .start_folder(QStringLiteral("D:\\Export"))
      .choose(QStringLiteral("D:\\Export\\A"));
  EXPECT_TRUE(choose_by_clicking(QStringLiteral("kies_excel")));

  // Overwrites the remembered folder directly to point at a folder that is absent.
  drives.write_native(QStringLiteral("C/ProgramData/OSKAVEN/excel_uitvoer_gids"), "\"D:\\Gone\"\r\n");
  dialogs.expect_file(choice_excel_title).start_folder(QString()).choose(QStringLiteral("D:\\Export\\A"));
  EXPECT_TRUE(choose_by_clicking(QStringLiteral("kies_excel")));
}

// One typed path: what the dialog returns, then the expected g_excel_folder, g_excel_file_name and
// bytes of the remembered-folder file.
struct typed_name {
  const char* chosen;
  const char* folder;
  const char* name;
  const char* remembered;
};

// ".xls" and ".xlsx" in any letter case are stripped, as the "XLS" row shows, and a name without
// an extension is kept as it is. Any other extension, such as ".txt", stays part of the name. At a
// drive root the folder keeps its single backslash ("C:\") and the remembered folder has none
// ("C:").
TEST_F(kies_drukker_test, a_typed_workbook_extension_is_not_doubled) {
  const typed_name cases[] = {
      {"D:\\Export\\Marks.xls", "D:\\Export\\", "Marks", "\"D:\\Export\"\r\n"},
      {"D:\\Export\\Marks.xlsx", "D:\\Export\\", "Marks", "\"D:\\Export\"\r\n"},
      {"D:\\Export\\Marks.XLS", "D:\\Export\\", "Marks", "\"D:\\Export\"\r\n"},
      {"D:\\Export\\Marks", "D:\\Export\\", "Marks", "\"D:\\Export\"\r\n"},
      {"D:\\Export\\Marks.txt", "D:\\Export\\", "Marks.txt", "\"D:\\Export\"\r\n"},
      {"C:\\Marks.xls", "C:\\", "Marks", "\"C:\"\r\n"},  // a drive root gets no second "\"
  };
  // Each case opens a fresh window with its own dialog answer; the remembered file is rewritten
  // every time, so its bytes are checked per case.
  for (const typed_name& c : cases) {
    SCOPED_TRACE(c.chosen);
    dialogs.expect_file(choice_excel_title).choose(QString::fromLatin1(c.chosen));
    EXPECT_TRUE(choose_by_clicking(QStringLiteral("kies_excel")));
    EXPECT_EQ(g_excel_folder, QString::fromLatin1(c.folder));
    EXPECT_EQ(g_excel_file_name, QString::fromLatin1(c.name));
    EXPECT_EQ(native_bytes(QStringLiteral("C/ProgramData/OSKAVEN/excel_uitvoer_gids")),
              QByteArray(c.remembered));
  }
}

// Cancelling either export's file dialog answers false and leaves no flag, workbook, open
// document, loaded window or remembered-folder file behind.
TEST_F(kies_drukker_test, a_cancelled_export_dialog_counts_as_cancel) {
  for (const QString& which : {QStringLiteral("kies_excel"), QStringLiteral("kies_html")}) {
    SCOPED_TRACE(which.toStdString());
    dialogs.expect_file(which == QStringLiteral("kies_excel") ? choice_excel_title : html_title).cancel();
    EXPECT_FALSE(choose_by_clicking(which));
    EXPECT_FALSE(g_print_go);
    EXPECT_FALSE(g_export_excel);
    EXPECT_FALSE(g_export_html);
    EXPECT_FALSE(g_excel_workbook);
    EXPECT_FALSE(printer().document_open());
    EXPECT_FALSE(platform::is_loaded(QStringLiteral("kies_drukker")));
    EXPECT_FALSE(platform::file_exists(QStringLiteral("C:\\ProgramData\\OSKAVEN\\excel_uitvoer_gids")));
    EXPECT_FALSE(platform::file_exists(QStringLiteral("C:\\ProgramData\\OSKAVEN\\html_uitvoer_gids")));
  }
}

// HTML export, run in Afrikaans. Unlike Excel it sets g_print_go, because the report is then
// printed through a device named "HTML". The folder is kept without a trailing backslash, both in
// g_html_folder and in the remembered file.
TEST_F(kies_drukker_test, html_prints_into_a_page_in_the_chosen_folder) {
  g_language = true;
  drives.make_native_folder(QStringLiteral("D/Web"));
  dialogs.expect_file(QStringLiteral("GIDSADRES VIR HTML-UITVOER")).choose(QStringLiteral("D:\\Web\\marks"));
  EXPECT_TRUE(choose_by_clicking(QStringLiteral("kies_html")));
  EXPECT_TRUE(g_print_go);
  EXPECT_TRUE(g_export_html);
  EXPECT_FALSE(g_export_excel);
  EXPECT_EQ(g_html_folder, QStringLiteral("D:\\Web"));
  EXPECT_EQ(g_html_file_name, QStringLiteral("marks"));
  EXPECT_EQ(native_bytes(QStringLiteral("C/ProgramData/OSKAVEN/html_uitvoer_gids")),
            QByteArrayLiteral("\"D:\\Web\"\r\n"));
  // printer_device_lent reports true once the printer has been switched to the HTML device.
  EXPECT_EQ(printer().device_name(), QStringLiteral("HTML"));
  EXPECT_TRUE(printer_device_lent());
}

// A colour file holding "#TRUE#" sets g_print_colour as the window opens. COLOUR is then marked
// (marking_colour 255) and MONO is not (0).
TEST_F(kies_drukker_test, the_colour_file_marks_the_colour_button) {
  drives.write_native(QStringLiteral("C/kleur_drukker.txt"), "#TRUE#\r\n");
  choose_with([&](kies_drukker& window) {
    EXPECT_TRUE(g_print_colour);
    EXPECT_EQ(kies_drukker::marking_colour(button(window, "kies_kleur")), 255u);
    EXPECT_EQ(kies_drukker::marking_colour(button(window, "kies_mono")), 0u);
    click(&window, QStringLiteral("druk_stop"));
  });
}

// Without a colour file the marking follows g_print_colour. COLOUR only moves the marking and
// keeps the window open; PRINT then writes the file, and the page set-up reads it back into colour
// mode.
TEST_F(kies_drukker_test, without_a_colour_file_the_last_choice_is_marked) {
  g_print_colour = false;
  choose_with([&](kies_drukker& window) {
    EXPECT_EQ(kies_drukker::marking_colour(button(window, "kies_kleur")), 0u);
    EXPECT_EQ(kies_drukker::marking_colour(button(window, "kies_mono")), 255u);
    // COLOUR moves the marking and keeps the window open.
    click(&window, QStringLiteral("kies_kleur"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(g_print_colour);
    EXPECT_EQ(kies_drukker::marking_colour(button(window, "kies_kleur")), 255u);
    EXPECT_EQ(kies_drukker::marking_colour(button(window, "kies_mono")), 0u);
    click(&window, QStringLiteral("druk_ok"));
  });
  // The colour choice is written and read back by the page set-up.
  EXPECT_EQ(native_bytes(QStringLiteral("C/kleur_drukker.txt")), QByteArrayLiteral("#TRUE#\r\n"));
  EXPECT_TRUE(g_print_colour);
  EXPECT_EQ(printer().colors(), platform::color_mode::color);
}

// MONO followed by PRINT clears g_print_colour and puts the printer in monochrome mode.
TEST_F(kies_drukker_test, mono_prints_in_shades_of_grey) {
  g_print_colour = true;
  EXPECT_TRUE(choose_with([&](kies_drukker& window) {
    click(&window, QStringLiteral("kies_mono"));
    click(&window, QStringLiteral("druk_ok"));
  }));
  EXPECT_FALSE(g_print_colour);
  EXPECT_EQ(printer().colors(), platform::color_mode::monochrome);
}

// SELECT opens the printer dialog; the chosen device and copy count take effect, and the choice
// goes on as a print.
TEST_F(kies_drukker_test, select_changes_the_printer_then_prints) {
  platform::printer_choice chosen;
  chosen.printer_name = QStringLiteral("KORVA-MARKS PDF");
  chosen.copies = 2;
  dialogs.expect_printer().choose_printer(chosen);
  EXPECT_TRUE(choose_by_clicking(QStringLiteral("druk_wysig")));
  EXPECT_TRUE(g_print_go);
  EXPECT_EQ(printer().device_name(), QStringLiteral("KORVA-MARKS PDF"));
  EXPECT_EQ(printer().copies(), 2);
}

// Clicking the printer-name label opens the same dialog. Cancelling it cancels the whole job,
// keeps the Recorder device and hides the window, which stays loaded.
TEST_F(kies_drukker_test, a_click_on_the_printer_name_opens_the_printer_dialog) {
  dialogs.expect_printer().cancel();
  EXPECT_FALSE(choose_with([](kies_drukker& window) {
    QTest::mouseClick(find_control(&window, QStringLiteral("drukker_naam")), Qt::LeftButton);
  }));
  // A cancelled printer dialog cancels the job; the window is hidden.
  EXPECT_FALSE(g_print_go);
  EXPECT_EQ(printer().device_name(), QStringLiteral("Recorder"));
  platform::form* window = platform::find_form(QStringLiteral("kies_drukker"));
  ASSERT_TRUE(window);
  EXPECT_FALSE(window->isVisible());
}

// Choosing a PDF target in the printer dialog sends the job to that file; the file exists only
// after end_doc succeeds.
TEST_F(kies_drukker_test, a_pdf_file_chosen_in_the_printer_dialog_receives_the_job) {
  platform::printer_choice chosen;
  chosen.printer_name = QStringLiteral("Print to file");
  chosen.to_pdf = true;
  chosen.pdf_file = QStringLiteral("D:\\report.pdf");
  dialogs.expect_printer().choose_printer(chosen);
  EXPECT_TRUE(choose_by_clicking(QStringLiteral("druk_wysig")));
  printer().print(QStringLiteral("x"));
  ASSERT_TRUE(printer().end_doc()) << printer().last_error().text().toStdString();
  EXPECT_TRUE(platform::file_exists(QStringLiteral("D:\\report.pdf")));
}

// Uses the real Qt print dialog, driven by qt_dialog_steps rather than the dialog expectations
// used elsewhere.
TEST_F(kies_drukker_test, the_pdf_file_typed_in_the_print_dialog_receives_the_job_wherever_it_lies) {
  QTemporaryDir outside;  // a folder that no drive of the program maps
  ASSERT_TRUE(outside.isValid());
  const QString pdf = outside.filePath(QStringLiteral("marks for the office.pdf"));
  // The step picks the PDF entry by its visible text, types the full path (spaces included) into
  // the filename field and accepts. The temporary folder lies outside every mapped drive, so the
  // path must be used as typed.
  qt_dialog_steps steps({[&](QDialog* dialog) {
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    ASSERT_TRUE(printers);
    const int to_file = printers->findText(QStringLiteral("Print to File (PDF)"));
    ASSERT_GE(to_file, 0);
    printers->setCurrentIndex(to_file);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_TRUE(name);
    name->setFocus();
    name->clear();
    QTest::keyClicks(name, pdf);
    dialog->accept();
  }});
  EXPECT_TRUE(choose_by_clicking(QStringLiteral("druk_wysig")));
  steps.verify();
  printer().print(QStringLiteral("x"));
  ASSERT_TRUE(printer().end_doc()) << printer().last_error().text().toStdString();
  EXPECT_GT(QFileInfo(pdf).size(), 0);
}

}  // namespace
}  // namespace km::test

namespace km::test {
namespace {

// Copies chosen through SELECT show in the drukker_kopie label of every later window, in the
// current language.
TEST_F(kies_drukker_test, the_copies_chosen_through_select_show_beside_the_printer_for_every_later_report) {
  const struct {
    bool afrikaans;
    const char16_t* one;
    const char16_t* three;
  } table[] = {
      {false, u"COPIES: 1", u"COPIES: 3"},
      {true, u"KOPIE\u00cb: 1", u"KOPIE\u00cb: 3"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.afrikaans);
    g_language = c.afrikaans;
    // The copy count is reset so that each language starts from 1, since the previous pass left it
    // at 3.
    printer().set_copies(1);
    const auto shown_copies = [&] {
      QString shown;
      choose_with([&](kies_drukker& window) {
        shown = find_control_as<QLabel>(&window, QStringLiteral("drukker_kopie"))->text();
        click(&window, QStringLiteral("druk_stop"));
      });
      return shown;
    };
    EXPECT_EQ(shown_copies(), QString::fromUtf16(c.one));
    platform::printer_choice chosen;
    chosen.printer_name = QStringLiteral("KORVA-MARKS PDF");
    chosen.copies = 3;
    dialogs.expect_printer().choose_printer(chosen);
    // The select path prints, so the document it opens is killed before the next window.
    EXPECT_TRUE(choose_by_clicking(QStringLiteral("druk_wysig")));
    printer().kill_doc();
    // The next reports print three copies too, and say so.
    EXPECT_EQ(shown_copies(), QString::fromUtf16(c.three));
    EXPECT_EQ(shown_copies(), QString::fromUtf16(c.three));
  }
}

}  // namespace
}  // namespace km::test

namespace km::test {
namespace {

// By keyboard: Enter presses the button that has the keyboard (Space does
// too), and Escape cancels the report wherever the keyboard is.
TEST_F(kies_drukker_test, enter_presses_the_focused_button_and_escape_cancels) {
  // Which button holds the focus, the key pressed, and whether the choice should end in a print.
  struct key_case {
    const char* focus;
    Qt::Key key;
    bool prints;
  };
  // Return and Enter both press the focused button, so on CANCEL they answer false; Escape cancels
  // even when the focus is on PRINT or COLOUR.
  for (const key_case& c :
       {key_case{"druk_ok", Qt::Key_Return, true}, key_case{"druk_ok", Qt::Key_Enter, true},
        key_case{"druk_stop", Qt::Key_Return, false}, key_case{"druk_ok", Qt::Key_Escape, false},
        key_case{"kies_kleur", Qt::Key_Escape, false}}) {
    SCOPED_TRACE(std::string(c.focus) + " " + std::to_string(int(c.key)));
    // g_print_go starts opposite to the expected result, so the check after the choice proves the
    // key's path set it.
    g_print_go = !c.prints;
    const bool answer = choose_with([&](kies_drukker& window) {
      // The window must be active for the key sent to the focused widget to reach it.
      ASSERT_TRUE(activate(&window));
      button(window, c.focus)->setFocus();
      press_on_focus(c.key);
      // A key that pressed nothing leaves the window up.
      EXPECT_FALSE(window.isVisible());
      // Falls back to CANCEL when a key failed to close the window, so that choose_with still
      // returns and the loop goes on.
      if (window.isVisible()) click(&window, QStringLiteral("druk_stop"));
    });
    EXPECT_EQ(answer, c.prints);
    EXPECT_EQ(g_print_go, c.prints);
    // A print leaves a document open; killing it keeps the next case from starting with one
    // pending.
    if (printer().document_open()) printer().kill_doc();
  }
}

}  // namespace
}  // namespace km::test
