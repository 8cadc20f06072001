#include "platform/model/print/text_metrics.h"

#include <QFontMetricsF>

#include "platform/model/print/font_mapping.h"

namespace km::platform {

namespace {
double em(const print_font& font) { return font.size * twips_per_point; }
// The widths remembered per font; past this many the font starts afresh,
// so that a long session's texts do not pile up.
constexpr qsizetype k_remembered_widths = 50000;
}  // namespace

double fixed_text_metrics::width(const print_font& font, const QString& line) const {
  return 0.6 * em(font) * double(line.size());
}
double fixed_text_metrics::line_height(const print_font& font) const { return 1.2 * em(font); }
double fixed_text_metrics::ascent(const print_font& font) const { return em(font); }
double fixed_text_metrics::column_width(const print_font& font) const { return 0.6 * em(font); }

struct font_text_metrics::measures {
  explicit measures(const QFont& font) : metrics(font) {}
  QFontMetricsF metrics;
  // The width of each text measured in this font: reports and exports
  // measure the same names and marks again and again.
  QHash<QString, double> widths;
};

font_text_metrics::measures& font_text_metrics::lookup(const print_font& font) const {
  if (last_ && font.size == last_font_.size && font.bold == last_font_.bold &&
      font.italic == last_font_.italic && font.name == last_font_.name)
    return *last_;
  // Underline and strikethrough do not change any measure.
  const QString key = font.name.toLower() + u'|' + QString::number(font.size) + u'|' +
                      QChar(font.bold ? u'b' : u'-') + QChar(font.italic ? u'i' : u'-');
  auto it = cache_.constFind(key);
  if (it == cache_.constEnd()) it = cache_.insert(key, std::make_shared<measures>(twips_font(font)));
  last_font_ = font;
  last_ = it->get();
  return **it;
}

double font_text_metrics::width(const print_font& font, const QString& line) const {
  measures& m = lookup(font);
  if (const auto it = m.widths.constFind(line); it != m.widths.constEnd()) return *it;
  if (m.widths.size() >= k_remembered_widths) m.widths.clear();
  return *m.widths.insert(line, m.metrics.horizontalAdvance(line));
}
double font_text_metrics::line_height(const print_font& font) const {
  return lookup(font).metrics.lineSpacing();
}
double font_text_metrics::ascent(const print_font& font) const { return lookup(font).metrics.ascent(); }
double font_text_metrics::column_width(const print_font& font) const {
  return lookup(font).metrics.averageCharWidth();
}

std::shared_ptr<text_metrics> default_text_metrics() {
  static const std::shared_ptr<text_metrics> shared = std::make_shared<font_text_metrics>();
  return shared;
}

}  // namespace km::platform
