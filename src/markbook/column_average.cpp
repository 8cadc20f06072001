#include "markbook/column_average.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "common/text_routines.h"
#include "markbook/mark_value.h"
#include "platform/dbase/dbf_field_codec.h"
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
// that reads as Null (blanks and zero bytes only) and `absent` for "A" or
// "a" between blanks.
struct plain_mark {
  bool plain = false;
  bool blank = false;
  bool absent = false;
  double number = 0;
};

// A number of many digits, as std::from_chars reads it.
double number_from_chars(const char* digits, int n) {
  double number = 0;
  std::from_chars(digits, digits + n, number);
  return number;
}

// The number of digits with at most one point ("15.5", "7.", ".5"), as
// std::from_chars reads it, in one pass that also checks the bytes: false
// for anything else (a byte neither a digit nor a point, a second point,
// no digit). Up to 15 digits the integer they make and 10^decimals are
// exact doubles, so their quotient is rounded once, as the reading rounds;
// more go through std::from_chars itself.
bool decimal_number(const char* digits, int n, double& number) {
  static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::uint64_t whole = 0;
  int point = -1, digit_count = 0;
  for (int i = 0; i < n; ++i) {
    const unsigned digit = unsigned(static_cast<unsigned char>(digits[i])) - unsigned('0');
    if (digit <= 9) {
      whole = whole * 10 + digit;
      ++digit_count;
    } else if (digits[i] == '.' && point < 0) {
      point = i;
    } else {
      return false;
    }
  }
  if (digit_count == 0) return false;
  if (digit_count > 15) {
    number = number_from_chars(digits, n);
    return true;
  }
  const int decimals = point < 0 ? 0 : n - 1 - point;
  number = double(whole) / powers[decimals];
  return true;
}

// Where the bytes between the leading and the trailing blanks of a field
// lie, [from, to); false for a field that reads as Null (blanks and zero
// bytes only). A field of eight bytes or fewer (a mark's) is looked at as
// one word, blanks added to fill it.
bool trim_blanks_of_field(const char* p, int width, int& from, int& to) {
  if constexpr (std::endian::native == std::endian::little) {
    if (width <= 8) {
      constexpr std::uint64_t eight_blanks = 0x2020202020202020u;
      std::uint64_t word = eight_blanks;
      if (width == 8)
        std::memcpy(&word, p, 8);
      else
        std::memcpy(&word, p, std::size_t(width));
      if ((word & ~eight_blanks) == 0) return false;
      // The bytes that are not blanks, byte i of the field in bits 8i..8i+7.
      const std::uint64_t not_blank = word ^ eight_blanks;
      from = std::countr_zero(not_blank) / 8;
      to = 8 - std::countl_zero(not_blank) / 8;
      return true;
    }
  }
  if (platform::is_blank_field(p, width)) return false;
  from = 0;
  to = width;
  while (p[from] == ' ') ++from;
  while (p[to - 1] == ' ') --to;
  return true;
}

plain_mark read_plain_mark(const char* p, int width) {
  plain_mark m;
  // The usual field first: blanks only (a field of blanks and zero bytes
  // reads as Null), "A" alone, or digits with at most one point between
  // blanks.
  int from = 0, to = 0;
  if (!trim_blanks_of_field(p, width, from, to)) {
    m.blank = m.plain = true;
    return m;
  }
  if (to - from == 1 && (p[from] == 'A' || p[from] == 'a')) {
    m.absent = m.plain = true;
    return m;
  }
  if (to - from <= 64 && decimal_number(p + from, to - from, m.number)) {
    m.plain = true;
    return m;
  }
  // Blanks between the digits ("1 2" reads as 12, as Val reads it).
  char digits[64];
  int n = 0, letters = 0;
  char letter = 0;
  for (int i = 0; i < width; ++i) {
    const char c = p[i];
    if (c == ' ') continue;
    if (c == 'A' || c == 'a') {
      ++letters;
      letter = c;
      continue;
    }
    if ((c < '0' || c > '9') && c != '.') return m;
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
  m.plain = decimal_number(digits, n, m.number);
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
  // The mark fields' places, looked up once.
  struct mark_field {
    int column, offset, width;
    bool text;
  };
  std::vector<mark_field> fields;
  for (int c = 2; c < last; ++c) {
    const platform::dbf_field& f = book.table().fields()[std::size_t(c)];
    fields.push_back({c, f.offset, f.width, f.type == 'C'});
  }
  // One mark: the text field's bytes where they are a plain mark, else its
  // value through the text routines, as a mark typed into the grid is read.
  const auto add = [&](qint64 p, const mark_field& f, const char* record) {
    const std::size_t c = std::size_t(f.column);
    if (f.text) {
      const plain_mark m = read_plain_mark(record + f.offset, f.width);
      if (m.plain) {
        if (!m.blank && !m.absent) {
          sums[c] += m.number;
          ++counts[c];
        }
        return;
      }
    }
    const platform::Value v = book.value_at(p, f.column);
    if (v.is_null() || v.is_empty()) return;
    const QString text = v.to_text();
    if (is_uncounted_mark(text)) return;
    sums[c] += platform::val(text);
    ++counts[c];
  };
  for (qint64 p = 0; p < book.record_count(); ++p) {
    const char* record = book.record_data_at(p);
    for (const mark_field& f : fields) add(p, f, record);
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
