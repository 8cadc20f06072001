#pragma once
// A workbook as a teacher who prints it from LibreOffice Calc gets it:
// converted to PDF by Calc (headless, in a profile of its own:
// calc_profile.h), then read with poppler: how many pages, their size, and
// the words on them.
//
// With KM_CALC_PAGES_DIR set, each PDF is also kept there under the
// workbook's name, to look at.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "calc_profile.h"
#include "poppler_tools.h"

namespace km::test {

struct calc_pages {
  bool ok = false;
  int pages = 0;
  QString size;   // of the first page in whole points, "842 x 595" for landscape A4
  QString words;  // every word as Calc drew it, one blank between
  QString said;   // what Calc wrote while converting
};

inline calc_pages print_with_calc(const QString& native_workbook) {
  calc_pages result;
  QTemporaryDir out;
  QProcess calc;
  calc.setProcessChannelMode(QProcess::MergedChannels);
  // Calc shows a number in its user's locale; the words are compared with
  // the program's own pages, which always write a decimal point, so Calc
  // runs under a locale that writes one, whatever the test's locale is.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  calc.setProcessEnvironment(env);
  calc.start(QStringLiteral("soffice"), calc_pdf_arguments(out.path()) << native_workbook);
  if (!calc.waitForStarted(30000)) {
    ADD_FAILURE() << "LibreOffice Calc (package libreoffice-calc-nogui) did not start";
    return result;
  }
  if (!calc.waitForFinished(280000)) {
    ADD_FAILURE() << "Calc did not finish";
    return result;
  }
  result.said = QString::fromLocal8Bit(calc.readAll());
  const QString pdf = out.filePath(QFileInfo(native_workbook).completeBaseName() + QStringLiteral(".pdf"));
  if (!QFile::exists(pdf)) {
    ADD_FAILURE() << "Calc wrote no PDF: " << result.said.toStdString();
    return result;
  }
  if (const QByteArray keep = qgetenv("KM_CALC_PAGES_DIR"); !keep.isEmpty()) {
    const QString kept = QDir(QString::fromLocal8Bit(keep)).filePath(QFileInfo(pdf).fileName());
    QFile::remove(kept);
    QFile::copy(pdf, kept);
  }
  const QString info = run_tool(QStringLiteral("pdfinfo"), {pdf});
  const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  const QRegularExpressionMatch size =
      QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
  result.pages = pages.hasMatch() ? pages.captured(1).toInt() : 0;
  result.size = size.hasMatch() ? QStringLiteral("%1 x %2")
                                      .arg(qRound(size.captured(1).toDouble()))
                                      .arg(qRound(size.captured(2).toDouble()))
                                : QString();
  result.words = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")})
                     .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
                     .join(u' ');
  result.ok = true;
  return result;
}

// The texts of `shown` that Calc did not draw whole.
inline QStringList missing_words(const calc_pages& pages, const QStringList& shown) {
  QStringList missing;
  for (const QString& text : shown)
    if (!pages.words.contains(text)) missing << text;
  return missing;
}

// The page sizes of A4 in points.
inline const QString calc_a4_portrait = QStringLiteral("595 x 842");
inline const QString calc_a4_landscape = QStringLiteral("842 x 595");

// Prints the workbook from Calc and checks its pages: how many (0: not
// checked), their size, and the texts drawn whole.
inline void expect_calc_pages(const QString& native_workbook, int pages, const QString& size,
                              const QStringList& shown) {
  const calc_pages calc = print_with_calc(native_workbook);
  ASSERT_TRUE(calc.ok);
  if (pages > 0) {
    EXPECT_EQ(calc.pages, pages) << calc.words.toStdString();
  }
  EXPECT_EQ(calc.size, size);
  EXPECT_EQ(missing_words(calc, shown), QStringList()) << calc.words.toStdString();
}

}  // namespace km::test
