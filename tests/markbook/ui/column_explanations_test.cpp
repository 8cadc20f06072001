// The column explanations of the set-up window: loaded from the program
// folder by language at each right click, formatted with the keys, written
// back for the maker's test school only, printed whole or as a selection.
#include "markbook/column_explanations.h"

#include <QApplication>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>

#include "markbook/column_info_file.h"
#include "pboek_opstel_fixture.h"
#include "platform/drive_map.h"
#include "platform/model/rich_text/rtf_format.h"
#include "platform/win_path.h"
#include "printing/printing_fixture.h"

namespace km::test {
namespace {

// Reads a fixture file from the source tree's resources folder. If the file cannot be opened,
// readAll gives an empty array, so the copy made in SetUp would be empty rather than missing.
QByteArray resource(const char* name) {
  QFile f(QStringLiteral(KM_SOURCE_DIR "/resources/") + QLatin1String(name));
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

class column_explanations_test : public pboek_opstel_test {
 protected:
  // Both language files are copied into C/PROGRAM on the mapped drives, and the current directory
  // is set to C:\PROGRAM, all before the window opens. The explanations are read from that folder.
  // The fixture's choose(1) then picks the first combination.
  void SetUp() override {
    pboek_opstel_test::SetUp();
    drives.write_native(QStringLiteral("C/PROGRAM/kolom_info.afr"), resource("kolom_info.afr"));
    drives.write_native(QStringLiteral("C/PROGRAM/kolom_info.eng"), resource("kolom_info.eng"));
    platform::set_current_directory(QStringLiteral("C:\\PROGRAM"));
    open_window();
    choose(1);
  }
  // Calls the grid's mouse-down handler directly. Only the right button opens the frame; the first
  // test checks that a left button does not.
  void right_click() { window->pboek_grid_MouseDown(Qt::RightButton); }
  QWidget* frame() const { return find_control(window, QStringLiteral("kb_raam")); }
  // The text box inside the frame, found by its object name; select and key both act on it.
  QTextEdit* box() const { return find_control_as<QTextEdit>(window, QStringLiteral("kolom_beskrywings")); }
  // Selects the first n characters of paragraph b (from 0).
  void select(int b, int n) {
    QTextCursor c(box()->document()->findBlockByNumber(b));
    // The cursor starts at the block's first character, and KeepAnchor stretches the selection n
    // characters forward from there.
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, n);
    box()->setTextCursor(c);
  }
  // Every formatting shortcut in these tests is sent with Ctrl held, so key(Qt::Key_U) is Ctrl+U
  // on the box.
  void key(int k) { press_key(box(), k, Qt::ControlModifier); }
};

TEST_F(column_explanations_test, a_right_click_loads_the_file_of_the_language) {
  window->pboek_grid_MouseDown(Qt::LeftButton);
  EXPECT_FALSE(frame()->isVisible());
  right_click();
  EXPECT_TRUE(frame()->isVisible());
  EXPECT_TRUE(box()->toPlainText().startsWith(QStringLiteral("THE COLUMNS OF THE MARK BOOK SETUP")));
  // The language changes between clicks without the window being reopened. The Afrikaans text then
  // proves that each right click reads its file again.
  g_language = true;
  right_click();
  EXPECT_TRUE(box()->toPlainText().startsWith(QStringLiteral("DIE KOLOMME VAN DIE PUNTEBOEK OPSTELLING")));
}

// The explanations come by keyboard too: the Menu key or Shift+F10 on the
// set-up grid, as a right click brings them; F10 alone does not.
TEST_F(column_explanations_test, the_menu_key_and_shift_f10_load_them_too) {
  struct key_case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool shows;
  };
  for (const key_case& c :
       {key_case{Qt::Key_F10, Qt::NoModifier, false}, key_case{Qt::Key_Menu, Qt::NoModifier, true},
        key_case{Qt::Key_F10, Qt::ShiftModifier, true}}) {
    // The key code names the failing case in the test output.
    SCOPED_TRACE(int(c.key));
    // The frame is hidden before each case, so a frame left open by the previous case cannot pass
    // the visibility check.
    frame()->hide();
    ASSERT_TRUE(activate(window));
    find_control(window, QStringLiteral("pboek_grid"))->setFocus();
    press_on_focus(c.key, c.modifiers);
    EXPECT_EQ(frame()->isVisible(), c.shows);
    // F10 alone shows nothing, so there is no text or focus to check.
    if (!c.shows) continue;
    EXPECT_TRUE(box()->toPlainText().startsWith(QStringLiteral("THE COLUMNS OF THE MARK BOOK SETUP")));
    EXPECT_EQ(QApplication::focusWidget(), box());
    keep_picture(window, QStringLiteral("pboek_opstel_explanations_by_key_%1").arg(int(c.key)));
  }
}

// The explanations are no keyboard trap, in either language: opened by the
// Menu key from the set-up grid, Tab and Ctrl+Tab go from the text to PRINT
// and OK and round again, Shift+Tab back the other way, never typing a tab
// into the text nor reaching the grid under the frame; Escape puts them
// away with the keyboard back on the grid.
TEST_F(column_explanations_test, tab_goes_round_the_frame_and_escape_leaves_it) {
  for (const bool afrikaans : {false, true}) {
    SCOPED_TRACE(afrikaans);
    // Set before the Menu key, so the frame's button texts checked below follow this language.
    g_language = afrikaans;
    ASSERT_TRUE(activate(window));
    QWidget* grid = find_control(window, QStringLiteral("pboek_grid"));
    grid->setFocus();
    press_on_focus(Qt::Key_Menu);
    ASSERT_TRUE(frame()->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), box());
    const QString text = box()->toPlainText();
    // Three Tabs from the text visit PRINT, OK and the text again. The focus ring therefore holds
    // just these three controls and never the grid under the frame.
    EXPECT_EQ(tab_walk(3), QStringList({"kb_druk", "kb_ok", "kolom_beskrywings"}));
    // From the text, Ctrl+Tab moves on to PRINT like Tab, instead of staying in the box.
    press_on_focus(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("kb_druk"));
    QStringList back;
    for (int i = 0; i < 3; ++i) {
      // Shift+Tab from PRINT goes back through the text and OK to PRINT: the same ring in reverse.
      press_on_focus(Qt::Key_Backtab, Qt::ShiftModifier);
      back << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(back, QStringList({"kolom_beskrywings", "kb_ok", "kb_druk"}));
    EXPECT_EQ(box()->toPlainText(), text);  // no tab typed into the text
    EXPECT_EQ(window->control<QPushButton>(QStringLiteral("kb_druk"))->text(),
              afrikaans ? QStringLiteral("DRUK") : QStringLiteral("PRINT"));
    // Escape must both hide the frame and hand the keyboard back to the grid it was opened from.
    press_on_focus(Qt::Key_Escape);
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), grid);
  }
}

