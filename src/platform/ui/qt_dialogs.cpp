/*
 * Shows the program's prompts with Qt: message and input boxes, folder and file pickers, the
 * printer and font dialogs, plus clipboard access and closing prompts left open. Each prompt is
 * parented to the active window, or else to the window the last prompt handed the keyboard back
 * to. A focus_return built first in each call is destroyed after the dialog, so focus comes back
 * only once the dialog is gone. Button captions follow current_dialog_language, and use_qt_dialogs
 * installs one static instance with set_dialogs.
 */
#include "platform/ui/qt_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "platform/dialog_language.h"
#include "platform/ui/caption_width.h"
#include "platform/ui/drive_file_dialog.h"
#include "platform/ui/printer/printer_dialog_paper.h"
#include "platform/win_path.h"

namespace km::platform {

namespace {

// The window the last prompt gave the keyboard back to. The window system
// makes it active again a moment after the prompt closed; a prompt that
// comes at once (a message after an input box) belongs to it meanwhile.
QPointer<QWidget>& window_given_back() {
  // A QPointer turns null when its window is destroyed, so a closed window is never handed out as
  // a parent.
  static QPointer<QWidget> window;
  return window;
}
QPointer<QWidget>& control_given_back() {
  static QPointer<QWidget> control;
  return control;
}

// The window a prompt is shown over: the active one, else the one the
// last prompt gave the keyboard back to while it is on the screen.
QWidget* prompting_window() {
  // The active window wins; the remembered one is used only while it is still visible, so a hidden
  // window never becomes a parent.
  if (QWidget* active = QApplication::activeWindow()) return active;
  QWidget* back = window_given_back();
  return back && back->isVisible() ? back : nullptr;
}

QWidget* dialog_parent() { return prompting_window(); }

// Gives the keyboard back when a dialog closes: to the window it was shown
// over, at the control that had the focus, or, when that control went out
// of sight meanwhile (the window changed its view behind the dialog), at
// the window's first control that takes the keyboard. The teacher types on
// at once, without a click.
class focus_return {
 public:
  // window_ is declared before control_ and so is set first, which the control test needs. With no
  // focused widget (the window not yet active again), the control given back last time is reused,
  // but only for that same window.
  focus_return()
      : window_(prompting_window()),
        control_(QApplication::focusWidget()      ? QApplication::focusWidget()
                 : window_ == window_given_back() ? control_given_back().data()
                                                  : nullptr) {}
  // Nothing is restored when the window was closed or hidden while the dialog ran.
  ~focus_return() {
    if (!window_ || !window_->isVisible()) return;
    QWidget* target = takes_keys(control_) ? control_.data() : nullptr;
    // Walks the focus chain from the window until it wraps back to it, taking the first control
    // that accepts the keyboard; used only when the remembered control no longer qualifies.
    for (QWidget* w = window_->nextInFocusChain(); !target && w && w != window_; w = w->nextInFocusChain())
      if (takes_keys(w)) target = w;
    window_->activateWindow();
    if (target) target->setFocus(Qt::OtherFocusReason);
    // Remembered so a prompt that follows at once, before the window system reactivates this
    // window, is still shown over it.
    window_given_back() = window_;
    control_given_back() = target;
  }
  focus_return(const focus_return&) = delete;
  focus_return& operator=(const focus_return&) = delete;

