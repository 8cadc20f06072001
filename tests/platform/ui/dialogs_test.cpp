// The dialog service: the short forms, the refusing stand-in used while no
// service is installed, and the scripted stand-in of the tests themselves
// (an expected prompt passes, a different one or an unexpected one fails).
#include "platform/dialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <vector>

#include "platform/ui/caption_width.h"
#include "platform/ui/qt_dialogs.h"
#include "support/qt_dialog_steps.h"
#include "support/scripted_dialogs.h"

namespace km::platform {
namespace {

using km::test::scripted_dialogs;

// set_dialogs returns the service it replaces, so passing nullptr checks that no earlier test left
// one and leaves none installed. Each prompt kind below must then throw no_dialog_service, whose
// what() carries the prompt text.
TEST(dialogs, without_a_service_every_prompt_is_refused_with_its_text) {
  ASSERT_EQ(set_dialogs(nullptr), nullptr) << "a test left its dialog service installed";
  try {
    message_box("Where is the data folder?");
    FAIL() << "a prompt without a service went through";
  } catch (const no_dialog_service& e) {
    EXPECT_NE(std::string(e.what()).find("Where is the data folder?"), std::string::npos) << e.what();
  }
  EXPECT_THROW(input_box("TIME OUT IN MINUTES"), no_dialog_service);
  EXPECT_THROW(dialogs().file_dialog({}), no_dialog_service);
}

// scripted_dialogs installs itself when built and puts the previous service back when destroyed,
// nesting like a stack. Inner replaces outer, outer returns when inner dies, and with both gone
// prompts are refused again.
TEST(dialogs, scripted_service_is_installed_for_its_life_and_then_put_back) {
  {
    scripted_dialogs outer;
    EXPECT_EQ(&dialogs(), &outer);
    {
      scripted_dialogs inner;
      EXPECT_EQ(&dialogs(), &inner);
    }
    EXPECT_EQ(&dialogs(), &outer);
  }
  EXPECT_THROW(message_box("x"), no_dialog_service);
}

// A title left out is replaced by program_title(), for message and input boxes alike, while a
// given title such as EXPORT passes unchanged.
TEST(dialogs, empty_title_becomes_the_program_title) {
  scripted_dialogs d;
  d.expect_message("Saved").title("KORVA-MARKS");
  d.expect_message("Saved").title("EXPORT");
  d.expect_input("TIME OUT IN MINUTES").title("KORVA-MARKS");
  message_box("Saved");
  message_box("Saved", msg_buttons::ok, msg_icon::none, "EXPORT");
  input_box("TIME OUT IN MINUTES");
  d.verify();
}

TEST(dialogs, expected_message_returns_its_scripted_answer) {
  scripted_dialogs d;
  // Every property set on the expectation is checked against the shown box, and answer sets what
  // message_box returns.
  d.expect_message("Delete the set-up?")
      .buttons(msg_buttons::yes_no)
      .icon(msg_icon::question)
      .default_button(2)
      .answer(msg_answer::no);
  d.expect_message("Retry?").buttons(msg_buttons::retry_cancel).icon(msg_icon::exclamation);
  EXPECT_EQ(message_box("Delete the set-up?", msg_buttons::yes_no, msg_icon::question, "", 2),
            msg_answer::no);
  // Without an answer the first button is pressed.
  EXPECT_EQ(message_box("Retry?", msg_buttons::retry_cancel, msg_icon::exclamation), msg_answer::retry);
  // pending counts expectations not yet consumed; both prompts consumed theirs, so it is 0.
  EXPECT_EQ(d.pending(), 0);
}

// A mismatch is a non-fatal failure that prints the expected and actual texts on two aligned
// lines; here they differ only in 50 against 60.
TEST(dialogs, a_different_text_fails_and_shows_both_texts) {
  scripted_dialogs d;
  d.expect_message("Marks can only be ' ', 'A', 'a' or 0-50");
  EXPECT_NONFATAL_FAILURE(message_box("Marks can only be ' ', 'A', 'a' or 0-60"),
                          "expected: \"Marks can only be ' ', 'A', 'a' or 0-50\"\n"
                          "  actual:   \"Marks can only be ' ', 'A', 'a' or 0-60\"");
}

TEST(dialogs, a_trailing_blank_or_line_break_counts) {
  scripted_dialogs d;
  d.expect_message("INPUT TOTAL\r\n\r\n[ SUBJECT TOTAL = 50 ]");
  d.expect_message("seconds !");
  // Texts are compared exactly. The missing second CR LF is reported with its line breaks escaped,
  // and the blank after the nine characters of "seconds !" is reported as character 9.
  EXPECT_NONFATAL_FAILURE(message_box("INPUT TOTAL\r\n[ SUBJECT TOTAL = 50 ]"), "\\r\\n\\r\\n");
  EXPECT_NONFATAL_FAILURE(message_box("seconds ! "), "first at character 9");
}

// One wrong property per case: the values shown against a script of Yes/No, critical and ERROR,
// with a part of the failure text each should give.
struct message_mismatch {
  const char* name;
  msg_buttons shown_buttons;
  msg_icon shown_icon;
  QString shown_title;
  const char* failure;
};

TEST(dialogs, wrong_buttons_icon_or_title_fail) {
  const message_mismatch cases[] = {
      {"buttons", msg_buttons::ok_cancel, msg_icon::critical, "ERROR",
       "buttons expected Yes/No, shown OK/Cancel"},
      {"icon", msg_buttons::yes_no, msg_icon::information, "ERROR",
       "icon expected critical, shown information"},
      {"title", msg_buttons::yes_no, msg_icon::critical, "FOUT", "expected: \"ERROR\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scripted_dialogs per case, so each case has its own unconsumed expectation.
    scripted_dialogs d;
    d.expect_message("Stop?").buttons(msg_buttons::yes_no).icon(msg_icon::critical).title("ERROR");
    // Button and icon failures name both values, while a title failure uses the same
    // expected/actual form as a text mismatch.
    EXPECT_NONFATAL_FAILURE(message_box("Stop?", c.shown_buttons, c.shown_icon, c.shown_title), c.failure);
  }
}

// A prompt with no expectation fails and gets a set answer: a Yes/No box returns no, an input box
// comes back cancelled, and a file dialog returns no path. Each one overwrites a starting value
// that would remain if nothing were assigned.
TEST(dialogs, an_unexpected_prompt_fails_and_gets_the_safe_answer) {
  scripted_dialogs d;
  msg_answer answer = msg_answer::yes;
  EXPECT_NONFATAL_FAILURE(answer = message_box("Overwrite?", msg_buttons::yes_no),
                          "unexpected message box \"Overwrite?\"");
  EXPECT_EQ(answer, msg_answer::no);
  input_answer typed;
  EXPECT_NONFATAL_FAILURE(typed = input_box("PASSWORD"), "unexpected input box \"PASSWORD\"");
  EXPECT_TRUE(typed.cancelled);
  std::optional<QString> file = QString("x");
  EXPECT_NONFATAL_FAILURE(file = d.file_dialog({file_dialog_kind::save, "EXPORT", "", "", "a.xlsx"}),
                          "unexpected file dialog \"EXPORT\"");
  EXPECT_FALSE(file.has_value());
}

// An expectation also sets the kind of prompt; the same text in a message box where an input box
// was expected fails, naming both kinds.
TEST(dialogs, a_prompt_of_another_kind_fails) {
  scripted_dialogs d;
  d.expect_input("SYSTEM PASSWORD");
  EXPECT_NONFATAL_FAILURE(
      message_box("SYSTEM PASSWORD"),
      "expected input box \"SYSTEM PASSWORD\" but a message box \"SYSTEM PASSWORD\" was shown");
}

// verify reports each expectation never consumed and then drops it, which is why pending is 0
// afterwards.
TEST(dialogs, verify_fails_for_a_prompt_that_never_came) {
  scripted_dialogs d;
  d.expect_message("first");
  d.expect_message("second");
  message_box("first");
  EXPECT_NONFATAL_FAILURE(d.verify(), "expected message box \"second\" was never shown");
  EXPECT_EQ(d.pending(), 0);
}

// type sets the text entered, and default_text is checked against the third input_box argument.
// Without type, OK returns the default text, and cancel gives cancelled with an empty text.
TEST(dialogs, input_box_answers) {
  scripted_dialogs d;
  d.expect_input("TIME OUT IN MINUTES").default_text("5").type("10");
  d.expect_input("TIME OUT IN MINUTES").default_text("10");
  d.expect_input("SYSTEM PASSWORD").cancel();
  const input_answer typed = input_box("TIME OUT IN MINUTES", "", "5");
  EXPECT_EQ(typed.text, "10");
  EXPECT_FALSE(typed.cancelled);
  // OK without typing gives the default text.
  EXPECT_EQ(input_box("TIME OUT IN MINUTES", "", "10").text, "10");
  const input_answer cancelled = input_box("SYSTEM PASSWORD");
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(cancelled.text, "");
  d.verify();
}

// The default text is compared as well: 65.4 expected against 65.5 shown fails.
TEST(dialogs, input_box_with_another_default_fails) {
  scripted_dialogs d;
  d.expect_input("NEW AVERAGE").default_text("65.4");
  EXPECT_NONFATAL_FAILURE(input_box("NEW AVERAGE", "", "65.5"), "default text differs");
}

// while_shown runs its callback inside message_box, so it sees the 7 set before the call, not the
// 8 set after.
TEST(dialogs, while_shown_runs_while_the_prompt_is_up) {
  scripted_dialogs d;
  int state = 0;
  int seen = -1;
  d.expect_message("Busy").while_shown([&] { seen = state; });
  state = 7;
  message_box("Busy");
  state = 8;
  EXPECT_EQ(seen, 7);
}

// Each dialog kind has its own expectation. Folder and file prompts check their start folder, kind
// and file name, then return the chosen path, or nothing on cancel. The printer returns the given
// choice, and the font, with nothing chosen, returns no value.
TEST(dialogs, file_folder_printer_and_font_dialogs) {
  scripted_dialogs d;
  d.expect_folder("DATA FOLDER FOR EXPORT").start_folder("C:\\DATA").choose("D:\\EXPORT");
  d.expect_file("FOLDER ADDRESS FOR EXCEL EXPORT")
      .file_kind(file_dialog_kind::save)
      .file_name("Marks")
      .choose("D:\\Exports\\Marks.xls");
  d.expect_file("FOLDER ADDRESS FOR HTML EXPORT").cancel();
  // The inner brace group is the paper setting, compared whole after the printer dialog returns.
  printer_choice printer{"Office", 2, false, "", {duplex_choice::long_edge, "tray-2", "1-3"}, ""};
  d.expect_printer().choose_printer(printer);
  d.expect_font();

  EXPECT_EQ(d.browse_folder({"DATA FOLDER FOR EXPORT", "C:\\DATA"}), QString("D:\\EXPORT"));
  EXPECT_EQ(d.file_dialog({file_dialog_kind::save, "FOLDER ADDRESS FOR EXCEL EXPORT", "", "", "Marks"}),
            QString("D:\\Exports\\Marks.xls"));
  EXPECT_FALSE(
      d.file_dialog({file_dialog_kind::save, "FOLDER ADDRESS FOR HTML EXPORT", "", "", ""}).has_value());
  const auto chosen = d.printer_dialog({});
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->printer_name, "Office");
  EXPECT_EQ(chosen->copies, 2);
  EXPECT_EQ(chosen->paper, printer.paper);
  EXPECT_FALSE(d.font_dialog({}).has_value());
  d.verify();
}

// file_kind sets save or open, and an open dialog shown against a save expectation fails.
TEST(dialogs, open_dialog_where_save_was_expected_fails) {
  scripted_dialogs d;
  d.expect_file("EXPORT").file_kind(file_dialog_kind::save);
  EXPECT_NONFATAL_FAILURE(d.file_dialog({file_dialog_kind::open, "EXPORT", "", "", ""}),
                          "expected the save dialog");
}

// Beeps and messages are logged in the order they happen. The clipboard text lands in the scripted
// service's clipboard field and reads back unchanged, tabs and CR LF included.
TEST(dialogs, beeps_and_clipboard_are_kept_in_order) {
  scripted_dialogs d;
  d.expect_message("Marks can only be ' ', 'A', 'a' or 0-50");
  beep();
  message_box("Marks can only be ' ', 'A', 'a' or 0-50");
  beep();
  EXPECT_EQ(d.beeps(), 2);
  EXPECT_EQ(d.log(), QStringList({"beep", "message: Marks can only be ' ', 'A', 'a' or 0-50", "beep"}));
  dialogs().set_clipboard_text("12\t1\r\n13\t2\r\n");
  EXPECT_EQ(dialogs().clipboard_text(), "12\t1\r\n13\t2\r\n");
  EXPECT_EQ(d.clipboard, "12\t1\r\n13\t2\r\n");
}

// Each description|pattern pair becomes "description (patterns)", with semicolons in the pattern
// turned into blanks and entries joined by ;;. A description is kept whole even when it holds
// parentheses, and a description without a pattern gives an empty filter.
TEST(dialogs, qt_name_filters_from_the_platform_filter_syntax) {
  const std::pair<QString, QString> cases[] = {
      {"", ""},
      {"PDF files|*.pdf", "PDF files (*.pdf)"},
      {"Text|*.txt;*.csv|All files|*.*", "Text (*.txt *.csv);;All files (*.*)"},
      {"Workbook (*.xls)|*.xls", "Workbook (*.xls) (*.xls)"},
      {"dangling", ""},
  };
  for (const auto& [filter, expected] : cases)
    EXPECT_EQ(qt_name_filters(filter), expected) << filter.toStdString();
}

}  // namespace
}  // namespace km::platform

