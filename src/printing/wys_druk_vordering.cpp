/*
 * Builds the print progress form and makes it the print job's wait view from its construction
 * until its destruction. begin and end bracket one wait: begin installs an application-wide event
 * filter, and end removes it and hides the way-out button. left reports whether the user pressed
 * that button or Escape in between. The busy bar stands still while its range is 0 to 1 and runs
 * while play_animation sets a range of 0 to 0. The form is created through a factory registered
 * under one window name, by which it is also found.
 */
#include "printing/wys_druk_vordering.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "common/language_text.h"
#include "common/ui/gradient_painting.h"
#include "platform/ui/window_registry.h"
#include "printing/rotated_text.h"

namespace km {

namespace {

const QString window_name = QStringLiteral("wys_druk_vordering");

QLabel* make_label(QWidget* parent, const QString& name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// The user's input: keys, clicks and the wheel.
bool is_user_input(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

}  // namespace

QString waiting_for_printer_text() {
  return in_language(u"WAG VIR DIE DRUKKER ...", u"WAITING FOR THE PRINTER ...");
}

QString leave_wait_text() { return in_language(u"GAAN VOORT MET WERK", u"CARRY ON WORKING"); }

wys_druk_vordering::wys_druk_vordering() : form(window_name) {
  move_twips(0, 0, 5700, 2700);

  background_ = new platform::picture_box(this, QStringLiteral("Picture1"));
  background_->setGeometry(rect());
  shadow_ = new platform::picture_box(background_, QStringLiteral("Picture2"));

  frame_ = new QFrame(background_);
  frame_->setObjectName(QStringLiteral("druk_raam"));
  frame_->setFrameShape(QFrame::Box);
  frame_->setGeometry(platform::twips_to_pixels(240), platform::twips_to_pixels(240),
                      platform::twips_to_pixels(5100), platform::twips_to_pixels(2100));
  frame_->setAutoFillBackground(true);

  heading_ = new QLineEdit(frame_);
  heading_->setObjectName(QStringLiteral("wdv_opskrif"));
  heading_->setReadOnly(true);
  heading_->setAlignment(Qt::AlignCenter);
  QFont bold = heading_->font();
  bold.setBold(true);
  heading_->setFont(bold);
  printer_name_ = make_label(frame_, QStringLiteral("wdv_drukker"));
  page_ = make_label(frame_, QStringLiteral("wdv_bladsy"));
  page_->setFont(bold);
  busy_ = new QProgressBar(frame_);
  busy_->setObjectName(QStringLiteral("Animation1"));
  busy_->setTextVisible(false);
  // A range of 0 to 1 at value 0 shows an empty, still bar.
  busy_->setRange(0, 1);
  busy_->setValue(0);
  leave_ = new QPushButton(frame_);
  leave_->setObjectName(QStringLiteral("wdv_los"));
  leave_->hide();
  // The click only sets the flag; the waiting code reads it through left().
  on_signal(leave_, &QPushButton::clicked, [this] { left_ = true; });

  auto* column = new QVBoxLayout(frame_);
  column->setContentsMargins(6, 4, 6, 4);
  column->setSpacing(2);
  column->addWidget(heading_);
  column->addWidget(printer_name_);
  column->addWidget(page_);
  column->addWidget(busy_);
  column->addWidget(leave_, 0, Qt::AlignHCenter);
  platform::set_job_wait_view(this);
}

wys_druk_vordering::~wys_druk_vordering() {
  if (waiting_) qApp->removeEventFilter(this);
  // Cleared only while this form is still the wait view, so a view set after it stays.
  if (platform::job_wait() == this) platform::set_job_wait_view(nullptr);
}

void wys_druk_vordering::begin() {
  // Reset, so a leave from an earlier wait does not count for this one.
  left_ = false;
  waiting_ = true;
  qApp->installEventFilter(this);
  // Shown only while a report prints: without it on the screen the user's
  // input goes nowhere until the job is told.
  if (!isVisible()) return;
  page_->setText(waiting_for_printer_text());
  leave_->setText(leave_wait_text());
  // Its caption whole, with room for the focus frame round it.
  leave_->setMinimumSize(leave_->sizeHint() + QSize(12, 4));
  leave_->show();
  raise();
  activateWindow();
  leave_->setFocus(Qt::OtherFocusReason);
}

void wys_druk_vordering::end() {
  // Returns at once when no wait is under way, so a second end, or one without begin, removes no
  // filter and hides nothing.
  if (!waiting_) return;
  waiting_ = false;
  qApp->removeEventFilter(this);
  leave_->hide();
}

bool wys_druk_vordering::eventFilter(QObject* watched, QEvent* event) {
  // Outside a wait, and for anything but keys, clicks, the wheel and context menus, events pass on
  // unchanged.
  if (!waiting_ || !is_user_input(event->type())) return false;
  // Input to the form or to any widget inside it is handled below. Input to a widget of another
  // window is swallowed, and input to an object that is not a widget passes.
  auto* widget = qobject_cast<QWidget*>(watched);
  const bool mine = widget && (widget == this || isAncestorOf(widget));
  if (!mine) return widget != nullptr;  // meant for another window: goes nowhere
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      left_ = true;
      return true;
    }
    // Enter on the way out takes it, as Space does.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && widget == leave_) {
      leave_->click();
      return true;
    }
    // Tab stays on the one control.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return true;
  }
  // Everything else meant for the form, clicks on the button included, takes its usual course.
  return false;
}

void wys_druk_vordering::on_load() { draw_gradient_frame(*shadow_, *frame_); }

void wys_druk_vordering::play_animation() {
  busy_->setVisible(true);
  busy_->raise();
  busy_->setRange(0, 0);  // no end: the bar runs to and fro
  playing_ = true;
}

void wys_druk_vordering::stop_animation() {
  // Back to the still, empty bar the constructor set up.
  busy_->setRange(0, 1);
  busy_->setValue(0);
  playing_ = false;
}

wys_druk_vordering* progress_window() {
  // Gives nullptr when no form of this name is loaded, or when the form found is not of this
  // class.
  return qobject_cast<wys_druk_vordering*>(platform::find_form(window_name));
}

wys_druk_vordering* load_progress_window() {
  // The factory is registered on first need, so loading works even when
  // register_wys_druk_vordering has not been called.
  if (!platform::has_form_factory(window_name)) register_wys_druk_vordering();
  return qobject_cast<wys_druk_vordering*>(platform::load_form(window_name));
}

// Only the list of rotated pictures is cleared; the form itself is left as it is.
void reset_progress_window() { clear_rotated_pictures(); }

void register_wys_druk_vordering() {
  platform::register_form(window_name, [] { return new wys_druk_vordering; });
}

}  // namespace km
