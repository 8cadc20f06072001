/*
 * Drives the program's windows from tests with Qt's test events and reports through gtest. Lookups
 * add a failure and return null or false rather than stop the test, so the checks that follow
 * still run. Keyboard helpers send each press to whichever widget has focus at that moment, and
 * grid helpers set focus and the current cell before pressing. Several checks return an
 * AssertionResult whose message names the control that failed. wait_past works only with the fake
 * clock.
 */
#include "support/window_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/clock.h"
#include "platform/form_timer.h"
#include "platform/ui/caption_width.h"
#include "platform/ui/grid/bound_grid.h"
#include "platform/ui/grid/flex_grid_view.h"

namespace km::test {

// The root counts as the control when its own name matches; otherwise findChild searches all of
// its descendants.
QWidget* find_control(QWidget* root, const QString& name) {
  if (!root) {
    ADD_FAILURE() << "no window to look for control " << name.toStdString() << " in";
    return nullptr;
  }
  if (root->objectName() == name) return root;
  QWidget* w = root->findChild<QWidget*>(name);
  if (!w)
    ADD_FAILURE() << "window " << root->objectName().toStdString() << " has no control "
                  << name.toStdString();
  return w;
}

platform::flex_grid& grid_of(QWidget* root, const QString& name) {
  auto* view = find_control_as<platform::flex_grid_view>(root, name);
  // Throws instead of returning, because no null reference can be given back.
  if (!view) throw std::runtime_error("no grid control " + name.toStdString());
  return view->grid();
}

bool click(QWidget* root, const QString& button_name) {
  auto* button = find_control_as<QAbstractButton>(root, button_name);
  if (!button) return false;
  // Visibility is judged against the button's own window, so the button counts as visible before
  // that window is shown if nothing in between hides it.
  if (!button->isVisibleTo(button->window()) || !button->isEnabled()) {
    ADD_FAILURE() << "button " << button_name.toStdString() << " cannot be clicked (hidden or disabled)";
    return false;
  }
  QTest::mouseClick(button, Qt::LeftButton);
  return true;
}

bool type_text(QWidget* root, const QString& edit_name, const QString& text, bool clear_first) {
  auto* edit = find_control_as<QLineEdit>(root, edit_name);
  if (!edit) return false;
  // Focus is set first so the keys reach the edit as typed keys would; with clear_first the old
  // text goes before the first key.
  edit->setFocus(Qt::OtherFocusReason);
  if (clear_first) edit->clear();
  QTest::keyClicks(edit, text);
  return true;
}

void press_key(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(target, Qt::Key(key), modifiers);
}

bool activate(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
  if (QTest::qWaitForWindowActive(window)) return true;
  ADD_FAILURE() << "the window " << window->objectName().toStdString() << " did not become active";
  return false;
}

namespace {

QWidget* keyboard_focus() {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) ADD_FAILURE() << "no control has the keyboard focus";
  return focus;
}

}  // namespace

void type_on_focus(const QString& text) {
  // Focus is looked up again for every character, because a key press can move the focus to
  // another control.
  for (const QChar c : text) {
    QWidget* focus = keyboard_focus();
    if (!focus) return;
    QTest::keyClicks(focus, QString(c));
  }
}

void press_on_focus(int key, Qt::KeyboardModifiers modifiers) {
  if (QWidget* focus = keyboard_focus()) QTest::keyClick(focus, Qt::Key(key), modifiers);
}

void run_events(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    // Deferred deletes are sent on purpose, because processEvents leaves deleteLater requests
    // pending, so windows closed in one round are gone before the next.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void wait_past(qint64 until_ms) {
  // Refused on the real clock; the loop pumps until the clock reads strictly more than until_ms,
  // so a deadline equal to the current time still pumps at least once.
  if (platform::clock().runs_by_itself()) throw std::logic_error("wait_past needs a fake clock");
  while (platform::clock().monotonic_ms() <= until_ms) platform::pump_events();
}

}  // namespace km::test

