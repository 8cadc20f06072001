/*
 * Reads, checks and writes the header of a dBase III table. parse_dbf_header reads the 32 fixed
 * bytes, then one descriptor after another until the 0x0D terminator, giving each field an offset
 * equal to the running sum of the widths before it. It refuses a header whose record length
 * disagrees with that sum. check_dbf_size then checks that the file holds every record the header
 * counts. make_dbf_header fills in offsets, version and lengths for a new table, and
 * build_dbf_header turns a header back into bytes. dbf_date_and_count supplies bytes 1..7 alone,
 * for updating them in place.
 */
#include "platform/dbase/dbf_header.h"

#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_field_codec.h"
#include "platform/dbase/little_endian.h"

namespace km::platform {

namespace {

constexpr int k_fixed = 32;
constexpr int k_descriptor = 32;
constexpr char k_terminator = 0x0D;
constexpr std::uint8_t k_language_cp1252 = 0x03;  // header byte 29: Windows ANSI

// Little-endian, low byte first: 0x0141 is stored as 0x41 then 0x01.
void put16(QByteArray& b, int at, unsigned v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char((v >> 8) & 0xFF);
}
// Written as two 16-bit halves, the low half first, so the 32 bits land as four little-endian
// bytes.
void put32(QByteArray& b, int at, std::uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

[[noreturn]] void damaged(const QString& name, const QString& what) {
  throw dbf_error(dbf_error_kind::bad_format, QStringLiteral("Table '%1' is damaged: %2").arg(name, what));
}

// The width a type must have, or 0 when any width from 1 to 255 is allowed.
int fixed_width(char type) {
  switch (type) {
    case 'D':
      return 8;
    case 'L':
      return 1;
    case 'M':
      return 10;
    default:
      return 0;
  }
}

// Descriptor layout: a name of up to 11 bytes, NUL-ended when shorter; the type at byte 11; the
// width at 16; the decimals at 17. The offset comes from the caller's running sum.
dbf_field read_descriptor(const char* d, int offset, const QString& name, int index) {
  dbf_field f;
  int len = 0;
  while (len < 11 && d[len] != '\0') ++len;
  f.name = decode_cp1252(d, len);
  f.type = d[11];
  f.width = int(le_u8(d + 16));
  f.decimals = int(le_u8(d + 17));
  f.offset = offset;
  const QString which = QStringLiteral("field %1 ('%2')").arg(index + 1).arg(f.name);
  // A zero-width field is refused: it would add nothing to the record length and could hold no
  // value.
  if (f.width == 0) damaged(name, which + QStringLiteral(" has width 0"));
  const int must = fixed_width(f.type);
  if (must && f.width != must)
    damaged(name, which + QStringLiteral(" of type %1 has width %2, not %3")
                              .arg(QChar::fromLatin1(f.type))
                              .arg(f.width)
                              .arg(must));
  if (f.type == 'N' || f.type == 'F') {
    // Decimals must leave at least one other digit: width 5 with 4 decimals passes, width 5 with 5
    // decimals is refused.
    if (f.decimals >= f.width)
      damaged(name, which + QStringLiteral(" has %1 decimals in a width of %2").arg(f.decimals).arg(f.width));
  } else {
    // Decimals of every other type are zeroed, so a stray byte there has no effect later.
    f.decimals = 0;
  }
  return f;
}

// The later 0x30 layout also carries fields of another kind of table,
// held as binary numbers (integer, currency, double, date and time,
// varying lengths, ...): only the dBase III types are read from it, as its
// memo fields, 4 bytes wide, are refused by their width.
void check_later_layout_type(const dbf_header& h, const QString& name) {
  if (h.version != 0x30) return;
  for (std::size_t i = 0; i < h.fields.size(); ++i) {
    const dbf_field& f = h.fields[i];
    // Only the types this engine decodes pass; any other letter in a 0x30 table is refused here,
    // whereas the older versions let it through as raw text.
    if (!QByteArrayView("CNFDLM").contains(f.type))
      damaged(name, QStringLiteral("field %1 ('%2') of type %3 belongs to another kind of table")
                        .arg(i + 1)
                        .arg(f.name)
                        .arg(QChar::fromLatin1(f.type)));
  }
}

}  // namespace

bool dbf_header::has_memo_fields() const {
  for (const auto& f : fields)
    if (f.type == 'M') return true;
  return false;
}

bool is_known_dbf_version(std::uint8_t version) {
  return version == 0x03 || version == 0x83 || version == 0x8B || version == 0x30;
}

dbf_header parse_dbf_header(const char* data, qint64 available, const QString& name) {
  if (available < k_fixed)
    throw dbf_error(
        dbf_error_kind::unreadable,
        QStringLiteral("Table '%1' cannot be read: the file holds %2 bytes, fewer than a table header")
            .arg(name)
            .arg(available));
  dbf_header h;
  h.version = std::uint8_t(le_u8(data));
  if (!is_known_dbf_version(h.version))
    damaged(name, QStringLiteral("version byte 0x%1 is not a dBase III table")
                      .arg(QStringLiteral("%1").arg(unsigned(h.version), 2, 16, QLatin1Char('0')).toUpper()));
  // The year byte counts from 1900, so 0..255 covers 1900..2155.
  h.year = 1900 + int(le_u8(data + 1));
  h.month = int(le_u8(data + 2));
  h.day = int(le_u8(data + 3));
  h.record_count = le_u32(data + 4);
  h.header_length = int(le_u16(data + 8));
  h.record_length = int(le_u16(data + 10));
  h.reserved = QByteArray(data + 12, 20);

  // The shortest valid header is 32 fixed bytes, one 32-byte descriptor and the terminator: 65
  // bytes.
  if (h.header_length < k_fixed + k_descriptor + 1)
    damaged(name, QStringLiteral("header length %1 is too short for any field").arg(h.header_length));
  if (available < h.header_length)
    damaged(name, QStringLiteral("the file ends inside its header (%1 of %2 bytes)")
                      .arg(available)
                      .arg(h.header_length));

  int pos = k_fixed;
  // Offsets start at 1 because byte 0 of each record is the deletion flag.
  int offset = 1;
  bool ended = false;
  while (pos < h.header_length) {
    if (data[pos] == k_terminator) {
      ended = true;
      break;
    }
    // A descriptor that would run past header_length is not read; the loop then ends without a
    // terminator, which is reported as damage.
    if (pos + k_descriptor > h.header_length) break;
    h.fields.push_back(read_descriptor(data + pos, offset, name, int(h.fields.size())));
    offset += h.fields.back().width;
    pos += k_descriptor;
  }
  if (!ended)
    damaged(name,
            QStringLiteral("header length %1 is too short for its field descriptors").arg(h.header_length));
  if (h.fields.empty()) damaged(name, QStringLiteral("the header declares no fields"));
  check_later_layout_type(h, name);
  // Fields C of width 10 and N of width 5 give offset 1 + 10 + 5 = 16, so record_length must be
  // 16.
  if (h.record_length != offset)
    damaged(name,
            QStringLiteral("record length %1 is not the sum of the field widths plus the deletion byte (%2)")
                .arg(h.record_length)
                .arg(offset));
  return h;
}

void check_dbf_size(const dbf_header& h, qint64 size, const QString& name) {
  if (size < h.header_length)
    damaged(
        name,
        QStringLiteral("the file ends inside its header (%1 of %2 bytes)").arg(size).arg(h.header_length));
  // The reported count is the number of whole records that fit: header 97, record length 16 and
  // size 241 give (241 − 97) / 16 = 9.
  if (size < h.data_end())
    damaged(name, QStringLiteral("the file is truncated: the header counts %1 records, the file holds %2")
                      .arg(h.record_count)
                      .arg((size - h.header_length) / h.record_length));
}

void stamp_update_date(int& year, int& month, int& day) {
  int y = 0, m = 0, d = 0;
  dbf_civil_date(clock().now(), y, m, d);
  // A year the single header byte cannot hold leaves all three values untouched, never a partial
  // date.
  if (y < 1900 || y > 1900 + 255) return;
  year = y;
  month = m;
  day = d;
}

QByteArray dbf_date_and_count(int year, int month, int day, std::uint32_t count) {
  QByteArray b(7, '\0');
  b[0] = char((year - 1900) & 0xFF);
  b[1] = char(month);
  b[2] = char(day);
  // The count lands at header bytes 4..7, which are 3..6 of this array because it starts at header
  // byte 1.
  put32(b, 3, count);
  return b;
}

QByteArray build_dbf_header(const dbf_header& h) {
  // The buffer starts as zeros, so any padding after the terminator and the unused name bytes stay
  // zero.
  QByteArray b(h.header_length, '\0');
  b[0] = char(h.version);
  b.replace(1, 7, dbf_date_and_count(h.year, h.month, h.day, h.record_count));
  put16(b, 8, unsigned(h.header_length));
  put16(b, 10, unsigned(h.record_length));
  // The reserved bytes are copied only as far as they reach, at most 20, so a shorter array leaves
  // zeros.
  for (int i = 0; i < 20 && i < h.reserved.size(); ++i) b[12 + i] = h.reserved[i];
  int pos = k_fixed;
  for (const auto& f : h.fields) {
    // Names are cut to 10 bytes, so descriptor byte 10 stays zero as the name's terminator.
    const QByteArray n = encode_cp1252(f.name).left(10);
    for (int i = 0; i < n.size(); ++i) b[pos + i] = n[i];
    b[pos + 11] = f.type;
    b[pos + 16] = char(f.width);
    b[pos + 17] = char(f.decimals);
    pos += k_descriptor;
  }
  // This relies on header_length leaving room for the terminator after the last descriptor, as
  // make_dbf_header sizes it exactly.
  b[pos] = k_terminator;
  return b;
}

dbf_header make_dbf_header(std::vector<dbf_field> fields) {
  dbf_header h;
  int offset = 1;
  for (auto& f : fields) {
    f.offset = offset;
    if (f.type != 'N' && f.type != 'F') f.decimals = 0;
    offset += f.width;
  }
  h.fields = std::move(fields);
  // A table with any memo field gets 0x83; otherwise 0x03.
  h.version = h.has_memo_fields() ? 0x83 : 0x03;
  // Three fields give 32 + 3 × 32 + 1 = 129 bytes.
  h.header_length = k_fixed + k_descriptor * int(h.fields.size()) + 1;
  h.record_length = offset;
  // reserved begins at header byte 12, so index 17 is header byte 29, the language driver byte.
  h.reserved[29 - 12] = char(k_language_cp1252);
  return h;
}

}  // namespace km::platform
