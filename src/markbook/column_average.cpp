#include "markbook/column_average.h"

#include <charconv>
#include <cstdint>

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

// The number of digits with at most one point ("15.5", "7.", ".5"), as
// std::from_chars reads it: exactly where the digits make an integer that
// a double holds and the decimals are few enough that 10^decimals is exact
// (the quotient is then rounded once, as the reading rounds), else through
// std::from_chars itself.
double decimal_number(const char* digits, int n) {
  static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::uint64_t whole = 0, integer = 0;
  int decimals = -1;  // none until the point
  int significant = 0;
  bool whole_number = true;  // no decimal but 0
  for (int i = 0; i < n; ++i) {
    if (digits[i] == '.') {
      decimals = 0;
      integer = whole;
      continue;
    }
    if (whole != 0 || digits[i] != '0') ++significant;
    whole = whole * 10 + std::uint64_t(digits[i] - '0');
    if (decimals >= 0) {
      ++decimals;
      whole_number = whole_number && digits[i] == '0';
    }
  }
  if (significant <= 15 && decimals <= 22) {
    if (decimals <= 0) return double(whole);
    // "40.0" is 40, as the quotient would be.
    return whole_number ? double(integer) : double(whole) / powers[decimals];
  }
  double number = 0;
  std::from_chars(digits, digits + n, number);
  return number;
}

plain_mark read_plain_mark(const char* p, int width) {
  plain_mark m;
  // The usual field first: digits with at most one point between blanks,
  // "A" alone, or blanks only.
  int from = 0, to = width;
  while (from < to && p[from] == ' ') ++from;
  while (to > from && p[to - 1] == ' ') --to;
  if (from == to) {
    m.blank = m.plain = true;
    return m;
  }
  if (to - from == 1 && (p[from] == 'A' || p[from] == 'a')) {
    m.absent = m.plain = true;
    return m;
  }
  if (to - from <= 64) {
    int points = 0, digit_count = 0;
    for (int i = from; i < to; ++i) {
      if (p[i] >= '0' && p[i] <= '9')
        ++digit_count;
      else if (p[i] == '.')
        ++points;
      else
        break;
    }
    if (digit_count + points == to - from && points <= 1 && digit_count > 0) {
      m.number = decimal_number(p + from, to - from);
      m.plain = true;
      return m;
    }
  }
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
  m.number = decimal_number(digits, n);
  m.plain = true;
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
    const platform::dbf_field& f = book.table().fields()[std::size_t(c)];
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
  for (qint64 p = 0; p < book.record_count(); ++p) {
    const char* record = book.record_data_at(p);
    for (int c = 2; c < last; ++c) add(p, c, record);
  }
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
