/*
 * Helpers for table values: blank trimming, fixed-width justification with a fill character, the
 * larger or smaller of two values as numbers, dates put into "yyyy.mm.dd" text or read as a day
 * number, Afrikaans upper and title case that keep accented letters, field text cleaning, and a
 * shift of plain ASCII text into the upper half of the cp1252 code page and back. The functions
 * share no state; parse_date can read the clock through platform::today.
 */
#include "common/text_routines.h"

#include <QStringList>
#include <algorithm>
#include <optional>

#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/cp1252_case.h"
#include "platform/date_time.h"

namespace km {

using platform::ordering;
using platform::value_error;

namespace {

// Texts longer than this make scramble_text and unscramble_text throw an overflow value_error
// before any character is read.
constexpr int longest_scramble_text = 32766;

// A null value gives spaces whatever the fill. Other text is padded on the left and only its
// rightmost width characters are kept, so a longer text loses its start: "12345" at width 3 gives
// "345". A negative width counts as 0.
QString right_justified(const Value& value, int width, QChar fill) {
  width = std::max(width, 0);
  if (value.is_null()) return QString(width, QLatin1Char(' '));
  return (QString(width, fill) + trim_blanks(value.to_text())).right(width);
}

// Only trailing blanks are trimmed, so leading blanks stay. A longer text loses its end: "abcde"
// at width 3 gives "abc".
QString left_justified(const Value& value, int width, QChar fill) {
  width = std::max(width, 0);
  if (value.is_null()) return QString(width, QLatin1Char(' '));
  return (trim_trailing_blanks(value.to_text()) + QString(width, fill)).left(width);
}

// An empty or all-blank fill pads with a space. Otherwise the first character of the fill as given
// is used, not of its trimmed text, so " x" still pads with a space.
QChar right_fill(const QString& fill) { return trim_blanks(fill).isEmpty() ? QLatin1Char(' ') : fill[0]; }

QChar left_fill(const QString& fill) { return fill.isEmpty() ? QLatin1Char(' ') : fill[0]; }

// Exactly eight characters, each an ASCII digit; "1234567" and "1234567a" both fail.
bool is_eight_digits(const QString& s) {
  if (s.size() != 8) return false;
  for (QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// One pass of the title case: capitalises the first character of every part
// between separators, trimming the text built so far before each separator.
QString capitalise_parts(const QString& text, QChar separator) {
  // The separator added at the end makes the last part an empty one that the loop skips. Trimming
  // before each separator folds runs of spaces: "a  b" with ' ' gives "A B". Hyphens and
  // underscores are kept as they are.
  QStringList parts = (trim_blanks(text) + separator).split(separator);
  for (qsizetype i = 0; i + 1 < parts.size(); ++i)
    if (!parts[i].isEmpty()) parts[i][0] = platform::upper_char(parts[i][0]);
  QString built = parts[0];
  for (qsizetype i = 1; i < parts.size(); ++i) built = trim_blanks(built) + separator + parts[i];
  built.chop(1);  // the separator added above
  return built;
}

}  // namespace

// Only the space character is trimmed; tabs and other white space stay.
QString trim_blanks(const QString& text) {
  qsizetype from = 0, to = text.size();
  while (from < to && text[from] == QLatin1Char(' ')) ++from;
  while (to > from && text[to - 1] == QLatin1Char(' ')) --to;
  return text.mid(from, to - from);
}

QString trim_trailing_blanks(const QString& text) {
  qsizetype to = text.size();
  while (to > 0 && text[to - 1] == QLatin1Char(' ')) --to;
  return text.left(to);
}

// An empty a, or a that is empty text, gives 0 whatever b holds. Otherwise the greater of the two
// by platform::compare is turned into a number, with a kept on a tie, and 0 when it cannot be
// turned.
double get_max_value(const Value& a, const Value& b) {
  if (a.is_empty() || (a.is_text() && a.as_text().isEmpty())) return 0.0;
  const Value& chosen = platform::compare(a, b) == ordering::less ? b : a;
  try {
    return chosen.to_double();
  } catch (const value_error&) {
    return 0.0;
  }
}

double get_min_value(const Value& a, const Value& b) {
  // Both values are read as numbers from their text. The smaller is returned, and x when they are
  // equal.
  const double x = platform::val(a.to_text());
  const double y = platform::val(b.to_text());
  if (y > x) return x;
  if (x > y) return y;
  return x;
}

// The fill is trimmed before use, unlike left_justify, which takes the first character even when
// it is a blank.
QString right_justify(const Value& value, int width, const QString& fill) {
  return right_justified(value, width, right_fill(fill));
}

QString left_justify(const Value& value, int width, const QString& fill) {
  return left_justified(value, width, left_fill(fill));
}

// Gives "yyyy.mm.dd" text, empty text or a null Value; callers can tell "no date" (empty text)
// from "nothing to show" (null).
Value format_date(const Value& value) {
  if (value.is_null()) return Value();
  if (value.is_date()) {
    // Written straight from the day, so no century is lost on the way.
    const platform::date_parts p = platform::split_date(value.as_date());
    // The one day checked here stands for no date and gives empty text.
    if (p.year == 1899 && p.month == 12 && p.day == 30) return Value(QString());
    return Value(platform::ymd_text(value.as_date(), QLatin1Char('.')));
  }
  const QString t = value.to_text();
  const QString u = trim_blanks(t);
  if (u.isEmpty()) return Value();
  // A bare midnight time gives empty text, not a date.
  if (u == QLatin1String("00:00:00") || u == QLatin1String("12:00:00 AM")) return Value(QString());
  // Dots at positions 4 and 7 of the untrimmed text pass the value back unchecked. A leading blank
  // moves those positions, so such text falls through to the later steps.
  if (t.mid(4, 1) == QLatin1String(".") && t.mid(7, 1) == QLatin1String(".")) return value;
  // Eight digits are cut into "1234.56.78" without checking that they make a date.
  if (is_eight_digits(u))
    return Value(u.left(4) + QLatin1Char('.') + u.mid(4, 2) + QLatin1Char('.') + u.right(2));

  const std::optional<double> whole = platform::read_date_text(t);
  if (!whole) return Value(QString());
  if (platform::date_part(*whole) == 0.0) return Value(QString());  // a time alone

  // The separator is the first found among '-', '/' and '.'. The parts are joined again with '/'
  // and read once more. Fewer than three parts give a null Value, not empty text.
  const QChar separator = t.contains(QLatin1Char('-'))   ? QLatin1Char('-')
                          : t.contains(QLatin1Char('/')) ? QLatin1Char('/')
                                                         : QLatin1Char('.');
  const QStringList parts = t.split(separator);
  if (parts.size() < 3) return Value();
  const std::optional<double> day =
      platform::read_date_text(parts[0] + QLatin1Char('/') + parts[1] + QLatin1Char('/') + parts[2]);
  if (!day) return Value();
  return Value(platform::ymd_text(*day, QLatin1Char('.')));
}

double parse_date(const Value& value) {
  if (value.is_null()) return 0.0;
  // A date value with no day part, a time alone, counts as no date.
  if (value.is_date()) return platform::date_part(value.as_date()) == 0.0 ? 0.0 : value.as_date();
  const QString t = value.to_text();
  if (trim_blanks(t).isEmpty()) return 0.0;
  if (t.mid(4, 1) == QLatin1String("/") && t.mid(7, 1) == QLatin1String("/"))
    return platform::read_date_text(t).value_or(0.0);
  // The separator checked at 4 and 7 may be '.' or '-'.
  const auto separator_at = [&t](int i) {
    const QString c = t.mid(i, 1);
    return c == QLatin1String(".") || c == QLatin1String("-");
  };
  // Text with no such separators gives today, not 0, so an unreadable text becomes today's day.
  if (!separator_at(4) || !separator_at(7)) return platform::today();
  const double month = platform::val(t.mid(5, 2));
  const double day = platform::val(t.mid(8, 2));
  // A month of 13 or a day of 0 also gives today. A day that passes this range check but does not
  // exist falls to read_date_text and gives 0.
  if (month < 1 || month > 12 || day < 1 || day > 31) return platform::today();
  return platform::read_date_text(t.mid(0, 4) + QLatin1Char('/') + t.mid(5, 2) + QLatin1Char('/') +
                                  t.mid(8, 2))
      .value_or(0.0);
}

QString upper_case_afrikaans(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    const bool accented =
        platform::has_cp1252_byte(c) && platform::ansi_code(c) >= 128 && platform::ansi_code(c) <= 223;
    // Upper case, then the codes 128..223 back to small; a small accented
    // letter (224..255) would come back to itself, so it is left as it is.
    if (accented)
      out += platform::lower_char(c);
    else if (platform::has_cp1252_byte(c) && platform::ansi_code(c) >= 224)
      out += c;
    else
      out += platform::upper_char(c);
  }
  // Replaces the plain word with its ë spelling anywhere, including inside longer words.
  out.replace(QLatin1String("HOERSKOOL"), QStringLiteral("HO\u00EBRSKOOL"));
  return out;
}

QString title_case_afrikaans(const QString& text) {
  // Everything is lowered first, so only the first letter of each part ends up capital: "JAN-PIET"
  // gives "Jan-Piet".
  QString out = platform::lower_text(text);
  for (QChar separator : {QLatin1Char(' '), QLatin1Char('-'), QLatin1Char('_')})
    out = capitalise_parts(out, separator);
  out.replace(QLatin1String("Hoerskool"), QStringLiteral("Ho\u00EBrskool"));
  return out;
}

// The value is taken by copy. Empty text for null, a date showing only midnight, text of spaces
// alone (the empty text included), or text starting with a NUL character; other text has only its
// trailing blanks trimmed.
QString clean_field_value(Value value) {
  if (value.is_null()) return QString();
  const QString t = value.to_text();
  if (value.is_date() && (t == QLatin1String("12:00:00 AM") || t == QLatin1String("00:00:00")))
    return QString();
  if (std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c == QLatin1Char(' '); })) return QString();
  if (t.startsWith(QChar(0))) return QString();
  return trim_trailing_blanks(t);
}

// Each character is moved up by 128 in cp1252: 'A', code 65, becomes the character of code 193.
// Any character above 127 throws invalid_argument, and the output is then lost.
QString scramble_text(const QString& text) {
  if (text.size() > longest_scramble_text) throw value_error(value_error::kind::overflow, "Overflow");
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c.unicode() > 127)
      throw value_error(value_error::kind::invalid_argument, "Invalid procedure call or argument");
    out += platform::ansi_char(c.unicode() + 128);
  }
  return out;
}

// The reverse step moves each character down by 128. A character with no cp1252 byte, or a code
// below 128, throws.
QString unscramble_text(const QString& text) {
  if (text.size() > longest_scramble_text) throw value_error(value_error::kind::overflow, "Overflow");
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    const int code = platform::has_cp1252_byte(c) ? platform::ansi_code(c) : -1;
    if (code < 128)
      throw value_error(value_error::kind::invalid_argument, "Invalid procedure call or argument");
    out += platform::ansi_char(code - 128);
  }
  return out;
}

}  // namespace km
