// Font names mapped to the installed stand-ins, and the real font metrics.
#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "platform/model/print/font_mapping.h"
#include "platform/model/print/text_metrics.h"

namespace km::platform {
namespace {

TEST(font_mapping, windows_names_map_to_installed_stand_ins) {
  const std::pair<const char*, const char*> table[] = {
      {"Lucida Console", "Liberation Mono"},
      {"Arial", "Liberation Sans"},
      {"ARIAL", "Liberation Sans"},
      {"Tahoma", "DejaVu Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"MS Sans Serif", "Liberation Sans"},
      {" verdana ", "DejaVu Sans"},
      {"DejaVu Serif", "DejaVu Serif"},
      {"dejavu sans mono", "DejaVu Sans Mono"},
      {"Wingdings Unknown", "Liberation Sans"},
      {"", "Liberation Sans"},
  };
  for (const auto& [name, family] : table) {
    SCOPED_TRACE(name);
    EXPECT_EQ(installed_font_family(name), family);
  }
}

TEST(font_mapping, twips_font_sizes_in_twips) {
  print_font f;
  f.name = "Lucida Console";
  f.size = 8;
  f.bold = true;
  f.underline = true;
  const QFont q = twips_font(f);
  EXPECT_EQ(q.family(), "Liberation Mono");
  EXPECT_EQ(q.pixelSize(), 160);
  EXPECT_TRUE(q.bold());
  EXPECT_TRUE(q.underline());
  EXPECT_FALSE(q.italic());
}

TEST(font_metrics, lucida_console_stand_in_has_its_column_width) {
  font_text_metrics m;
  print_font f;
  f.name = "Lucida Console";
  f.size = 8;
  // A monospaced font of 0.6 em: a column at 8 points is 96 twips.
  EXPECT_NEAR(m.column_width(f), 96, 1);
  EXPECT_NEAR(m.width(f, "ABCDEFGHIJ"), 960, 2);
  f.size = 10;
  EXPECT_NEAR(m.width(f, "W"), 120, 1);
  EXPECT_GT(m.line_height(f), 200);
  EXPECT_LT(m.line_height(f), 280);
  EXPECT_GT(m.ascent(f), 0);
  EXPECT_LT(m.ascent(f), m.line_height(f));
}

TEST(font_metrics, proportional_and_bold_text_differ) {
  font_text_metrics m;
  print_font f;
  f.name = "Arial";
  f.size = 10;
  EXPECT_LT(m.width(f, "iiii"), m.width(f, "WWWW"));
  const double plain = m.width(f, "Marks Book");
  f.bold = true;
  EXPECT_GT(m.width(f, "Marks Book"), plain);
  EXPECT_DOUBLE_EQ(m.width(f, ""), 0);
}

// Widths are remembered by font and text: over a grid of texts met again
// and again (names, marks) and once, in several fonts taken in turn, each
// width is the one the font measures afresh, and a text met in one font is
// never given the width it has in another.
TEST(font_metrics, remembered_widths_are_the_fonts_own_in_every_font) {
  const auto font = [](const char* name, double size, bool bold = false, bool italic = false) {
    print_font f;
    f.name = QString::fromLatin1(name);
    f.size = size;
    f.bold = bold;
    f.italic = italic;
    return f;
  };
  const print_font fonts[] = {font("Arial", 8),          font("Arial", 10),
                              font("Arial", 8, true),    font("Arial", 8, false, true),
                              font("Lucida Console", 8), font("Tahoma", 8)};
  const QString texts[] = {QStringLiteral("A"),
                           QStringLiteral("43.8"),
                           QStringLiteral("WWWW"),
                           QStringLiteral("iiii"),
                           QStringLiteral("Marks Book"),
                           QStringLiteral("BOTHA ZOE ANN"),
                           QStringLiteral("Task 1 of the term"),
                           QStringLiteral("")};
  font_text_metrics remembering;
  for (int round = 0; round < 3; ++round)
    for (const QString& text : texts)
      for (const print_font& f : fonts) {
        SCOPED_TRACE((f.name + QStringLiteral(" %1 ").arg(f.size) + text).toStdString());
        const double afresh = QFontMetricsF(twips_font(f)).horizontalAdvance(text);
        EXPECT_EQ(remembering.width(f, text), afresh);
        // A text met once, in this font only.
        const QString once = text + QString::number(round) + f.name;
        EXPECT_EQ(remembering.width(f, once), QFontMetricsF(twips_font(f)).horizontalAdvance(once));
      }
  // The fonts of another size, boldness or name do measure "Marks Book" apart
  // from the first, so a width served from another font would have been
  // seen above (the slanted font keeps the upright one's widths).
  for (const print_font& f : fonts)
    if (f.size != fonts[0].size || f.bold || f.name != fonts[0].name) {
      EXPECT_NE(remembering.width(f, QStringLiteral("Marks Book")),
                remembering.width(fonts[0], QStringLiteral("Marks Book")))
          << f.name.toStdString() << " " << f.size;
    }
}

TEST(font_metrics, fixed_model_figures) {
  fixed_text_metrics m;
  print_font f;
  f.size = 10;
  EXPECT_DOUBLE_EQ(m.width(f, "ABC"), 360);
  EXPECT_DOUBLE_EQ(m.line_height(f), 240);
  EXPECT_DOUBLE_EQ(m.ascent(f), 200);
  EXPECT_DOUBLE_EQ(m.column_width(f), 120);
}

}  // namespace
}  // namespace km::platform