TEST_F(column_explanations_test, a_missing_file_shows_an_empty_box) {
  // Only the English file is removed, the one the default language reads. The frame must still
  // open, with an empty document.
  QFile::remove(drives.native_drive('C') + QStringLiteral("/PROGRAM/kolom_info.eng"));
  right_click();
  EXPECT_TRUE(frame()->isVisible());
  EXPECT_TRUE(box()->document()->isEmpty());
}

TEST_F(column_explanations_test, keys_format_the_selection) {
  right_click();
  box()->setFocus();
  select(1, 4);  // "Each"
  // Ctrl+U upper-cases only the selected characters: "Each row" becomes "EACH row", and the rest
  // of the paragraph is unchanged.
  key(Qt::Key_U);
  EXPECT_TRUE(box()->document()->findBlockByNumber(1).text().startsWith(QStringLiteral("EACH row")));
  EXPECT_EQ(box()->document()->findBlockByNumber(1).textList(), nullptr);
  // Ctrl+B toggles a bullet list on the paragraph. The first press makes it a list item; the
  // second takes it out again.
  key(Qt::Key_B);
  EXPECT_NE(box()->document()->findBlockByNumber(1).textList(), nullptr);
  key(Qt::Key_B);
  EXPECT_EQ(box()->document()->findBlockByNumber(1).textList(), nullptr);
  // Ctrl+L indents the paragraph by 600 twips, read back through the rich-text helper.
  key(Qt::Key_L);
  EXPECT_EQ(platform::paragraph_indent_twips(box()->document()->findBlockByNumber(1).blockFormat()), 600);
  // Row 1, column 1 of the set-up grid is made current and given a text. Ctrl+G must then put that
  // text in place of the box's whole content.
  setup().set_row(1);
  setup().set_col(1);
  setup().set_text(QStringLiteral("CELL TEXT"));
  key(Qt::Key_G);
  EXPECT_EQ(box()->toPlainText(), QStringLiteral("CELL TEXT"));
}

