/*
 * Lays out and fills the date, clock and version labels of a window's status panel, and logs the
 * window to the audit trail. show_status_labels builds the version text. place_labels then walks
 * every descendant once to move the three labels and note which containers to paint.
 * add_internet_version_label adds a second version line when none exists, and fill_labels walks
 * again to set fonts, colours and texts. The added label must exist before that second walk, or it
 * would keep its placeholder text unstyled. show_window_heading wraps all this and also fills the
 * heading labels.
 */
#include "shell/status_labels.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPointer>

#include "common/shared_variables.h"
#include "common/text_routines.h"
#include "platform/clock.h"
#include "platform/date_time.h"
#include "platform/value.h"
#include "shell/audit_trail.h"
#include "shell/menu_form.h"
#include "shell/suite_programs.h"
#include "shell/version_numbers.h"

namespace km {

namespace {

using platform::twips_to_pixels;

// The panel colour, standing in for the colour of inactive title bars: a
// blue-grey dark enough for the white date and time (5.3 : 1) and light
// enough for the black version line (3.9 : 1).
constexpr QRgb inactive_caption = qRgb(70, 110, 150);

// Room kept between the status labels and the edge of their panel.
constexpr int panel_margin_px = 4;

// Both the Window and Button roles are set so that containers and button-like controls alike show
// the colour, and autoFillBackground makes a child paint its background at all. Null is ignored
// because callers pass parentWidget() results.
void set_back_colour(QWidget* widget, const QColor& colour) {
  if (!widget) return;
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  palette.setColor(QPalette::Button, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

void set_top_twips(QWidget* widget, double twips) { widget->move(widget->x(), twips_to_pixels(twips)); }

// Every control gets the 8-point regular face and the colour in all three text roles, but only a
// QLabel gets the text. With fit_to_text the label takes exactly its text's size and may shrink;
// otherwise it only grows.
void style_label(QWidget* widget, const QString& font_name, const QColor& colour, const QString& text,
                 bool fit_to_text = false) {
  QFont font(font_name);
  font.setPointSizeF(8);
  font.setBold(false);
  widget->setFont(font);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  palette.setColor(QPalette::ButtonText, colour);
  widget->setPalette(palette);
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(text);
    if (fit_to_text) {
      label->adjustSize();
    } else {
      // The size the label was given is the least; it grows to show its
      // whole text in the fonts installed here.
      label->resize(label->size().expandedTo(label->sizeHint()));
    }
  }
}

// A panel grows to hold the labels placed in it.
void grow_to_hold_children(QWidget* panel) {
  if (!panel) return;
  QSize needed = panel->size();
  // Only visible direct children count. Each needs its right and bottom edge plus one, since
  // right() is inclusive, plus the margin. Example: in the 260×64 panel, a label at x 6 that is
  // 270 wide has right() 275 and needs 280; one 248 wide needs 258, so the width stays 260.
  for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->isHidden())
      needed = needed.expandedTo(QSize(child->geometry().right() + 1 + panel_margin_px,
                                       child->geometry().bottom() + 1 + panel_margin_px));
  if (needed == panel->size()) return;
  // A panel sized with setFixedSize stays fixed, now at the larger size; one that could already
  // grow only has its minimum raised, so a layout may still give it more.
  if (panel->minimumSize() == panel->maximumSize())
    panel->setFixedSize(needed);
  else
    panel->setMinimumSize(needed);
  panel->resize(needed);
}

QString upper_name(const QWidget* widget) { return widget->objectName().toUpper(); }

// What the first pass over the window's controls found.
struct label_places {
  // These read as null if the widget is deleted between the passes; when several controls match,
  // the last one found wins.
  QPointer<QWidget> prg_version;
  QPointer<QWidget> version_container;
  QPointer<QWidget> exit_container;
  // Set when the window already has the second version line, so repeated calls add no duplicate.
  bool has_internet_version = false;
};

label_places place_labels(platform::form& window) {
  label_places found;
  const QColor panel = status_panel_colour();
  for (QWidget* control : window.findChildren<QWidget*>()) {
    const QString name = control->objectName();
    if (name == QLatin1String("ops_datum")) {
      // The date, clock and version lines stack 240 twips apart from 120 down; the added internet
      // line follows at 840.
      set_top_twips(control, 120);
    } else if (name == QLatin1String("ops_tyd")) {
      set_top_twips(control, 360);
    } else if (name == QLatin1String("prg_version")) {
      set_top_twips(control, 600);
      found.prg_version = control;
      found.version_container = control->parentWidget();
      set_back_colour(found.version_container, panel);
    } else if (name == QLatin1String("internet_version")) {
      found.has_internet_version = true;
    }
    // Tested for every control, even those matched above, in any letter case. The exit control's
    // parent is painted, and that parent's parent too unless it is the window; the outermost
    // painted one becomes the container whose children fill_labels paints.
    if (upper_name(control).contains(QLatin1String("EXIT"))) {
      QWidget* container = control->parentWidget();
      if (!container) continue;
      set_back_colour(container, panel);
      found.exit_container = container;
      QWidget* outer = container->parentWidget();
      if (container != &window && outer && outer != &window) {
        set_back_colour(outer, panel);
        found.exit_container = outer;
      }
    }
  }
  return found;
}

void add_internet_version_label(const label_places& found) {
  if (!found.prg_version || !found.version_container || found.has_internet_version) return;
  auto* label = new QLabel(QStringLiteral("version"), found.version_container);
  label->setObjectName(QStringLiteral("internet_version"));
  label->setGeometry(found.prg_version->x(), twips_to_pixels(840), twips_to_pixels(510),
                     twips_to_pixels(195));
  // A child created under an already visible parent stays hidden until shown; raise puts it above
  // siblings created earlier.
  label->show();
  label->raise();
}

void fill_labels(platform::form& window, const label_places& found, const QString& version_text) {
  const QColor panel = status_panel_colour();
  const double now = platform::clock().now();
  for (QWidget* control : window.findChildren<QWidget*>()) {
    QWidget* container = control->parentWidget();
    // Direct children of either container fill their background with the panel colour instead of
    // their own.
    if (container && ((found.version_container && container == found.version_container) ||
                      (found.exit_container && container == found.exit_container)))
      set_back_colour(control, panel);
    const QString name = control->objectName();
    if (name == QLatin1String("ops_datum")) {
      style_label(control, QStringLiteral("TAHOMA"), Qt::white,
                  format_date(platform::Value::date(platform::date_part(now))).to_text());
    } else if (name == QLatin1String("ops_tyd")) {
      style_label(control, QStringLiteral("TAHOMA"), Qt::white, platform::time_text(now));
    } else if (name == QLatin1String("prg_version")) {
      // Fitted to its text, so a short version line shrinks the label; grow_to_hold_children then
      // widens the panel for a long one.
      style_label(control, QStringLiteral("Copperplate Gothic"), Qt::red, version_text, true);
    } else if (name == QLatin1String("internet_version")) {
      style_label(
          control, QStringLiteral("Copperplate Gothic"), Qt::black,
          get_internet_version().trimmed() + QStringLiteral(" (") + suite_web_address + QLatin1Char(')'));
    }
  }
}

}  // namespace

QColor status_panel_colour() { return QColor::fromRgb(inactive_caption); }

QString show_status_labels(platform::form& window) {
  // A system that gives no product name shows none: no empty brackets.
  const QString system = g_windows_name.trimmed();
  // Example: a name of "  x " trims to "x" and gives g_windows_extra followed by the upper-cased
  // name in brackets; a name of only spaces gives g_windows_extra alone.
  const QString version_text = system.isEmpty() ? g_windows_extra
                                                : g_windows_extra + QStringLiteral(" (") +
                                                      upper_case_afrikaans(system) + QLatin1Char(')');
  const label_places found = place_labels(window);
  add_internet_version_label(found);
  window.set_key_preview(true);
  fill_labels(window, found, version_text);
  grow_to_hold_children(found.version_container);
  // One audit record is appended per call, under the window's name.
  append_audit_record(current_audit_entry(window.name()));
  return version_text;
}

void show_window_heading(platform::form& window) {
  window.control<QLabel>(QStringLiteral("dir_disp"))->setText(g_data_folder);
  window.control<QLabel>(QStringLiteral("ops_ops1"))
      ->setText(g_school_name == maker_test_school ? window.caption() : g_school_name);
  window.control<QLabel>(QStringLiteral("prg_version"))->setText(show_status_labels(window));
}

}  // namespace km
