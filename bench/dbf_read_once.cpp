// Reading a table once as a whole program, for timing and measuring from
// outside beside shapelib_read_once on the same file:
//   dbf_read_once write PATH [RECORDS]   writes the benchmarks' mark book
//                                        (100,000 records unless given)
//   dbf_read_once PATH                   reads every field of every record
// and prints how many records and text characters it read.
#include <QStringList>
#include <cstdio>
#include <stdexcept>

#include "mark_book_table.h"
#include "platform/dbase/dbf_table.h"
#include "platform/dbase/recordset.h"

int main(int argc, char** argv) {
  const QStringList args = [argc, argv] {
    QStringList list;
    for (int i = 1; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
    return list;
  }();
  if (args.size() >= 2 && args[0] == QLatin1String("write")) {
    const int records = args.size() > 2 ? args[2].toInt() : 100000;
    return km::bench::write_mark_book(args[1], records) ? 0 : 1;
  }
  if (args.size() != 1) {
    std::fputs("usage: dbf_read_once write PATH [RECORDS] | dbf_read_once PATH\n", stderr);
    return 2;
  }
  try {
    using km::platform::dbf_table;
    const km::platform::recordset rs(std::make_unique<dbf_table>(args[0], dbf_table::access::read_only));
    const qint64 chars = km::bench::read_every_field(rs);
    std::printf("%lld records, %lld characters\n", static_cast<long long>(rs.record_count()),
                static_cast<long long>(chars));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
