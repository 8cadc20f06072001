// The keys every window shares: Enter presses the focused push button as
// Space does, Escape presses the window's cancel button when no control
// used it, a frame keeps Tab and Shift+Tab among its own controls, and a
// choice list chooses by click, Enter or Space.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "platform/ui/choice_list.h"
#include "platform/ui/form.h"
#include "platform/ui/tab_ring.h"
#include "support/qt_dialog_steps.h"
#include "support/window_helpers.h"

namespace km::platform {
namespace {

// A window with OK and CANCEL buttons and a box, CANCEL its cancel button,
// each button counting its presses.
class keys_form : public form {
 public:
  explicit keys_form(bool key_preview) : form(QStringLiteral("keys_form")) {
    auto* column = new QVBoxLayout(this);
    box = new QLineEdit(this);
    ok = new QPushButton(QStringLiteral("OK"), this);
    cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel)})
      column->addWidget(w);
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    on_click(ok, [this] { ++oks; });
    on_click(cancel, [this] { ++cancels; });
    set_cancel_button(cancel);
    set_key_preview(key_preview);
  }
  QLineEdit* box;
  QPushButton* ok;
  QPushButton* cancel;
  int oks = 0;
  int cancels = 0;
};

TEST(form_keys, enter_presses_the_focused_button_and_escape_the_cancel_button) {
  for (const bool preview : {false, true}) {
    SCOPED_TRACE(preview);
    keys_form window(preview);
    ASSERT_TRUE(test::activate(&window));
    window.ok->setFocus();
    test::press_on_focus(Qt::Key_Return);
    test::press_on_focus(Qt::Key_Enter, Qt::KeypadModifier);
    test::press_on_focus(Qt::Key_Space);
    EXPECT_EQ(window.oks, 3);
    EXPECT_EQ(window.cancels, 0);
    // Escape from any control presses CANCEL, and only CANCEL.
    test::press_on_focus(Qt::Key_Escape);
    window.box->setFocus();
    test::press_on_focus(Qt::Key_Escape);
    EXPECT_EQ(window.cancels, 2);
    EXPECT_EQ(window.oks, 3);
    // Enter in the box presses no button; a disabled cancel button is not
    // pressed.
    test::press_on_focus(Qt::Key_Return);
    window.cancel->setEnabled(false);
    test::press_on_focus(Qt::Key_Escape);
    EXPECT_EQ(window.oks, 3);
    EXPECT_EQ(window.cancels, 2);
  }
}

// A window without a cancel button leaves Escape alone.
TEST(form_keys, escape_without_a_cancel_button_presses_nothing) {
  keys_form window(false);
  window.set_cancel_button(nullptr);
  ASSERT_TRUE(test::activate(&window));
  window.ok->setFocus();
  test::press_on_focus(Qt::Key_Escape);
  EXPECT_EQ(window.oks + window.cancels, 0);
}

TEST(form_keys, tab_goes_round_a_frame_and_never_behind_it) {
  form window(QStringLiteral("ring_form"));
  auto* column = new QVBoxLayout(&window);
  auto* before = new QPushButton(QStringLiteral("BEFORE"), &window);
  auto* frame = new QFrame(&window);
  auto* inside = new QVBoxLayout(frame);
  auto* first = new QLineEdit(frame);
  auto* hidden = new QPushButton(QStringLiteral("HIDDEN"), frame);
  auto* last = new QPushButton(QStringLiteral("LAST"), frame);
  inside->addWidget(first);
  inside->addWidget(hidden);
  inside->addWidget(last);
  hidden->hide();
  auto* after = new QPushButton(QStringLiteral("AFTER"), &window);
  column->addWidget(before);
  column->addWidget(frame);
  column->addWidget(after);
  keep_tab_within(frame);
  ASSERT_TRUE(test::activate(&window));
  first->setFocus();
  test::press_on_focus(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), last);
  test::press_on_focus(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), first);
  test::press_on_focus(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), last);
  // Outside the frame Tab goes on as usual.
  before->setFocus();
  test::press_on_focus(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), first);
}

// Ctrl+Tab goes round a frame as Tab does (a text box would take it as a
// tab character); Escape in a frame puts it away, and the keyboard goes
// back to the control that had it when the frame showed, also when the
// frame is put away by its own button.
TEST(form_keys, escape_leaves_a_frame_with_the_keyboard_back_where_it_was) {
  form window(QStringLiteral("frame_form"));
  auto* column = new QVBoxLayout(&window);
  auto* opener = new QPushButton(QStringLiteral("OPEN"), &window);
  auto* frame = new QFrame(&window);
  auto* inside = new QVBoxLayout(frame);
  auto* text = new QTextEdit(frame);
  auto* done = new QPushButton(QStringLiteral("DONE"), frame);
  inside->addWidget(text);
  inside->addWidget(done);
  column->addWidget(opener);
  column->addWidget(frame);
  text->setTabChangesFocus(true);
  keep_tab_within(frame);
  int closes = 0;
  close_with_escape(frame, [&] {
    ++closes;
    frame->hide();
  });
  QObject::connect(done, &QPushButton::clicked, frame, &QWidget::hide);
  frame->hide();
  ASSERT_TRUE(test::activate(&window));
  for (const bool by_escape : {true, false}) {
    SCOPED_TRACE(by_escape);
    opener->setFocus();
    frame->show();
    text->setFocus();
    test::press_on_focus(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), done);
    test::press_on_focus(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), text);
    EXPECT_EQ(text->toPlainText(), QString());
    if (by_escape) {
      test::press_on_focus(Qt::Key_Escape);
      EXPECT_EQ(closes, 1);
    } else {
      done->setFocus();
      test::press_on_focus(Qt::Key_Space);
    }
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), opener);
  }
}

