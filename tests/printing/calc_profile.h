#pragma once
// A LibreOffice profile of its own for each headless Calc the tests start:
// two at once in one profile would hand their work to each other.
//
// A new profile is seeded with the installed version as the last one that
// ran in it. Without that, Calc takes every start in a new profile for the
// first after an upgrade and runs its graphics self-test before it loads
// anything: a hundred drawings of up to 4096 by 4096 pixels, four seconds
// and more than a gigabyte of memory touched, against under one second for
// the conversion itself. The conversion is the same either way.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace km::test {

// The version of the installed LibreOffice ("7.4"), as its registry gives
// it beside the program; "" when it cannot be found.
inline QString installed_calc_version() {
  static const QString version = [] {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) return QString();
    // <install>/program/soffice, the registry in <install>/share/registry.
    QDir install = QFileInfo(QFileInfo(soffice).canonicalFilePath()).dir();
    install.cdUp();
    QFile registry(install.filePath(QStringLiteral("share/registry/main.xcd")));
    if (!registry.open(QIODevice::ReadOnly)) return QString();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("<prop oor:name=\"ooSetupVersion\">\\s*<value>([^<]+)</value>"))
            .match(QString::fromUtf8(registry.readAll()));
    return match.hasMatch() ? match.captured(1) : QString();
  }();
  return version;
}

// Calc's argument for a profile in `folder` (made here, seeded as above).
inline QString calc_profile_argument(const QString& folder) {
  const QString version = installed_calc_version();
  if (!version.isEmpty() && QDir().mkpath(folder + QStringLiteral("/user"))) {
    QFile seed(folder + QStringLiteral("/user/registrymodifications.xcu"));
    if (seed.open(QIODevice::WriteOnly)) {
      seed.write(QStringLiteral(
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                     "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                     "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
                     "oor:op=\"fuse\"><value>%1</value></prop></item>\n"
                     "</oor:items>\n")
                     .arg(version.toHtmlEscaped())
                     .toUtf8());
    }
  }
  return QStringLiteral("-env:UserInstallation=file://") + folder;
}

// Calc's arguments, but for the workbooks, for a conversion to PDF into
// `out`, with its profile in out/profile.
inline QStringList calc_pdf_arguments(const QString& out) {
  return {calc_profile_argument(out + QStringLiteral("/profile")),
          QStringLiteral("--headless"),
          QStringLiteral("--norestore"),
          QStringLiteral("--convert-to"),
          QStringLiteral("pdf"),
          QStringLiteral("--outdir"),
          out};
}

}  // namespace km::test
