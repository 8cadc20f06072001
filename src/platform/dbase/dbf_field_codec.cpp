/*
 * Converts between the fixed-width byte images of dBase record fields and program values.
 * decode_dbf_field reads a field by its type letter: blank fields, and number fields of only
 * asterisks and blanks, come back null. Unreadable dates and unknown logical letters also read as
 * null, while a number field with other stray characters throws bad_format. encode_dbf_field
 * returns a value padded to the field's width, with null and empty values as blanks, and throws a
 * conversion, field-too-small or numeric-overflow error when the value does not suit the field.
 * Dates travel as yyyymmdd text, and text as Windows-1252.
 */
#include "platform/dbase/dbf_field_codec.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/cp1252.h"
#include "platform/date_time.h"
#include "platform/dbase/dbf_error.h"
#include "platform/number_format.h"

namespace km::platform {

namespace {

// The date value of a day of the calendar, false when there is no such day
// or the year is outside 100..9999.
bool make_days(int y, int m, int d, double& days) {
  const std::optional<double> date = make_date(y, m, d);
  if (date) days = *date;
  return date.has_value();
}

// Reads exactly n ASCII digits into out; any other byte fails, so a blank or a sign inside a date
// is rejected.
bool digits(const char* p, int n, int& out) {
  out = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    out = out * 10 + (p[i] - '0');
  }
  return true;
}

// Every type mismatch ends here with number 3421, naming the field and its type letter.
[[noreturn]] void conversion(const dbf_field& f, const QString& what) {
  throw dbf_error(dbf_error_kind::other,
                  QStringLiteral("Data type conversion error: %1 cannot be stored in field '%2' (type %3)")
                      .arg(what, f.name, QChar::fromLatin1(f.type)),
                  dbf_errno::conversion);
}

QByteArray blanks(int width) { return QByteArray(width, ' '); }

bool is_blank_text(const QString& s) {
  for (QChar c : s)
    if (c != QLatin1Char(' ')) return false;
  return true;
}

double number_of(const dbf_field& f, const Value& v) {
  try {
    return v.to_double();
  } catch (const value_error&) {
    conversion(f,
               v.is_text() ? QStringLiteral("the text '%1'").arg(v.as_text()) : QStringLiteral("the value"));
  }
}

QByteArray encode_text(const dbf_field& f, const Value& v, int* replaced) {
  QString text;
  try {
    text = v.is_text() ? v.as_text() : v.to_text();
  } catch (const value_error&) {
    conversion(f, QStringLiteral("the value"));
  }
  cp1252_encoding encoded = encode_cp1252_counted(text);
  QByteArray& b = encoded.bytes;
  // The caller gets the replacement count that the encoder reports.
  if (replaced) *replaced = encoded.replaced;
  // Overlong text is cut only when everything past the width is blanks: "ab  " in a 2-wide field
  // stores "ab", while "abc" throws 3163.
  if (b.size() > f.width) {
    for (qsizetype i = f.width; i < b.size(); ++i)
      if (b[i] != ' ')
        throw dbf_error(dbf_error_kind::other,
                        QStringLiteral("The field is too small: '%1' has %2 characters, field '%3' holds %4")
                            .arg(text)
                            .arg(b.size())
                            .arg(f.name)
                            .arg(f.width),
                        dbf_errno::field_too_small);
    b.truncate(f.width);
  }
  // Shorter text is padded with blanks on the right.
  return b + blanks(f.width - int(b.size()));
}

QByteArray encode_number(const dbf_field& f, const Value& v) {
  // Blank text clears a number field instead of failing conversion.
  if (v.is_text() && is_blank_text(v.as_text())) return blanks(f.width);
  const double x = number_of(f, v);
  if (!std::isfinite(x)) conversion(f, QStringLiteral("a number that is not finite"));
  // The text is rounded to the field's decimals and right-aligned. For example, 3.14159 with 2
  // decimals gives "3.14", stored as "  3.14" in a width-6 field. A text longer than the width
  // throws 3349.
  const std::string s = fixed_number_text(x, f.decimals);
  if (int(s.size()) > f.width)
    throw dbf_error(
        dbf_error_kind::other,
        QStringLiteral("Numeric field overflow: %1 does not fit field '%2' (width %3, %4 decimals)")
            .arg(QString::fromStdString(s), f.name)
            .arg(f.width)
            .arg(f.decimals),
        dbf_errno::numeric_overflow);
  return blanks(f.width - int(s.size())) + QByteArray(s.data(), qsizetype(s.size()));
}

// Accepts yyyymmdd, or yyyy-mm-dd with '-', '/' or '.' used for both separators; yyyy/mm-dd fails
// because t[4] and t[7] differ.
bool parse_date_text(const QString& text, double& days) {
  const QByteArray t = text.trimmed().toLatin1();
  int y = 0, m = 0, d = 0;
  if (t.size() == 8)
    return digits(t.data(), 4, y) && digits(t.data() + 4, 2, m) && digits(t.data() + 6, 2, d) &&
           make_days(y, m, d, days);
  if (t.size() == 10 && t[4] == t[7] && (t[4] == '-' || t[4] == '/' || t[4] == '.'))
    return digits(t.data(), 4, y) && digits(t.data() + 5, 2, m) && digits(t.data() + 8, 2, d) &&
           make_days(y, m, d, days);
  return false;
}

QByteArray encode_date(const dbf_field& f, const Value& v) {
  double days = 0;
  if (v.is_text()) {
    if (is_blank_text(v.as_text())) return blanks(f.width);
    // Text is read only in these fixed year-first forms, not in the system's short date format.
    if (!parse_date_text(v.as_text(), days)) conversion(f, QStringLiteral("the text '%1'").arg(v.as_text()));
  } else if (v.is_date()) {
    days = v.as_date();
  } else {
    // Any other value is taken as a count of days, so 1.0 stores 1899-12-31.
    days = number_of(f, v);
  }
  // The range check follows every path, so values outside the years 100..9999 fail as a conversion
  // before split_date could throw overflow.
  if (!is_date_in_range(days)) conversion(f, QStringLiteral("a date out of range"));
  return dbf_date_text(days);
}

QByteArray encode_logical(const dbf_field& f, const Value& v) {
  if (v.is_text()) {
    const QString t = v.as_text().trimmed();
    if (t.isEmpty()) return blanks(1);
    const QString u = t.toLower();
    // Words and letters are matched case-insensitively after trimming; other text falls through to
    // the value's own boolean conversion.
    if (u == QLatin1String("t") || u == QLatin1String("y") || u == QLatin1String("true")) return "T";
    if (u == QLatin1String("f") || u == QLatin1String("n") || u == QLatin1String("false")) return "F";
  }
  try {
    return v.to_bool() ? "T" : "F";
  } catch (const value_error&) {
    conversion(f,
               v.is_text() ? QStringLiteral("the text '%1'").arg(v.as_text()) : QStringLiteral("the value"));
  }
}

}  // namespace

