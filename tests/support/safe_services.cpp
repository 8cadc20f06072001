/*
 * Builds the tests' default services once and hands out copies. install_safe_services fills a
 * stored services_t with a refusing launcher, a refusing opener, an empty print system and a drive
 * map into one temporary folder. put_safe_services_in_place copies that value into
 * platform::services() and empties the default folders each time. The folder and the service
 * objects are statics, so the pointers held in every copy stay valid for the whole run.
 */
#include "support/safe_services.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <stdexcept>

#include "platform/services.h"
#include "support/program_state_reset.h"

namespace km::test {

namespace {

// A function-local static, so the folder is made on first use and removed only when the process
// ends.
QTemporaryDir& base_folder() {
  static QTemporaryDir dir;
  return dir;
}

QString folder(const QString& name) { return QDir::cleanPath(base_folder().filePath(name)); }

// The default drive starts every test empty, so a file a test wrote there
// cannot be found by the next one.
void empty_default_folders() {
  for (const QString& name : {QStringLiteral("C"), QStringLiteral("desktop"), QStringLiteral("pdf")}) {
    // Removing and then making each folder again leaves it present but empty, even when a test
    // deleted it.
    QDir(folder(name)).removeRecursively();
    QDir().mkpath(folder(name));
  }
}

platform::services_t& safe_services() {
  static platform::services_t safe;
  return safe;
}

}  // namespace

bool refusing_launcher::start(const QString& win_path) {
  ADD_FAILURE() << "the test started the program " << win_path.toStdString()
                << " without a launcher of its own (install km::test::recording_launcher)";
  return false;
}

bool refusing_opener::open(const QString& win_path, const QString&) {
  ADD_FAILURE() << "the test opened the document " << win_path.toStdString()
                << " without an opener of its own (install km::test::recording_opener)";
  return false;
}

platform::cups_submission no_printers_cups::submit(const QString& printer, const QString&,
                                                   const QString& title,
                                                   const std::vector<platform::cups_option>&) {
  ADD_FAILURE() << "the test sent the job " << title.toStdString() << " to the printer "
                << printer.toStdString()
                << " without a print system of its own (install km::test::fake_cups)";
  return {0, QStringLiteral("no print system in the tests")};
}

void install_safe_services() {
  QStandardPaths::setTestModeEnabled(true);
  // Checked before any folder is made, because an invalid QTemporaryDir has no path to put the
  // drives under.
  if (!base_folder().isValid()) throw std::runtime_error("no temporary folder for the tests' default drive");
  empty_default_folders();

  static refusing_launcher launcher;
  static refusing_opener opener;
  static no_printers_cups no_printers;
  platform::services_t safe;
  safe.launcher = &launcher;
  safe.opener = &opener;
  safe.cups = &no_printers;
  platform::drive_map map;
  map.set_drive(QLatin1Char('C'), folder(QStringLiteral("C")));
  safe.drives = map;
  safe.desktop_folder = folder(QStringLiteral("desktop"));
  safe.pdf_folder = folder(QStringLiteral("pdf"));
  safe_services() = safe;
  // safe_services() must be filled before this reset, which puts the stored services in place.
  reset_program_state();
}

void put_safe_services_in_place() {
  platform::services() = safe_services();
  // The services are copied in even when the folder is invalid; only the emptying needs it.
  if (base_folder().isValid()) empty_default_folders();
}

QString default_c_drive() { return folder(QStringLiteral("C")); }

}  // namespace km::test