namespace km::test {

::testing::AssertionResult placed_as_centred(const QWidget* window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return ::testing::AssertionFailure() << "no screen";
  const QRect area = screen->geometry();
  const QRect shown = window->geometry();
  // centre_form places the window's corner by its own size, as the platform
  // placed a window by its outer size.
  // Where the screen is too small for that, the title bar (32 pixels) and
  // the left border (4) stay on the screen's work area.
  const QRect work = screen->availableGeometry();
  const QPoint corner = window->frameGeometry().topLeft();
  // The expected x is the centred position, or the work area's left plus the border if that is
  // larger; for example, a screen 1920 wide and a window 800 wide give (1920-800)/2 = 560, and 560
  // beats 4.
  const int dx = corner.x() - std::max(area.x() + (area.width() - shown.width()) / 2, work.left() + 4);
  // The expected y is the centred position lifted by the title bar, but not above the work area's
  // top plus the bar; for example, a height of 1080 and a window 600 high give 240-32 = 208.
  const int dy = corner.y() - std::max(area.y() + (area.height() - shown.height()) / 2 - 32, work.top() + 32);
  // Up to one pixel either way is accepted, which covers the rounding of the integer halving.
  if (std::abs(dx) > 1 || std::abs(dy) > 1)
    return ::testing::AssertionFailure()
           << "the window at (" << corner.x() << ", " << corner.y() << ") size " << shown.width() << " x "
           << shown.height() << " is off centre by " << dx << ", " << dy;
  // The window must also be wide enough to show its whole caption.
  if (shown.width() < platform::width_for_caption(window->windowTitle()))
    return ::testing::AssertionFailure()
           << "the caption needs " << platform::width_for_caption(window->windowTitle())
           << " pixels, the window is " << shown.width();
  return ::testing::AssertionSuccess();
}

void walk_grid(platform::bound_grid* grid, const std::vector<grid_key_step>& steps) {
  for (const grid_key_step& s : steps) {
    SCOPED_TRACE(testing::Message() << "key " << QKeySequence(s.key | s.modifiers).toString().toStdString()
                                    << " from " << s.from.first << ", " << s.from.second);
    // The keyboard first: a window may lay its grid out afresh when the
    // grid takes it from another control.
    grid->current_view()->setFocus();
    grid->set_current(s.from.first, s.from.second);
    press_on_focus(s.key, s.modifiers);
    // The landing cell is checked for each step, including steps whose key leaves the grid.
    EXPECT_EQ(std::pair(grid->row(), grid->col()), s.to);
    QWidget* focus = QApplication::focusWidget();
    const std::string name = focus ? focus->objectName().toStdString() : std::string("none");
    // A key that leaves the grid must put focus outside it, and on s.focus when that is named; a
    // key that stays may also land in a QListWidget, which counts as staying.
    if (s.leaves_grid) {
      EXPECT_TRUE(focus && !grid->isAncestorOf(focus)) << name;
      if (s.focus) {
        EXPECT_EQ(name, s.focus);
      }
    } else
      EXPECT_TRUE(focus && (grid->isAncestorOf(focus) || focus->inherits("QListWidget"))) << name;
  }
}

QStringList buttons_tab_reaches(platform::bound_grid* grid, bool forward) {
  grid->current_view()->setFocus();
  QStringList reached;
  // At most 40 presses, so a focus that never returns to the grid ends in a failure instead of an
  // endless loop; controls that are not push buttons are passed but not listed.
  for (int i = 0; i < 40; ++i) {
    if (forward)
      press_on_focus(Qt::Key_Tab);
    else
      press_on_focus(Qt::Key_Backtab, Qt::ShiftModifier);
    QWidget* focus = QApplication::focusWidget();
    // No focus at all ends the walk early, and it is reported as the keyboard never coming back.
    if (!focus) break;
    if (grid->isAncestorOf(focus)) return reached;
    if (focus->inherits("QPushButton")) reached << focus->objectName();
  }
  ADD_FAILURE() << "the keyboard never came back into the grid";
  return reached;
}

QStringList button_row(QWidget* window, const QString& one_of_them) {
  QWidget* named = find_control(window, one_of_them);
  if (!named) return {};
  std::vector<QPushButton*> row;
  // The row is the visible, enabled push buttons that share the named button's parent and whose
  // top lies within half their height of its top, sorted below from left to right by their place
  // in the window.
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->isVisible() && b->isEnabled() && b->parentWidget() == named->parentWidget() &&
        std::abs(b->mapTo(window, QPoint()).y() - named->mapTo(window, QPoint()).y()) < b->height() / 2)
      row.push_back(b);
  std::sort(row.begin(), row.end(), [window](QPushButton* a, QPushButton* b) {
    return a->mapTo(window, QPoint()).x() < b->mapTo(window, QPoint()).x();
  });
  QStringList names;
  for (QPushButton* b : row) names << b->objectName();
  return names;
}

void expect_tab_walks_the_bar(platform::bound_grid* grid, QWidget* window, const QString& one_of_them) {
  QStringList bar = button_row(window, one_of_them);
  EXPECT_EQ(buttons_tab_reaches(grid), bar);
  // Shift+Tab from the grid must meet the same buttons in reverse order.
  std::reverse(bar.begin(), bar.end());
  EXPECT_EQ(buttons_tab_reaches(grid, false), bar);
}