namespace {

// Blanks and zero bytes have no bit set but 0x20.
constexpr std::uint64_t k_not_blank_bits = ~0x2020202020202020ULL;

// A word passes only when each of its bytes is a blank or a zero byte; memcpy avoids an unaligned
// read.
bool blank_eight(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, 8);
  return (word & k_not_blank_bits) == 0;
}

bool blank_four(const char* p) {
  std::uint32_t word = 0;
  std::memcpy(&word, p, 4);
  return (word & std::uint32_t(k_not_blank_bits)) == 0;
}

}  // namespace

bool is_blank_field(const char* p, int width) {
  // Eight bytes at a time (four for a short field); the last word overlaps
  // the one before when the width is not a multiple.
  if (width >= 8) {
    for (int i = 0; i + 8 <= width; i += 8)
      if (!blank_eight(p + i)) return false;
    // For width 10, the loop checks bytes 0..7 and this word checks bytes 2..9.
    return blank_eight(p + width - 8);
  }
  // Widths 4 to 7 check two four-byte words that may overlap; width 6 reads bytes 0..3 and 2..5.
  if (width >= 4) return blank_four(p) && blank_four(p + width - 4);
  for (int i = 0; i < width; ++i)
    if (p[i] != ' ' && p[i] != '\0') return false;
  return true;
}

// At least one asterisk is needed, so a field of only blanks is not counted here.
bool is_asterisk_field(const char* p, int width) {
  bool asterisk = false;
  for (int i = 0; i < width; ++i) {
    if (p[i] == '*')
      asterisk = true;
    else if (p[i] != ' ')
      return false;
  }
  return asterisk;
}

bool parse_dbf_date(const char* p, double& days) {
  int y = 0, m = 0, d = 0;
  // A day that does not exist fails, just as non-digits do.
  return digits(p, 4, y) && digits(p + 4, 2, m) && digits(p + 6, 2, d) && make_days(y, m, d, days);
}