 private:
  // A control qualifies only when it is non-null, belongs to the same window, is visible and
  // enabled, and accepts Tab focus.
  bool takes_keys(const QWidget* w) const {
    return w && w->window() == window_ && w->isVisible() && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus);
  }
  QPointer<QWidget> window_;
  QPointer<QWidget> control_;
};

// A button set outside the listed values falls back to a lone Ok.
std::vector<QMessageBox::StandardButton> standard_buttons(msg_buttons buttons) {
  using B = QMessageBox::StandardButton;
  switch (buttons) {
    case msg_buttons::ok:
      return {B::Ok};
    case msg_buttons::ok_cancel:
      return {B::Ok, B::Cancel};
    case msg_buttons::abort_retry_ignore:
      return {B::Abort, B::Retry, B::Ignore};
    case msg_buttons::yes_no_cancel:
      return {B::Yes, B::No, B::Cancel};
    case msg_buttons::yes_no:
      return {B::Yes, B::No};
    case msg_buttons::retry_cancel:
      return {B::Retry, B::Cancel};
  }
  return {B::Ok};
}

// Any button not listed maps to cancel.
msg_answer answer_of(QMessageBox::StandardButton button) {
  using B = QMessageBox::StandardButton;
  switch (button) {
    case B::Ok:
      return msg_answer::ok;
    case B::Abort:
      return msg_answer::abort;
    case B::Retry:
      return msg_answer::retry;
    case B::Ignore:
      return msg_answer::ignore;
    case B::Yes:
      return msg_answer::yes;
    case B::No:
      return msg_answer::no;
    default:
      return msg_answer::cancel;
  }
}

// none, and any unlisted value, give a box without an icon.
QMessageBox::Icon qt_icon(msg_icon icon) {
  switch (icon) {
    case msg_icon::critical:
      return QMessageBox::Critical;
    case msg_icon::question:
      return QMessageBox::Question;
    case msg_icon::exclamation:
      return QMessageBox::Warning;
    case msg_icon::information:
      return QMessageBox::Information;
    case msg_icon::none:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

// CR LF is replaced first: doing lone CRs first would turn "a\r\nb" into two line ends instead of
// "a\nb".
QString screen_lines(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// Turns "Text|*.txt;*.csv|All|*.*" into "Text (*.txt *.csv);;All (*.*)": parts go in name/pattern
// pairs, and an odd last part is dropped.
QString qt_name_filters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << parts[i].trimmed() + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters.join(QStringLiteral(";;"));
}

msg_answer qt_dialogs::message_box(const message_request& request) {
  const focus_return keyboard_back;
  QMessageBox box(dialog_parent());
  box.setWindowTitle(request.title);
  box.setText(screen_lines(request.text));
  box.setIcon(qt_icon(request.icon));
  const auto buttons = standard_buttons(request.buttons);
  const dialog_language language = current_dialog_language();
  // Buttons are added in the order standard_buttons gives, which is what makes the 1-based default
  // index below meaningful.
  for (auto b : buttons) box.addButton(b)->setText(button_text(answer_of(b), language));
  // default_button counts from 1 and is clamped: 0 picks the first button, and 5 with two buttons
  // picks the second.
  const int index = std::clamp(request.default_button - 1, 0, int(buttons.size()) - 1);
  box.setDefaultButton(buttons[std::size_t(index)]);
  keep_wide_for_caption(box);
  box.exec();
  return answer_of(box.standardButton(box.clickedButton()));
}

input_answer qt_dialogs::input_box(const input_request& request) {
  const focus_return keyboard_back;
  QInputDialog dialog(dialog_parent());
  dialog.setWindowTitle(request.title);
  dialog.setLabelText(screen_lines(request.prompt));
  dialog.setTextValue(request.default_text);
  const dialog_language language = current_dialog_language();
  dialog.setOkButtonText(button_text(msg_answer::ok, language));
  dialog.setCancelButtonText(button_text(msg_answer::cancel, language));
  keep_wide_for_caption(dialog);
  // A rejected dialog gives empty text with the flag set, so a cancel differs from an accepted
  // empty entry.
  if (dialog.exec() != QDialog::Accepted) return {QString(), true};
  return {dialog.textValue(), false};
}

void qt_dialogs::beep() { QApplication::beep(); }

std::optional<QString> qt_dialogs::browse_folder(const folder_request& request) {
  const focus_return keyboard_back;
  drive_file_dialog dialog(dialog_parent(), request.title, drive_dialog_mode::folder);
  dialog.start_at(request.start_folder);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.chosen();
}

std::optional<QString> qt_dialogs::file_dialog(const file_request& request) {
  const focus_return keyboard_back;
  const bool save = request.kind == file_dialog_kind::save;
  drive_file_dialog dialog(dialog_parent(), request.title,
                           save ? drive_dialog_mode::save_file : drive_dialog_mode::open_file);
  // A blank filter leaves the dialog's own filter untouched.
  if (!request.filter.trimmed().isEmpty()) dialog.setNameFilter(qt_name_filters(request.filter.trimmed()));
  dialog.start_at(request.initial_folder, request.file_name, request.usual_folder);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.chosen();
}

std::optional<printer_choice> qt_dialogs::printer_dialog(const printer_request& request) {
  const focus_return keyboard_back;
  QPrinter printer(QPrinter::HighResolution);
  if (!request.printer_name.isEmpty()) printer.setPrinterName(request.printer_name);
  // Copies below 1 are raised to 1 before the dialog shows them.
  printer.setCopyCount(std::max(1, request.copies));
  QPrintDialog dialog(&printer, dialog_parent());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  printer_choice choice;
  choice.printer_name = printer.printerName();
  choice.copies = printer.copyCount();
  // For PDF output both the native path and its Windows form are kept; paper handling is read only
  // for a real printer.
  choice.to_pdf = printer.outputFormat() == QPrinter::PdfFormat;
  if (choice.to_pdf) {
    choice.pdf_native_file = printer.outputFileName();
    choice.pdf_file = to_windows_path(choice.pdf_native_file);
  } else {
    choice.paper = paper_handling_of(printer);
  }
  return choice;
}

std::optional<font_choice> qt_dialogs::font_dialog(const font_request& request) {
  const focus_return keyboard_back;
  QFont initial;
  if (request.name) initial.setFamily(*request.name);
  // A missing or non-positive size leaves QFont's own default; unset style fields stay as QFont
  // starts them.
  if (request.size && *request.size > 0) initial.setPointSizeF(*request.size);
  if (request.bold) initial.setBold(*request.bold);
  if (request.italic) initial.setItalic(*request.italic);
  if (request.underline) initial.setUnderline(*request.underline);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, initial, dialog_parent());
  if (!ok) return std::nullopt;
  font_choice choice;
  choice.name = chosen.family();
  choice.size = chosen.pointSizeF();
  choice.bold = chosen.bold();
  choice.italic = chosen.italic();
  choice.underline = chosen.underline();
  // The dialog offers no colour: the selection keeps the one it had.
  choice.colour = request.colour.value_or(0);
  return choice;
}

QString qt_dialogs::clipboard_text() { return QGuiApplication::clipboard()->text(); }

void qt_dialogs::set_clipboard_text(const QString& text) { QGuiApplication::clipboard()->setText(text); }

namespace {

// The dialogs waiting for the user: every shown modal dialog window.
QList<QDialog*> shown_dialogs() {
  QList<QDialog*> out;
  // Only visible, modal top-level QDialogs count as prompts waiting for the user.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible() && dialog->isModal())
      out.append(dialog);
  return out;
}

}  // namespace

int qt_dialogs::open_prompts() const { return int(shown_dialogs().size()); }

void qt_dialogs::dismiss_open_prompts() {
  // Rejecting ends each dialog's exec as a cancel, so the calls above that are waiting on it
  // return their cancelled result.
  for (QDialog* dialog : shown_dialogs()) dialog->reject();
}

void use_qt_dialogs() {
  static qt_dialogs service;
  // The service is static, so the pointer given to set_dialogs stays valid for the rest of the
  // program.
  set_dialogs(&service);
}

}  // namespace km::platform
