// The program's own user manuals, as the program folder holds them: the
// help button of each sub-menu opens its manual in the chosen language from
// the laid-out program folder, and each PDF is an A4 document whose text
// holds every heading of its source text, in its own language only.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "menu_test_support.h"
#include "platform/file_system.h"
#include "platform/win_path.h"
#include "shell/side_windows.h"
#include "support/desktop_recorders.h"
#include "support/program_folder.h"
#include "support/value_printing.h"
#include "support/window_helpers.h"
#include "tools/manual_screenshots.h"

namespace km {
namespace {

const QString manuals_program_folder = QStringLiteral("C:\\Program Files (x86)\\KORVA-MARKS");

struct manual_case {
  const char* menu;
  bool afrikaans;
  const char* file;
  const char* source;    // docs/manuals/<source>
  const char* title;     // the manual's first heading
  const char* not_this;  // a heading of the same manual in the other language
};

void PrintTo(const manual_case& m, std::ostream* os) { *os << m.file; }

// Plain text of a PDF by poppler, with runs of white space made one blank.
QString pdf_text(const QString& native) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {native, QStringLiteral("-")});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext failed on " << native.toStdString() << ": "
                  << p.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

QString pdf_info(const QString& native) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {native});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << "pdfinfo failed on " << native.toStdString();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString source_html(const char* source) {
  QFile f(QStringLiteral(KM_SOURCE_DIR "/docs/manuals/") + QString::fromLatin1(source));
  if (!f.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "no source text " << source;
    return {};
  }
  return QString::fromUtf8(f.readAll());
}

// The texts of the elements a pattern matches, as a reader sees them: tags
// gone, entities read, white space made one blank; empty ones left out.
QStringList element_texts(const QString& html, const QRegularExpression& element) {
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  QStringList texts;
  for (auto it = element.globalMatch(html); it.hasNext();) {
    QString text = it.next().captured(1);
    text.remove(tag);
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    if (!text.simplified().isEmpty()) texts << text.simplified();
  }
  return texts;
}

// The headings (h1 to h3) of a manual's source text.
QStringList source_headings(const char* source) {
  static const QRegularExpression heading(QStringLiteral("<h[1-3]>(.*?)</h[1-3]>"),
                                          QRegularExpression::DotMatchesEverythingOption);
  return element_texts(source_html(source), heading);
}

// Every block of a manual's source text: headings, paragraphs and list
// items (a list item's own text, without a list inside it).
QStringList source_blocks(const char* source) {
  static const QRegularExpression block(QStringLiteral("<(?:h[1-3]|p|li)>(.*?)</(?:h[1-3]|p|li)>"),
                                        QRegularExpression::DotMatchesEverythingOption);
  return element_texts(source_html(source), block);
}

// The captions a manual names: its bold texts.
QStringList named_captions(const char* source) {
  static const QRegularExpression bold(QStringLiteral("<b>(.*?)</b>"),
                                       QRegularExpression::DotMatchesEverythingOption);
  return element_texts(source_html(source), bold);
}

// The made manual's text without its page numbers (a line holding only a
// number), so that a paragraph broken over two pages reads whole.
QString pdf_text_without_page_numbers(const QString& native) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {native, QStringLiteral("-")});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext failed on " << native.toStdString();
    return {};
  }
  static const QRegularExpression page_number(QStringLiteral("^\\s*\\d+\\s*$"));
  QStringList kept;
  for (const QString& line :
       QString::fromUtf8(p.readAllStandardOutput()).split(QRegularExpression(QStringLiteral("[\\n\\f]"))))
    if (!page_number.match(line).hasMatch()) kept << line;
  return kept.join(u' ').simplified();
}