void dbf_civil_date(double days, int& year, int& month, int& day) {
  // Only the day part is split, so rounding the time cannot push the date into the next day.
  const date_parts p = split_date(date_part(days));
  year = p.year;
  month = p.month;
  day = p.day;
}

QByteArray dbf_date_text(double days) {
  int y = 0, m = 0, d = 0;
  dbf_civil_date(days, y, m, d);
  char buf[8];
  // Each digit is taken out arithmetically, with the year padded to four digits: year 100 gives
  // "0100".
  const int parts[] = {y / 1000, y / 100 % 10, y / 10 % 10, y % 10, m / 10, m % 10, d / 10, d % 10};
  for (int i = 0; i < 8; ++i) buf[i] = char('0' + parts[i]);
  return QByteArray(buf, 8);
}

bool parse_dbf_number(const char* p, int width, double& x) {
  // Leading and trailing blanks and zero bytes are dropped before the check.
  int b = 0, e = width;
  while (b < e && (p[b] == ' ' || p[b] == '\0')) ++b;
  while (e > b && (p[e - 1] == ' ' || p[e - 1] == '\0')) --e;
  const int start = b;
  // One leading sign is allowed. from_chars reads only the digits after it, because it does not
  // accept '+', and a minus is applied afterwards.
  if (b < e && (p[b] == '-' || p[b] == '+')) ++b;
  const int digits_from = b;
  bool point = false, digit = false;
  for (int i = b; i < e; ++i) {
    if (p[i] >= '0' && p[i] <= '9') {
      digit = true;
    } else if (p[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // A sign or a point alone, such as "-" or ".", is not a number.
  if (!digit) return false;
  // A value beyond the range of double fails here as well.
  if (std::from_chars(p + digits_from, p + e, x).ec != std::errc()) return false;
  if (p[start] == '-') x = -x;
  return true;
}

namespace {

// The number of a number field that is not blank; a damaged one throws.
double stored_number(const dbf_field& f, const char* p) {
  double x = 0;
  if (!parse_dbf_number(p, f.width, x))
    throw dbf_error(
        dbf_error_kind::bad_format,
        QStringLiteral("Field '%1' holds '%2', which is not a number: a number field holds blanks, a "
                       "sign, digits and one point")
            .arg(f.name, decode_cp1252(p, f.width).trimmed()));
  return x;
}

}  // namespace

Value decode_dbf_field(const dbf_field& f, const char* p) {
  // Blankness is tested before the type, so a blank field of any type reads as null.
  if (is_blank_field(p, f.width)) return Value::null();
  switch (f.type) {
    case 'N':
    case 'F':
      if (is_asterisk_field(p, f.width)) return Value::null();
      return Value(stored_number(f, p));
    case 'D': {
      double days = 0;
      // A date field that is not a valid yyyymmdd is null rather than an error, unlike a damaged
      // number.
      if (!parse_dbf_date(p, days)) return Value::null();
      return Value::date(days);
    }
    case 'L':
      switch (p[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
          return Value(true);
        case 'F':
        case 'f':
        case 'N':
        case 'n':
          return Value(false);
        default:
          return Value::null();
      }
    default:
      // 'C' and any other type letter decode as text over the full width.
      return Value(decode_cp1252(p, f.width));
  }
}

QByteArray encode_dbf_field(const dbf_field& f, const Value& v, int* replaced) {
  if (replaced) *replaced = 0;
  // Null and empty clear the field for every type, including types that cannot otherwise be
  // written.
  if (v.is_null() || v.is_empty()) return blanks(f.width);
  switch (f.type) {
    case 'C':
      return encode_text(f, v, replaced);
    case 'N':
    case 'F':
      return encode_number(f, v);
    case 'D':
      return encode_date(f, v);
    case 'L':
      return encode_logical(f, v);
    default:
      throw dbf_error(
          dbf_error_kind::other,
          QStringLiteral("Field '%1' of type %2 cannot be written").arg(f.name, QChar::fromLatin1(f.type)),
          dbf_errno::conversion);
  }
}

std::string fixed_number_text(double x, int decimals) {
  if (!std::isfinite(x))
    throw dbf_error(dbf_error_kind::other, QStringLiteral("A number that is not finite cannot be stored"),
                    dbf_errno::conversion);
  // The finiteness check here covers callers other than encode_number, which checks first.
  return fixed_decimal_text(x, decimals, rounding::half_away_from_zero);
}

}  // namespace km::platform
