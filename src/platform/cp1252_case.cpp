/*
 * Upper and lower case in Windows-1252 terms: single bytes through fixed rules, whole byte arrays
 * through a 256-entry table built once from those rules. A QChar with a code-page byte is cased
 * through that byte. A QChar without one is left to Qt's own case mapping, and a QString is
 * lowered one character at a time.
 */
#include "platform/cp1252_case.h"

#include <array>

#include "platform/cp1252.h"

namespace km::platform {

namespace {

constexpr unsigned char small_s_caron = 0x9A, capital_s_caron = 0x8A;
constexpr unsigned char small_oe = 0x9C, capital_oe = 0x8C;
constexpr unsigned char small_z_caron = 0x9E, capital_z_caron = 0x8E;
constexpr unsigned char small_y_diaeresis = 0xFF, capital_y_diaeresis = 0x9F;
constexpr unsigned char division_sign = 0xF7, multiplication_sign = 0xD7;

}  // namespace

unsigned char cp1252_upper(unsigned char b) {
  // ASCII letters differ by 0x20, so 'a' (0x61) becomes 'A' (0x41).
  if (b >= 'a' && b <= 'z') return b - 0x20;
  // 0xE0 to 0xFE map down onto 0xC0 to 0xDE, with ÷ left alone. 0xFF (ÿ) falls outside this range
  // because its capital sits at 0x9F.
  if (b >= 0xE0 && b <= 0xFE && b != division_sign) return b - 0x20;
  switch (b) {
    case small_s_caron:
      return capital_s_caron;
    case small_oe:
      return capital_oe;
    case small_z_caron:
      return capital_z_caron;
    case small_y_diaeresis:
      return capital_y_diaeresis;
    default:
      return b;
  }
}

unsigned char cp1252_lower(unsigned char b) {
  if (b >= 'A' && b <= 'Z') return b + 0x20;
  // × (0xD7) has no case. 0xDF lies outside the range, so it stays as it is.
  if (b >= 0xC0 && b <= 0xDE && b != multiplication_sign) return b + 0x20;
  switch (b) {
    case capital_s_caron:
      return small_s_caron;
    case capital_oe:
      return small_oe;
    case capital_z_caron:
      return small_z_caron;
    case capital_y_diaeresis:
      return small_y_diaeresis;
    default:
      return b;
  }
}

QByteArray cp1252_upper(QByteArray bytes) {
  // Every byte's upper case, looked up in a table made once.
  static const std::array<char, 256> upper = [] {
    std::array<char, 256> table{};
    for (int b = 0; b < 256; ++b)
      table[std::size_t(b)] = static_cast<char>(cp1252_upper(static_cast<unsigned char>(b)));
    return table;
  }();
  for (char& ch : bytes) ch = upper[static_cast<unsigned char>(ch)];
  return bytes;
}

QChar upper_char(QChar c) {
  // ASCII is its own code page byte.
  if (c.unicode() < 0x80) return QChar(char16_t(cp1252_upper(static_cast<unsigned char>(c.unicode()))));
  // A character with no code-page byte, such as a Greek letter, gets Qt's upper case.
  if (!has_cp1252_byte(c)) return c.toUpper();
  // For example, é becomes 0xE9, then 0xC9, then É.
  return cp1252_to_unicode(cp1252_upper(unicode_to_cp1252(c)));
}

QChar lower_char(QChar c) {
  if (!has_cp1252_byte(c)) return c.toLower();
  return cp1252_to_unicode(cp1252_lower(unicode_to_cp1252(c)));
}

QString lower_text(const QString& text) {
  QString out;
  out.reserve(text.size());
  // Character by character, so no text changes length.
  for (QChar c : text) out += lower_char(c);
  return out;
}

}  // namespace km::platform