::testing::AssertionResult access_keys_apart(QWidget* window) {
  QHash<QString, QString> holder;  // access key -> button
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    // Buttons with no text, or hidden within the window, need no access key.
    if (b->text().isEmpty() || !b->isVisibleTo(window)) continue;
    // mnemonic gives the Alt sequence of the letter after a single &; for example "&Save" gives
    // Alt+S, and it is empty when the text has no marker.
    const QString key = QKeySequence::mnemonic(b->text()).toString();
    if (key.isEmpty())
      return ::testing::AssertionFailure()
             << b->objectName().toStdString() << " (" << b->text().toStdString() << ") has no access key";
    // The first clash ends the check and names the two buttons and the key they share.
    if (holder.contains(key))
      return ::testing::AssertionFailure() << b->objectName().toStdString() << " and "
                                           << holder[key].toStdString() << " share " << key.toStdString();
    holder.insert(key, b->objectName());
  }
  return ::testing::AssertionSuccess();
}

void expect_captions_with_access_keys(QWidget* window,
                                      const std::vector<std::pair<const char*, const char*>>& captions) {
  for (const auto& [name, caption] : captions)
    EXPECT_EQ(shown_caption(window, QLatin1String(name)), QString::fromUtf8(caption)) << name;
  EXPECT_TRUE(access_keys_apart(window));
}

void press_access_key(QWidget* window, Qt::Key key) {
  // The Alt press may click a button that closes the window, so the window is watched through a
  // QPointer, which becomes null once the window is deleted.
  const QPointer<QWidget> watched = window;
  press_on_focus(key, Qt::AltModifier);
  // Waits up to 2000 ms until no button in the window is shown pressed, then runs pending events
  // so the click's effects settle.
  const bool released = QTest::qWaitFor(
      [&watched] {
        if (!watched) return true;  // the click closed the window
        const QList<QAbstractButton*> buttons = watched->findChildren<QAbstractButton*>();
        return std::none_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return b->isDown(); });
      },
      2000);
  if (!released) ADD_FAILURE() << "a button stayed pressed after its access key";
  run_events();
}

QString shown_caption(QWidget* root, const QString& button_name) {
  auto* b = qobject_cast<QAbstractButton*>(find_control(root, button_name));
  // A missing control, or one that is not a button, gives this marker text, so a caption
  // comparison fails and shows it.
  if (!b) return QStringLiteral("<no button>");
  QString text = b->text();
  // Each doubled && is parked as \x01, single & markers are dropped, and the parked ones come back
  // as one &; for example "Save && &Close" gives "Save & Close".
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(u'&');
  return text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

// The first character goes to the grid view, which opens the editor; the rest go to that editor,
// and Return commits. With no editor open, only the first key is sent.
void type_into_cell(platform::bound_grid* grid, int row, int col, const QString& text) {
  grid->set_current(row, col);
  grid->current_view()->setFocus();
  QTest::keyClicks(grid->current_view(), text.left(1));
  if (text.size() > 1 && grid->editor()) QTest::keyClicks(grid->editor(), text.mid(1));
  if (grid->editor()) QTest::keyClick(grid->editor(), Qt::Key_Return);
}

QStringList tab_walk(int presses) {
  QStringList reached;
  for (int i = 0; i < presses; ++i) {
    press_on_focus(Qt::Key_Tab);
    const QWidget* focus = QApplication::focusWidget();
    // "(none)" marks a press after which nothing had focus, so the list shows the whole order,
    // gaps included.
    reached << (focus ? focus->objectName() : QStringLiteral("(none)"));
  }
  return reached;
}

::testing::AssertionResult focus_is_drawn(QWidget* control, QWidget* elsewhere, int pixels, int contrast) {
  if (!control) return ::testing::AssertionFailure() << "no control";
  const QString name = control->objectName();
  control->setFocus(Qt::TabFocusReason);
  run_events(1);
  if (!control->hasFocus()) return ::testing::AssertionFailure() << name.toStdString() << " takes no focus";
  // Both pictures are converted to RGB32 so they compare pixel by pixel in one format.
  const QImage with = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (elsewhere)
    elsewhere->setFocus(Qt::TabFocusReason);
  else
    control->clearFocus();
  run_events(1);
  const QImage without = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (with.size() != without.size()) return ::testing::AssertionSuccess();
  int changed = 0;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x) {
      const QRgb a = with.pixel(x, y), b = without.pixel(x, y);
      // A pixel counts as changed when its largest channel difference reaches contrast; for
      // example, red 200 against 120 with a contrast of 64 differs by 80 and counts.
      const int d = std::max(
          {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      if (d >= contrast) ++changed;
    }
  if (changed >= pixels) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << name.toStdString() << " shows its focus in " << changed
                                       << " pixels of clear contrast (" << pixels << " needed)";
}

void keep_picture(QWidget* window, const QString& name) {
  const QString folder = qEnvironmentVariable("KM_PICTURES");
  // Pictures are kept only when KM_PICTURES names a folder; otherwise the call does nothing.
  if (folder.isEmpty() || !window) return;
  run_events();
  QDir().mkpath(folder);
  // The top-level window is grabbed, so a control passed in gives a picture of its whole window,
  // saved as the name plus .png.
  window->window()->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

}  // namespace km::test