// The captions the windows of a manual's pictures show, as the build wrote
// them beside the manuals while it took the pictures.
QStringList program_captions(bool afrikaans) {
  QFile f(QStringLiteral(KM_BINARY_DIR "/manuals/captions.") +
          (afrikaans ? QStringLiteral("af") : QStringLiteral("en")) + QStringLiteral(".txt"));
  if (!f.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "no captions beside the made manuals: " << f.fileName().toStdString();
    return {};
  }
  return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

class manuals_test : public test::menu_test, public ::testing::WithParamInterface<manual_case> {
 protected:
  void SetUp() override {
    test::menu_test::SetUp();
    register_side_windows();
    native_program_ = platform::to_native_path(manuals_program_folder);
    test::lay_out_program_folder(native_program_);
    platform::set_current_directory(manuals_program_folder);
  }
  QString native_program_;
};

TEST_P(manuals_test, the_help_button_opens_the_manual_of_its_language_from_the_program_folder) {
  const manual_case& m = GetParam();
  g_language = m.afrikaans;
  test::recording_opener opener;
  auto* menu = platform::show_form(QString::fromLatin1(m.menu));
  ASSERT_NE(menu, nullptr);
  // The cycle menu shows the manuals window modally: it is closed once it
  // has opened the manual.
  const bool modal = QString::fromLatin1(m.menu) == QStringLiteral("punte_menu1");
  if (modal)
    test::when_shown(QStringLiteral("acrobat_interface"),
                     [](platform::form* w) { platform::unload_form(w); });
  ASSERT_TRUE(test::click(menu, QStringLiteral("help_pdf")));
  if (!modal) platform::unload_form(QStringLiteral("acrobat_interface"));
  ASSERT_EQ(opener.opened, QStringList({QString::fromLatin1(m.file)}));
  EXPECT_TRUE(QFile::exists(native_program_ + "/" + QString::fromLatin1(m.file)));
}

TEST_P(manuals_test, each_manual_is_an_a4_document_with_every_heading_in_its_own_language) {
  const manual_case& m = GetParam();
  const QString pdf = native_program_ + "/" + QString::fromLatin1(m.file);
  const QString info = pdf_info(pdf);
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842"))))
      << info.toStdString();
  const QString text = pdf_text(pdf);
  EXPECT_TRUE(text.startsWith(QString::fromUtf8(m.title))) << text.left(200).toStdString();
  EXPECT_FALSE(text.contains(QString::fromUtf8(m.not_this)));
  const QStringList headings = source_headings(m.source);
  EXPECT_GE(headings.size(), 5);
  for (const QString& h : headings) EXPECT_TRUE(text.contains(h)) << m.file << ": " << h.toStdString();
}

// The manuals are made from their texts at every build: each block of the
// text stands in the made PDF word for word, and each caption the text
// names in bold is one the program's windows show in that language.
TEST_P(manuals_test, the_made_manual_holds_its_text_and_names_only_captions_the_program_shows) {
  const manual_case& m = GetParam();
  // pdftotext joins a word broken at a hyphen at the end of a line ("DATA-"
  // and "knoppie" read "DATAknoppie"): hyphens are left out on both sides.
  const auto without_hyphens = [](QString t) { return t.remove(u'-'); };
  const QString text =
      without_hyphens(pdf_text_without_page_numbers(native_program_ + "/" + QString::fromLatin1(m.file)));
  const QStringList blocks = source_blocks(m.source);
  EXPECT_GE(blocks.size(), 20);
  for (const QString& block : blocks)
    EXPECT_TRUE(text.contains(without_hyphens(block))) << m.file << ": " << block.toStdString();

  const QStringList shown = program_captions(m.afrikaans);
  const QStringList named = named_captions(m.source);
  EXPECT_GE(named.size(), 10);
  for (const QString& caption : named)
    EXPECT_TRUE(shown.contains(caption))
        << m.file << " names \"" << caption.toStdString() << "\", which no window of the program shows";
}

// The capture picture shows the class averages of the marks typed in it
// (each mark out of 10, the average as a percentage), not the 0.0 of a book
// before its marks: its column headings, as the window showed them when the
// picture was taken, are among the captions beside the made manuals.
TEST(manual_pictures, the_capture_picture_shows_the_averages_of_the_marks_typed_in_it) {
  for (const bool afrikaans : {true, false}) {
    SCOPED_TRACE(afrikaans);
    const QStringList shown = program_captions(afrikaans);
    for (int column = 0; column < 3; ++column) {
      double sum = 0;
      int count = 0;
      for (const auto& row : manual_capture_marks) {
        bool number = false;
        const double mark = QString::fromLatin1(row[column]).toDouble(&number);
        if (!number) continue;
        sum += mark;
        ++count;
      }
      const QString task = (afrikaans ? QStringLiteral("TAAK ") : QStringLiteral("TASK ")) +
                           QString::number(column + 1) + QStringLiteral(" 10 ");
      const QString average = QString::number(sum / count * 100 / 10, 'f', 1);
      EXPECT_TRUE(shown.contains(task + average)) << task.toStdString() << average.toStdString();
      EXPECT_FALSE(shown.contains(task + QStringLiteral("0.0"))) << task.toStdString();
    }
  }
}

// Words the Afrikaans texts once had wrong, with how they are written.
TEST(manual_texts, the_afrikaans_texts_spell_their_words_right) {
  const struct {
    const char* wrong;
    const char* right;
  } words[] = {{"leêr", "lêer"}};
  for (const char* source : {"markbook.af.html", "marks.af.html"}) {
    const QString html = source_html(source);
    for (const auto& w : words)
      EXPECT_FALSE(html.contains(QString::fromUtf8(w.wrong)))
          << source << " has " << w.wrong << " for " << w.right;
  }
}

INSTANTIATE_TEST_SUITE_P(
    both_sub_menus, manuals_test,
    ::testing::Values(manual_case{"punte_menu2", true, "m_punteboek.pdf", "markbook.af.html",
                                  "KORVA-MARKS: DIE PUNTEBOEK", "THE MARK BOOK"},
                      manual_case{"punte_menu2", false, "m_markbook.pdf", "markbook.en.html",
                                  "KORVA-MARKS: THE MARK BOOK", "DIE PUNTEBOEK"},
                      manual_case{"punte_menu1", true, "m_marks_afr.pdf", "marks.af.html",
                                  "KORVA-MARKS: SIKLUS- EN UGO-PUNTE", "CYCLE AND OBE MARKS"},
                      manual_case{"punte_menu1", false, "m_marks_eng.pdf", "marks.en.html",
                                  "KORVA-MARKS: CYCLE AND OBE MARKS", "SIKLUS- EN UGO-PUNTE"}),
    [](const ::testing::TestParamInfo<manual_case>& info) {
      return std::string(info.param.source).substr(0, std::string(info.param.source).find('.')) +
             (info.param.afrikaans ? "_afrikaans" : "_english");
    });

}  // namespace
}  // namespace km
