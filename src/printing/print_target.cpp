/*
 * Lends another print device to the shared printer object and gives the program's own back, and
 * builds the HTML export's file path. own_device() keeps the printer's own device while a loan is
 * open, so a non-null value is what marks a device as lent.
 */
#include "printing/print_target.h"

#include "platform/program_state.h"
#include "platform/ui/printer/printer_object.h"
#include "platform/win_path.h"
#include "printing/print_variables.h"

namespace km {

namespace {

std::shared_ptr<platform::print_device>& own_device() {
  static std::shared_ptr<platform::print_device> kept;
  return kept;
}

// The program starts with its own device; nothing is lent.
const platform::start_step nothing_lent{[] { own_device().reset(); }};

}  // namespace

void lend_printer_device(std::shared_ptr<platform::print_device> device) {
  // Only the first loan saves the printer's device. A second loan keeps it, so returning still
  // restores the program's own and not the first lent one.
  if (!own_device()) own_device() = platform::printer().shared_device();
  platform::printer().set_device(std::move(device));
}

void return_printer_device() {
  // With nothing lent this does nothing.
  if (!own_device()) return;
  platform::printer().set_device(std::move(own_device()));
  // Cleared after the move so that printer_device_lent() reports false again.
  own_device().reset();
}

bool printer_device_lent() { return own_device() != nullptr; }

bool has_file_extension(const QString& name) {
  const QString last = platform::file_name_part(name.trimmed());
  const qsizetype dot = last.lastIndexOf(u'.');
  // A dot in the first or last place is no extension, e.g. ".html" and "report." both give false.
  // "report.html" gives true, but "a.b c" gives false because of the space.
  if (dot <= 0 || dot == last.size() - 1) return false;
  return !last.mid(dot + 1).contains(u' ');
}

QString html_export_path() {
  QString name = g_html_file_name.trimmed();
  // Only a name without an extension gets ".html".
  if (!has_file_extension(name)) name += QStringLiteral(".html");
  return platform::join_win_path(g_html_folder, name);
}

}  // namespace km
