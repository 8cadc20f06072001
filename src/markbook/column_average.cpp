#include "markbook/column_average.h"

#include <charconv>

#include "common/text_routines.h"
#include "markbook/mark_value.h"
#include "platform/number_format.h"
#include "platform/value.h"

namespace km {

namespace {

// 100 x (sum / count) / total, held to four decimals; 0 when the total is
// not above 0 or the sum is 0.
double average_percent(double sum, int count, double total) {
  if (total <= 0 || sum <= 0) return 0;
  return platform::rounded_decimal(100 * (sum / count) / total, 4, platform::rounding::half_even);
}

// A mark stored in a text field, read from its bytes as Val reads its text,
// where the bytes are no more than blanks, digits and one ".": the counted
// marks a book holds. Anything else (a sign, a letter, a second point, a
// byte above 127) is left to the text routines. Fills `blank` for a field
// of blanks only and `absent` for "A" or "a" between blanks.
struct plain_mark {
  bool plain = false;
  bool blank = false;
  bool absent = false;
  double number = 0;
};

plain_mark read_plain_mark(const char* p, int width) {
  plain_mark m;
  char digits[64];
  int n = 0, letters = 0, points = 0, digit_count = 0;
  char letter = 0;
  for (int i = 0; i < width; ++i) {
    const char c = p[i];
    if (c == ' ') continue;
    if (c >= '0' && c <= '9') {
      ++digit_count;
    } else if (c == '.') {
      ++points;
    } else if (c == 'A' || c == 'a') {
      ++letters;
      letter = c;
      continue;
    } else {
      return m;
    }
    if (n == int(sizeof digits)) return m;
    digits[n++] = c;
  }
  if (letters > 0) {
    // "A" or "a" alone between blanks; anything else with a letter is left
    // to the text routines.
    m.absent = letters == 1 && n == 0 && (letter == 'A' || letter == 'a');
    m.plain = m.absent;
    return m;
  }
  if (n == 0) {
    m.blank = m.plain = true;
    return m;
  }
  if (points > 1 || digit_count == 0) return m;
  const auto r = std::from_chars(digits, digits + n, m.number);
  m.plain = r.ec == std::errc() && r.ptr == digits + n;
  return m;
}

}  // namespace

double column_average(const std::vector<std::optional<QString>>& marks, const QString& total_text) {
  double sum = 0;
  int count = 0;
  for (const std::optional<QString>& mark : marks) {
    if (!mark || is_uncounted_mark(*mark)) continue;
    sum += platform::val(*mark);
    ++count;
  }
  return average_percent(sum, count, platform::val(total_text));
}

std::array<double, 43> column_averages(const platform::recordset& book, const QStringList& totals) {
  std::array<double, 43> averages{};
  const int last = std::min(book.field_count(), 42);
  std::array<double, 43> sums{};
  std::array<int, 43> counts{};
  // One mark: the text field's bytes where they are a plain mark, else its
  // value through the text routines, as a mark typed into the grid is read.
  const auto add = [&](qint64 p, int c, const char* record) {
    const platform::dbf_field& f = book.field(c);
    if (f.type == 'C') {
      const plain_mark m = read_plain_mark(record + f.offset, f.width);
      if (m.plain) {
        if (!m.blank && !m.absent) {
          sums[std::size_t(c)] += m.number;
          ++counts[std::size_t(c)];
        }
        return;
      }
    }
    const platform::Value v = book.value_at(p, c);
    if (v.is_null() || v.is_empty()) return;
    const QString text = v.to_text();
    if (is_uncounted_mark(text)) return;
    sums[std::size_t(c)] += platform::val(text);
    ++counts[std::size_t(c)];
  };
  for (qint64 p = 0; p < book.record_count(); ++p)
    for (int c = 2; c < last; ++c) add(p, c, book.record_data_at(p));
  for (int c = 2; c < last; ++c)
    averages[std::size_t(c)] =
        average_percent(sums[std::size_t(c)], counts[std::size_t(c)], platform::val(totals.value(c)));
  return averages;
}

QString mark_column_caption(const QString& name, const QString& total_text, double average) {
  return left_justify(platform::Value(name), 7) + QStringLiteral("\n") +
         right_justify(platform::Value(total_text), 7) + QStringLiteral("\n") +
         platform::format_number(average, QStringLiteral(" ###0.0"));
}

}  // namespace km
