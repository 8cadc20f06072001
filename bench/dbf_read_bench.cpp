// Reading a large mark book: every field of every record of a 100,000-record
// table of 42 fields (learner number N 6, name C 40, 40 marks C 6), made in
// a temporary folder at start. The same walk is timed through our engine and
// through shapelib's C API (a peer reader), in one binary, so the two can be
// compared run by run. KM_BENCH_DBF names another .dbf to read instead.
// The same two walks as whole processes: dbf_read_once.cpp and shapelib_read_once.cpp.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "mark_book_table.h"
#include "platform/dbase/dbf_table.h"
#include "platform/dbase/recordset.h"
#include "shapelib_walk.h"

namespace {

using km::platform::dbf_table;
using km::platform::recordset;

QString table_path() {
  static QTemporaryDir dir;
  static const QString path = [] {
    if (const char* given = std::getenv("KM_BENCH_DBF"); given && *given)
      return QString::fromLocal8Bit(given);
    const QString p = dir.filePath(QStringLiteral("marks_bench.dbf"));
    km::bench::write_mark_book(p, 100000);
    return p;
  }();
  return path;
}

void count_records(benchmark::State& state, qint64 records) {
  state.SetItemsProcessed(records);
  state.counters["records"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
}

// Opens the table afresh and walks it once per iteration; the walk returns
// how many text characters it read, so that no read is optimised away.
template <typename Walk>
void time_walk(benchmark::State& state, Walk walk) {
  const QString path = table_path();
  qint64 records = 0;
  for (auto _ : state) {
    recordset rs(std::make_unique<dbf_table>(path, dbf_table::access::read_only));
    benchmark::DoNotOptimize(walk(rs));
    records += rs.record_count();
  }
  count_records(state, records);
}

qint64 text_length(const km::platform::Value& v) { return v.is_text() ? v.as_text().size() : 0; }

void read_every_field(benchmark::State& state) { time_walk(state, km::bench::read_every_field); }
BENCHMARK(read_every_field)->Unit(benchmark::kMillisecond);

// The same walk through the cursor, as the program's loops do it.
void walk_with_cursor(benchmark::State& state) {
  time_walk(state, [](recordset& rs) {
    qint64 chars = 0;
    const int fields = rs.field_count();
    for (rs.move_first(); !rs.eof(); rs.move_next())
      for (int f = 0; f < fields; ++f) chars += text_length(rs.value(f));
    return chars;
  });
}
BENCHMARK(walk_with_cursor)->Unit(benchmark::kMillisecond);

// The peer: shapelib's C API reading every field of every record, numbers
// as numbers and texts as texts.
void shapelib_every_field(benchmark::State& state) {
  const QByteArray path = QFile::encodeName(table_path());
  qint64 records = 0;
  for (auto _ : state) {
    const km::bench::shapelib_read read = km::bench::shapelib_every_field(path.constData());
    if (!read.opened) {
      state.SkipWithError("shapelib cannot open the table");
      return;
    }
    benchmark::DoNotOptimize(read.chars);
    benchmark::DoNotOptimize(read.sum);
    records += read.records;
  }
  count_records(state, records);
}
BENCHMARK(shapelib_every_field)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
