// The sample report tool, run as the README has a developer run it: every
// page of its PDF carries the list, and a full page's ".../n" names the
// page that follows it.
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "poppler_tools.h"

namespace km::test {
namespace {

int pdf_page_count(const QString& pdf) {
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                        .match(run_tool(QStringLiteral("pdfinfo"), {pdf}));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

TEST(sample_report_tool, every_page_holds_the_list_and_each_mark_names_the_next_page) {
  for (const bool afrikaans : {false, true}) {
    SCOPED_TRACE(afrikaans);
    QTemporaryDir out;
    QStringList arguments{QStringLiteral("--out"), out.path(), QStringLiteral("--repeat"),
                          QStringLiteral("3")};
    if (afrikaans) arguments << QStringLiteral("--afrikaans");
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(KM_PRINT_SAMPLE_REPORT), arguments);
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAll().toStdString();

    const QString pdf = out.filePath(QStringLiteral("report.pdf"));
    const int pages = pdf_page_count(pdf);
    ASSERT_GE(pages, 3);
    const QString title =
        afrikaans ? QStringLiteral("VOORBEELD PUNTELYS") : QStringLiteral("SAMPLE MARK LIST");
    const QString grade = afrikaans ? QStringLiteral("GRAAD ") : QStringLiteral("GRADE ");
    for (int page = 1; page <= pages; ++page) {
      SCOPED_TRACE(page);
      const QString text = pdf_page_text(pdf, page);
      EXPECT_TRUE(text.contains(title)) << text.toStdString();
      EXPECT_TRUE(text.contains((afrikaans ? QStringLiteral("BLADSY : ") : QStringLiteral("PAGE : ")) +
                                QString::number(page)))
          << text.toStdString();
      // The list itself, not only its header: learners' marks on it.
      EXPECT_TRUE(text.contains(grade) ||
                  QRegularExpression(QStringLiteral("\\d+\\.\\d")).match(text).hasMatch())
          << text.toStdString();
      const QRegularExpressionMatch mark = QRegularExpression(QStringLiteral("\\.\\.\\./(\\d+)")).match(text);
      EXPECT_EQ(mark.hasMatch(), page < pages) << text.toStdString();
      if (mark.hasMatch()) {
        EXPECT_EQ(mark.captured(1).toInt(), page + 1);
      }
    }
  }
}

}  // namespace
}  // namespace km::test
