// Rebuilding a mark book on its template, as opening a book does: take the
// fields of the 2,000 records of a 42-field table as stored and write them
// into a copy of the empty template through a temporary file renamed over
// the table. Beside it the same rebuild of the same table onto the same
// template by a peer, python3-dbf (Debian's /usr/bin/python3 with its dbf
// module), which must leave the same records.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "mark_book_table.h"
#include "platform/dbase/dbf_rewrite.h"
#include "platform/dbase/dbf_table.h"
#include "platform/dbase/recordset.h"

namespace {

using km::platform::dbf_cell;
using km::platform::dbf_table;
using km::platform::recordset;
using km::platform::Value;

constexpr int learners = 2000;

// The empty template and the table both rebuilds work on, made once.
struct rebuild_files {
  QTemporaryDir dir;
  QString tpl = dir.filePath(QStringLiteral("mrk_book.org"));
  QString table = dir.filePath(QStringLiteral("marks1.dbf"));

  rebuild_files() {
    km::platform::create_dbf_table(tpl, km::bench::mark_book_fields());
    std::vector<std::vector<dbf_cell>> rows;
    const QString marks[] = {QStringLiteral("12.5"), QStringLiteral("7.0"), QStringLiteral("A"), QString(),
                             QStringLiteral("100.0")};
    for (int r = 0; r < learners; ++r) {
      std::vector<dbf_cell> row{Value(double(1000 + r)), Value(QStringLiteral("LEARNER %1").arg(r))};
      for (int m = 0; m < 40; ++m)
        row.push_back(marks[(r + m) % 5].isEmpty() ? Value() : Value(marks[(r + m) % 5]));
      rows.push_back(std::move(row));
    }
    km::platform::rebuild_dbf_table(table, tpl, rows);
  }
};

const rebuild_files& files() {
  static const rebuild_files f;
  return f;
}

// Our rebuild: every field of every record taken as stored, the table
// rebuilt on the template.
void rebuild_with_our_engine(const rebuild_files& f) {
  std::vector<std::vector<dbf_cell>> kept;
  {
    recordset rs(std::make_unique<dbf_table>(f.table, dbf_table::access::read_only));
    kept.reserve(std::size_t(rs.record_count()));
    for (rs.move_first(); !rs.eof(); rs.move_next()) {
      std::vector<dbf_cell> row;
      row.reserve(std::size_t(rs.field_count()));
      for (int fi = 0; fi < rs.field_count(); ++fi)
        row.push_back(dbf_cell::stored(rs.table(), rs.record_number(), fi));
      kept.push_back(std::move(row));
    }
  }
  km::platform::rebuild_dbf_table(f.table, f.tpl, kept);
}

void rebuild_mark_book(benchmark::State& state) {
  const rebuild_files& f = files();
  for (auto _ : state) rebuild_with_our_engine(f);
  state.SetItemsProcessed(state.iterations() * learners);
}
BENCHMARK(rebuild_mark_book)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer's rebuild, as a durable replacement as ours is: every live
// record of the table read, the template copied to a temporary beside the
// table, the records appended there, the temporary flushed and renamed over
// the table, the folder flushed. Prints the records kept and the seconds
// the rebuild took inside the interpreter.
const char* const python_rebuild = R"(import os, shutil, sys, time
import dbf
table, template = sys.argv[1], sys.argv[2]
start = time.perf_counter()
source = dbf.Table(table)
source.open(dbf.READ_ONLY)
rows = [tuple(record) for record in source if not dbf.is_deleted(record)]
source.close()
folder = os.path.dirname(os.path.abspath(table))
temporary = os.path.join(folder, 'peer_' + os.path.basename(table))
shutil.copyfile(template, temporary)
target = dbf.Table(temporary)
target.open(dbf.READ_WRITE)
for row in rows:
    target.append(row)
target.close()
fd = os.open(temporary, os.O_RDONLY)
os.fsync(fd)
os.close(fd)
os.replace(temporary, table)
fd = os.open(folder, os.O_RDONLY)
os.fsync(fd)
os.close(fd)
print(len(rows), time.perf_counter() - start)
)";

struct peer_run {
  bool ok = false;
  double inside_seconds = 0;
};

peer_run rebuild_with_python_dbf(const rebuild_files& f) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"), QString::fromUtf8(python_rebuild), f.table, f.tpl});
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
  const QList<QByteArray> words = p.readAllStandardOutput().trimmed().split(' ');
  if (words.size() != 2 || words[0].toInt() != learners) return {};
  return {true, words[1].toDouble()};
}

// The records of a table (the bytes after its header), to tell that the
// peer left what our rebuild leaves.
QByteArray records_of(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  if (bytes.size() < 10) return {};
  const int header = quint8(bytes[8]) | quint8(bytes[9]) << 8;
  return bytes.mid(header);
}

// The peer, one child process per rebuild: the time of an iteration is the
// whole child, the interpreter's start and the import of dbf included, with
// nothing subtracted; the counter inside_ms is the rebuild alone as the
// child times it.
void python_dbf_rebuild_mark_book(benchmark::State& state) {
  const rebuild_files& f = files();
  rebuild_with_our_engine(f);
  const QByteArray ours = records_of(f.table);
  if (!rebuild_with_python_dbf(f).ok || records_of(f.table) != ours) {
    state.SkipWithError("python3-dbf did not leave the records our rebuild leaves");
    return;
  }
  double inside = 0;
  for (auto _ : state) {
    const peer_run run = rebuild_with_python_dbf(f);
    if (!run.ok) {
      state.SkipWithError("the python3-dbf rebuild failed");
      return;
    }
    inside += run.inside_seconds;
  }
  state.counters["inside_ms"] = benchmark::Counter(inside * 1000, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * learners);
}
BENCHMARK(python_dbf_rebuild_mark_book)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