TEST_F(column_explanations_test, the_font_dialog_sets_the_selection) {
  right_click();
  box()->setFocus();
  select(0, 3);
  // The scripted font dialog returns this choice on Ctrl+F1. Its colour value 0x0000FF is expected
  // back as QColor(255, 0, 0), so red is taken from the lowest byte.
  platform::font_choice chosen{QStringLiteral("Courier New"), 16, false, true, false, 0x0000FF};
  dialogs.expect_font().choose_font(chosen);
  key(Qt::Key_F1);
  QTextCursor c(box()->document()->findBlockByNumber(0));
  // A cursor's charFormat is that of the character before it. The cursor therefore steps one past
  // the block's start to read the first selected character.
  c.setPosition(c.position() + 1);
  EXPECT_EQ(c.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
  EXPECT_EQ(c.charFormat().fontPointSize(), 16);
  EXPECT_TRUE(c.charFormat().fontItalic());
  EXPECT_EQ(c.charFormat().foreground().color(), QColor(255, 0, 0));
}

TEST_F(column_explanations_test, the_makers_school_keeps_an_edit_with_quotes) {
  // With the school name set to this one, OK writes the edit back to the program folder's file.
  g_school_name = QStringLiteral("RIRUD-EDAVE");
  right_click();
  // The text holds two double quotes and a non-ASCII letter, and both must survive the write and
  // the next read.
  box()->setPlainText(QStringLiteral("Say \"hello\" to \u00EB"));
  window->control<QPushButton>(QStringLiteral("kb_ok"))->click();
  EXPECT_FALSE(frame()->isVisible());
  right_click();
  // The next right click reads the file again and must give the edit back unchanged.
  EXPECT_EQ(box()->toPlainText(), QStringLiteral("Say \"hello\" to \u00EB"));
  const QByteArray file = file_bytes(QStringLiteral("C:\\PROGRAM\\kolom_info.eng"));
  // The text's own two quotes plus the pair around the value would make four. So the quotes inside
  // the text are not written as plain quote characters.
  EXPECT_EQ(file.count('"'), 2);  // only the two around the value
}

TEST_F(column_explanations_test, any_other_school_loses_the_edit_at_the_next_opening) {
  // The file's bytes before any edit, compared at the end.
  const QByteArray before = file_bytes(QStringLiteral("C:\\PROGRAM\\kolom_info.eng"));
  right_click();
  box()->setPlainText(QStringLiteral("changed"));
  // For any other school, OK only closes the frame. The file keeps its bytes, and the next click
  // reloads the original text.
  window->control<QPushButton>(QStringLiteral("kb_ok"))->click();
  right_click();
  EXPECT_TRUE(box()->toPlainText().startsWith(QStringLiteral("THE COLUMNS")));
  EXPECT_EQ(file_bytes(QStringLiteral("C:\\PROGRAM\\kolom_info.eng")), before);
}

TEST_F(column_explanations_test, a_question_mark_in_the_box_is_typed_not_the_example) {
  right_click();
  box()->setFocus();
  // Shift with the question-mark key on the box stays with the text. The set-up grid's cell at row
  // 1, column 1 must remain empty.
  press_key(box(), Qt::Key_Question, Qt::ShiftModifier);
  EXPECT_EQ(setup().text_matrix(1, 1), QString());
}

// Printing the explanations through the printer choice.
class column_explanations_print : public printing_test {
 protected:
  void SetUp() override {
    printing_test::SetUp();
    // The frame is built alone, with no parent window, so its PRINT button can be tested without
    // the set-up window.
    frame = std::make_unique<column_explanations>(nullptr, [] { return QString(); });
    box = frame->box();
    // Two paragraphs, so that printing one can be told apart from printing the whole text.
    box->setPlainText(QStringLiteral("first paragraph\nsecond paragraph"));
  }
  // The texts drawn on the printer's pages.
  QStringList printed() const {
    QStringList words;
    // Only the last document on the recording device is searched. Every non-blank text drawn on
    // any of its pages is kept, trimmed.
    for (const auto& page : device->last().pages)
      for (const auto& op : page.ops)
        if (op.what == platform::print_op::kind::text && !op.text.trimmed().isEmpty())
          words << op.text.trimmed();
    return words;
  }
  std::unique_ptr<column_explanations> frame;
  QTextEdit* box = nullptr;
};

TEST_F(column_explanations_print, prints_the_selection_only) {
  // The cursor starts at paragraph 1 and the selection is stretched to that paragraph's end, so
  // exactly "second paragraph" is selected.
  QTextCursor c(box->document()->findBlockByNumber(1));
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  box->setTextCursor(c);
  dialogs.expect_message(QStringLiteral("PRINTING COMPLETE (1 pages)")).icon(platform::msg_icon::information);
  // While PRINT runs, the printer choice window is answered with its druk_ok button.
  while_choosing([](kies_drukker& w) { click(&w, QStringLiteral("druk_ok")); },
                 [&] { frame->kb_druk_Click(); });
  EXPECT_TRUE(printed().contains(QStringLiteral("second")));
  EXPECT_FALSE(printed().contains(QStringLiteral("first")));
}

TEST_F(column_explanations_print, prints_everything_without_a_selection) {
  // No selection is made here, so both paragraphs must reach the page.
  dialogs.expect_message(QStringLiteral("PRINTING COMPLETE (1 pages)")).icon(platform::msg_icon::information);
  while_choosing([](kies_drukker& w) { click(&w, QStringLiteral("druk_ok")); },
                 [&] { frame->kb_druk_Click(); });
  EXPECT_TRUE(printed().contains(QStringLiteral("first")));
  EXPECT_TRUE(printed().contains(QStringLiteral("second")));
}

}  // namespace
}  // namespace km::test