namespace km::platform {
namespace {

// On the screen each CR, alone or before its LF, breaks the line: the
// scaling prompt's two carriage returns stand the new average two lines
// below the current one, in the input box and in a message box alike.
TEST(qt_dialog_texts, carriage_returns_break_the_lines_on_screen) {
  // screen_lines turns CR LF into one LF and a lone CR into LF, so \r\r puts a blank line between
  // the two texts; a plain LF is kept.
  EXPECT_EQ(screen_lines(QStringLiteral("Current average  65.4\r\rNew average ...")),
            QStringLiteral("Current average  65.4\n\nNew average ..."));
  EXPECT_EQ(screen_lines(QStringLiteral("A\r\nB\r\n\r\nC\nD")), QStringLiteral("A\nB\n\nC\nD"));
  QStringList shown;
  // Each step collects the non-empty label texts of the dialog it is handed, then rejects it so
  // the prompt returns.
  const auto label_texts = [&](QDialog* dialog) {
    for (const QLabel* label : dialog->findChildren<QLabel*>())
      if (!label->text().isEmpty()) shown << label->text();
    dialog->reject();
  };
  // One step per real dialog, in the order the two prompts open them.
  km::test::qt_dialog_steps steps({label_texts, label_texts});
  (void)input_box(QStringLiteral("Current average  65.4\r\rNew average ..."), QString(),
                  QStringLiteral("65.4"));
  (void)message_box(QStringLiteral("TASK 1\r\n TO \r\nTASK 2 ?"), msg_buttons::ok);
  steps.verify();
  // Both labels show the lines broken: the input box from its two lone CRs, the message box from
  // its CR LF pairs.
  EXPECT_EQ(shown, QStringList({QStringLiteral("Current average  65.4\n\nNew average ..."),
                                QStringLiteral("TASK 1\n TO \nTASK 2 ?")}));
}

// An input box or a message box with a short text is still as wide as its
// caption needs, in both languages: the window manager cuts a caption that
// does not fit ("MOVE LE...ROUP ...", "KORVA...ARKS").
TEST(qt_dialog_texts, a_short_prompt_leaves_the_caption_whole) {
  // English and Afrikaans titles, each with a prompt shorter than its caption, so only the caption
  // can set the box's width.
  const struct {
    const char* title;
    const char* prompt;
  } boxes[] = {
      {"MOVE LEARNER FROM GROUP ...", "8A, 8B, 9A"},
      {"SKUIF LEERDER UIT GROEP ...", "8A, 8B, 9A"},
      {"MOVE LEARNER TO GROUP ...", "8A, 8B, 9A"},
      {"SKUIF LEERDER NA GROEP ...", "8A, 8B, 9A"},
      {"KORVA-MARKS", "INPUT TOTAL\r\n\r\n[ SUBJECT TOTAL = 100 ]"},
      {"KORVA-MARKS", "INLEESTOTAAL\r\n\r\n[ VAKTOTAAL = 100 ]"},
  };
  struct shown_box {
    QString title;
    int width;
    int text_width;
  };
  std::vector<shown_box> shown;
  // The caption is measured in the dialog's font made bold, and the dialog is rejected so the
  // prompt returns.
  const auto measure = [&](QDialog* dialog) {
    QFont title_font = dialog->font();
    title_font.setBold(true);
    shown.push_back({dialog->windowTitle(), dialog->width(),
                     QFontMetrics(title_font).horizontalAdvance(dialog->windowTitle())});
    dialog->reject();
  };
  for (const auto& b : boxes) {
    // Each title is shown once as an input box with its prompt and once as a message box with the
    // short text 8A.
    km::test::qt_dialog_steps steps({measure, measure});
    (void)input_box(QString::fromUtf8(b.prompt), QString::fromUtf8(b.title));
    (void)message_box(QStringLiteral("8A"), msg_buttons::ok, msg_icon::none, QString::fromUtf8(b.title));
    steps.verify();
  }
  // Two measurements per title, one for each box.
  ASSERT_EQ(shown.size(), 2 * std::size(boxes));
  for (const shown_box& s : shown) {
    SCOPED_TRACE(s.title.toStdString());
    // The caption in the bold title font, with the frame's icon and buttons.
    EXPECT_GE(s.width, s.text_width + 100);
    // The width width_for_caption computes for the same title is a second lower bound.
    EXPECT_GE(s.width, width_for_caption(s.title));
  }
}

}  // namespace
}  // namespace km::platform
