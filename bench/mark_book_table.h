#pragma once
// The large mark book the reading benchmarks read: n records of 42 fields
// (learner number N 6, name C 40, 40 marks C 6), and our walk over every
// field of every record. Shared by the in-process benchmarks and the
// whole-process reader; the rebuild benchmark takes its fields.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <vector>

#include "platform/dbase/dbf_header.h"
#include "platform/dbase/recordset.h"

namespace km::bench {

// Writes the table without the engine's writer, so that only reading is
// measured, record by record, so that the writing leaves no large buffer
// behind in the process. False when the file cannot be written.
// The fields of the mark book: learner number, name and 40 marks.
inline std::vector<platform::dbf_field> mark_book_fields() {
  std::vector<platform::dbf_field> fields{{QStringLiteral("MB_T_NR"), 'N', 6, 0, 0},
                                          {QStringLiteral("MB_NAME"), 'C', 40, 0, 0}};
  for (int i = 1; i <= 40; ++i) fields.push_back({QStringLiteral("MB_R%1").arg(i), 'C', 6, 0, 0});
  return fields;
}

inline bool write_mark_book(const QString& path, int n) {
  platform::dbf_header h = platform::make_dbf_header(mark_book_fields());
  h.record_count = std::uint32_t(n);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(platform::build_dbf_header(h));
  static const char* const marks[] = {"  12.5", "   7.0", "     A", "      ", "  45.5", " 100.0", "   0.0"};
  QByteArray record;
  for (int r = 0; r < n; ++r) {
    record = " ";
    record += QByteArray::number(100000 + r).rightJustified(6, ' ');
    record +=
        QByteArray("LEARNER ").append(QByteArray::number(r)).append(" VAN DER MERWE").leftJustified(40, ' ');
    for (int m = 0; m < 40; ++m) record += marks[(r + m) % 7];
    f.write(record);
  }
  f.write("\x1A");
  return f.flush();
}

// Every field of every record read as a value; returns how many text
// characters were read, so that no read is optimised away.
inline qint64 read_every_field(const platform::recordset& rs) {
  qint64 chars = 0;
  const int fields = rs.field_count();
  for (qint64 r = 0; r < rs.record_count(); ++r)
    for (int f = 0; f < fields; ++f) {
      const platform::Value v = rs.value_at(r, f);
      chars += v.is_text() ? v.as_text().size() : 0;
    }
  return chars;
}

}  // namespace km::bench