// Alt with a letter is the way to a button's access key, never text: it
// types nothing into a window's box, the letter of an access key presses
// its button, and AltGr (Ctrl+Alt) still types.
TEST(form_keys, alt_with_a_letter_types_nothing_into_a_box) {
  keys_form window(false);
  window.ok->setText(QStringLiteral("&OK"));
  ASSERT_TRUE(test::activate(&window));
  window.box->setFocus();
  test::press_on_focus(Qt::Key_X, Qt::AltModifier);
  test::press_on_focus(Qt::Key_N, Qt::AltModifier);
  EXPECT_EQ(window.box->text(), QString());
  test::press_access_key(&window, Qt::Key_O);
  EXPECT_EQ(window.oks, 1);
  window.box->setFocus();
  QTest::keyClick(window.box, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier);
  test::type_on_focus(QStringLiteral("x"));
  EXPECT_EQ(window.box->text(), QStringLiteral("@x"));
}

// The same in an input box (INPUT TOTAL, a password): Alt+X and Alt+N type
// nothing, the digits typed after them are the answer.
TEST(form_keys, alt_with_a_letter_types_nothing_into_an_input_box) {
  keys_form window(false);
  ASSERT_TRUE(test::activate(&window));
  test::qt_dialog_steps steps({[](QDialog* d) {
    auto* box = d->findChild<QLineEdit*>();
    ASSERT_TRUE(box);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(box, Qt::Key_N, Qt::AltModifier);
    QTest::keyClicks(box, QStringLiteral("50"));
    QTest::keyClick(box, Qt::Key_Return);
  }});
  const input_answer answer = input_box(QStringLiteral("INPUT TOTAL"), QString(), QString());
  steps.verify();
  EXPECT_EQ(answer.text, QStringLiteral("50"));
}

// The option buttons and check boxes show their focus as plainly as a
// push button does, not as a faint tint.
TEST(form_keys, option_buttons_and_check_boxes_show_their_focus_plainly) {
  form window(QStringLiteral("options_form"));
  auto* column = new QVBoxLayout(&window);
  auto* option = new QRadioButton(QStringLiteral("MARK SCALING"), &window);
  auto* check = new QCheckBox(QStringLiteral("DISPLAY EK-LIST"), &window);
  auto* list = new QListWidget(&window);
  list->addItems({QStringLiteral("TASK 1"), QStringLiteral("TASK 2")});
  list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  column->addWidget(option);
  column->addWidget(check);
  column->addWidget(list);
  ASSERT_TRUE(test::activate(&window));
  EXPECT_TRUE(test::focus_is_drawn(option));
  EXPECT_TRUE(test::focus_is_drawn(check));
  EXPECT_TRUE(test::focus_is_drawn(list));
}

TEST(form_keys, a_choice_list_chooses_by_click_enter_and_space) {
  form window(QStringLiteral("list_form"));
  auto* column = new QVBoxLayout(&window);
  auto* list = new choice_list(QStringLiteral("choices"), &window);
  list->addItems({QStringLiteral("ONE"), QStringLiteral("TWO"), QStringLiteral("THREE")});
  column->addWidget(list);
  QSignalSpy chosen(list, &choice_list::chosen);
  QSignalSpy left(list, &choice_list::left);
  ASSERT_TRUE(test::activate(&window));
  list->setFocus();
  list->setCurrentRow(0);
  test::press_on_focus(Qt::Key_Down);
  test::press_on_focus(Qt::Key_Return);
  test::press_on_focus(Qt::Key_Down);
  test::press_on_focus(Qt::Key_Space);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  ASSERT_EQ(chosen.count(), 3);
  EXPECT_EQ(chosen[0][0].toInt(), 1);
  EXPECT_EQ(chosen[1][0].toInt(), 2);
  EXPECT_EQ(chosen[2][0].toInt(), 0);
  test::press_on_focus(Qt::Key_Escape);
  EXPECT_EQ(left.count(), 1);
}

// The focused button shows its focus from the first showing, before any
// Tab, as a frame in the highlight colour, on a coloured bar too.
TEST(form_keys, the_focused_button_shows_a_frame_before_any_tab) {
  keys_form window(false);
  QPalette bar = window.palette();
  bar.setColor(QPalette::Button, QColor(0, 0, 160));
  window.ok->setPalette(bar);
  ASSERT_TRUE(test::activate(&window));
  window.box->setFocus(Qt::MouseFocusReason);
  const QImage plain = window.ok->grab().toImage();
  window.ok->setFocus(Qt::MouseFocusReason);
  test::run_events();
  const QImage focused = window.ok->grab().toImage();
  const QRgb highlight = window.ok->palette().color(QPalette::Highlight).rgb();
  const auto count = [highlight](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == highlight;
    return n;
  };
  EXPECT_GE(count(focused) - count(plain), window.ok->width());  // a frame at least a side long
  test::keep_picture(&window, QStringLiteral("focused_button"));
}

}  // namespace
}  // namespace km::platform
