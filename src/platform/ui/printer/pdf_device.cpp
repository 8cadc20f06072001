/*
 * Renders a print_document as an A4 PDF and puts it on disk. write picks the target: the caller's
 * fixed file, or else a free name in the chosen folder or the default one. write_pdf_file checks
 * that the target's folder exists, and make_pdf renders every page into memory through paint_page.
 * replace_whole_file then puts the finished bytes in place. output_path_ is cleared at the start
 * of each write and set only after a success, so a failed write leaves it empty.
 */
#include "platform/ui/printer/pdf_device.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "platform/clock.h"
#include "platform/file_replacement.h"
#include "platform/file_system.h"
#include "platform/ui/printer/device_choice.h"
#include "platform/ui/printer/page_painter.h"

namespace km::platform {

namespace {

// Zero margins make the writer's page the whole sheet, so painted coordinates start at the sheet's
// own corner.
QPageLayout sheet_layout(page_orientation orientation) {
  return QPageLayout(
      QPageSize(QPageSize::A4),
      orientation == page_orientation::landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
      QMarginsF(0, 0, 0, 0));
}

// A name not yet taken in the folder: "name.pdf", else "name (2).pdf" ...
QString free_path(const QDir& folder, const QString& file_name) {
  const QFileInfo info(file_name);
  // The loop counts up from 2 until a name is free. With "Report.pdf" and "Report (2).pdf"
  // present, it returns "Report (3).pdf". completeBaseName keeps inner dots, so "a.b.pdf" becomes
  // "a.b (2).pdf".
  QString candidate = folder.filePath(file_name);
  for (int n = 2; QFileInfo::exists(candidate); ++n)
    candidate =
        folder.filePath(QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
  return candidate;
}

}  // namespace

pdf_device::pdf_device(QString folder) : folder_(std::move(folder)) {}

// A non-empty file_path_ makes write skip the folder and free-name steps, so each write replaces
// the same file.
std::shared_ptr<pdf_device> pdf_device::to_file(const QString& file_path) {
  auto device = std::make_shared<pdf_device>();
  device->file_path_ = file_path;
  return device;
}

QString pdf_device::name() const { return pdf_printer_name(); }

// This device writes to the default folder like a plain one; only the flag read by
// stands_in_for_printer differs.
std::shared_ptr<pdf_device> pdf_device::in_place_of_printer() {
  auto device = std::make_shared<pdf_device>();
  device->stands_in_ = true;
  return device;
}

bool pdf_device::write(const print_document& document, print_error& error) {
  // Cleared first, so a failed write does not report the path of an earlier one.
  output_path_.clear();
  QString path = file_path_;
  if (path.isEmpty()) {
    const QString folder = folder_.isEmpty() ? default_pdf_folder() : folder_;
    if (!ensure_native_folder(folder)) {
      error = {print_error::kind::folder_not_writable, folder, {}};
      return false;
    }
    // The name is built from the job name and the current time, and gets a numbered suffix when
    // the folder already holds it.
    path = free_path(QDir(folder), pdf_file_name(document.job_name, clock().now()));
  }
  if (!write_pdf_file(document, path, error)) return false;
  output_path_ = path;
  return true;
}

bool make_pdf(const print_document& document, QByteArray& pdf, const QString& path, print_error& error) {
  QBuffer file;
  file.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&file);
    // One writer unit per twip, so page coordinates given in twips need no scaling.
    writer.setResolution(int(twips_per_inch));
    writer.setCreator(QStringLiteral("KORVA-MARKS"));
    writer.setTitle(document.job_name);
    // The first page's layout must be set before painter.begin; a document without pages starts as
    // portrait.
    const page_orientation first =
        document.pages.empty() ? page_orientation::portrait : document.pages.front().orientation;
    writer.setPageLayout(sheet_layout(first));
    QPainter painter;
    if (!painter.begin(&writer)) {
      error = {print_error::kind::file_not_writable, path, QStringLiteral("The PDF writer could not start.")};
      return false;
    }
    for (size_t i = 0; i < document.pages.size(); ++i) {
      const print_page& page = document.pages[i];
      if (i > 0) {
        // The new layout is set before newPage, so the page that newPage opens takes this page's
        // orientation.
        writer.setPageLayout(sheet_layout(page.orientation));
        writer.newPage();
      }
      paint_page(painter, page);
    }
    painter.end();
  }
  // Read only after the writer's scope has closed, so the writer is gone before its bytes are
  // taken.
  pdf = file.data();
  return true;
}

bool write_pdf_file(const print_document& document, const QString& path, print_error& error) {
  // Made in memory, then written whole beside the target and renamed over
  // it, so a failed print never leaves half a file.
  if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
    // Only the parent folder's existence is checked here; an error thrown by replace_whole_file is
    // reported as file_not_writable.
    error = {print_error::kind::folder_not_writable, QFileInfo(path).absolutePath(), {}};
    return false;
  }
  QByteArray pdf;
  if (!make_pdf(document, pdf, path, error)) return false;
  try {
    replace_whole_file(path, pdf);
  } catch (const replace_error& e) {
    error = {print_error::kind::file_not_writable, path, e.reason()};
    return false;
  }
  return true;
}

}  // namespace km::platform
