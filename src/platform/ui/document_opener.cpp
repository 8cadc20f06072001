#include "platform/ui/document_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <utility>

#include "platform/services.h"
#include "platform/win_path.h"

namespace km::platform {

namespace {

// The desktop's opener: the viewer the desktop associates with the file's
// type. The working folder has no meaning there and is not used.
class desktop_opener : public document_opener {
 public:
  bool open(const QString& win_path, const QString& /*working_folder*/) override {
    const QString native = to_native_path(win_path);
    if (native.isEmpty()) return false;
    if (native.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) && !pdf_viewer_known()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(native));
  }

 private:
  // The desktop's opener starts whatever viewer it knows for the type and
  // says nothing when it knows none: a PDF is handed over only when the
  // desktop names a program for PDF files.
  static bool pdf_viewer_known() {
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (mime.isEmpty()) return false;
    QProcess query;
    query.start(mime,
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
    if (!query.waitForFinished(3000)) {
      query.kill();
      query.waitForFinished(1000);
      return false;
    }
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
  }
};

}  // namespace

document_opener& opener() {
  static desktop_opener desktop;
  document_opener* replacement = services().opener;
  return replacement ? *replacement : desktop;
}

document_opener* set_document_opener(document_opener* replacement) {
  return std::exchange(services().opener, replacement);
}

}  // namespace km::platform
