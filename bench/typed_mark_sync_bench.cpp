// Typing a mark into a class's mark book (40 learners) on a disk, the
// table kept in a folder below /var/tmp (or KM_BENCH_DISK_FOLDER), where a
// sync reaches the disk (/tmp may be a memory file system), each way per
// mark:
// - record_write/synced_every_mark:0: the record's write through the
//   record set and nothing more, as a typed mark was written before it was
//   synced at a pause;
// - typed/marks_a_pause:0: the mark through the grid's model, as the
//   teacher's Enter writes it: the write, and the pause's wait started
//   afresh (the sync comes at the pause, after the run);
// - typed/marks_a_pause:10: the same, with the pause's sync (settle_writes,
//   what the wait runs when it ends) after every run of ten marks, its
//   time spread over them;
// - record_write/synced_every_mark:1: the write and a sync of the table at
//   every mark, what the pause saves the teacher.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <memory>

#include "bench_data_folder.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/recordset.h"
#include "platform/dbase/recordset_model.h"
#include "platform/number_locale.h"
#include "platform/value.h"

namespace {

using km::platform::dbf_cell;
using km::platform::Value;

constexpr int learners = 40;
constexpr int marks_a_pause = 10;
const QString book = QStringLiteral("marks1.dbf");

// KM_BENCH_DISK_FOLDER, else /var/tmp where it can be written, else the
// system's temporary folder.
QString disk_folder() {
  const QString chosen = qEnvironmentVariable("KM_BENCH_DISK_FOLDER");
  if (!chosen.isEmpty()) return chosen;
  const QFileInfo var_tmp(QStringLiteral("/var/tmp"));
  return var_tmp.isDir() && var_tmp.isWritable() ? var_tmp.filePath() : QString();
}

struct class_book : km::bench::bench_data_folder {
  class_book() : bench_data_folder(disk_folder()) {
    std::vector<std::vector<dbf_cell>> records;
    for (int r = 0; r < learners; ++r) {
      std::vector<dbf_cell> row{Value(double(1000 + r)), Value(QStringLiteral("LEARNER %1").arg(r + 1))};
      for (int m = 0; m < 40; ++m) row.push_back(Value());
      records.push_back(std::move(row));
    }
    write_master_book(book, records);
    fresh_copies({book});
    control.set_database_name(QStringLiteral("C:\\DATA"));
    control.set_record_source(book);
    control.refresh();
  }
  ~class_book() { control.close_database(); }
  // The mark typed as the n-th: each differs from the one before in its
  // cell, so every mark writes.
  static QString mark(qint64 n) { return QString::number(n % 10) + QStringLiteral(".0"); }
  static int row(qint64 n) { return int(n % learners); }

  km::platform::data_control control;
};

// The book open, or nullptr after the benchmark was stopped with the reason.
std::unique_ptr<class_book> open_class_book(benchmark::State& state) {
  try {
    return std::make_unique<class_book>();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return nullptr;
  }
}

// The record set's write of each mark, and with sync_each a sync of the
// table after it.
void record_write(benchmark::State& state) {
  const bool sync_each = state.range(0) != 0;
  const std::unique_ptr<class_book> b = open_class_book(state);
  if (!b) return;
  km::platform::recordset& rs = b->control.recordset();
  qint64 n = 0;
  for (auto _ : state) {
    rs.set_absolute_position(class_book::row(n));
    rs.edit();
    rs.set_value(2, Value(class_book::mark(n / learners)));
    rs.update();
    if (sync_each) b->control.flush_database();
    ++n;
  }
  state.SetItemsProcessed(n);
}
BENCHMARK(record_write)->ArgName("synced_every_mark")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Each mark through the grid's model; with a run length above 0 the pause
// ends every run of that many marks with its sync.
void typed(benchmark::State& state) {
  const qint64 run = state.range(0);
  const std::unique_ptr<class_book> b = open_class_book(state);
  if (!b) return;
  km::platform::recordset_model model(b->control);
  qint64 n = 0;
  for (auto _ : state) {
    if (!model.setData(model.index(class_book::row(n), 2), class_book::mark(n / learners)))
      state.SkipWithError("the mark was not written");
    ++n;
    if (run > 0 && n % run == 0 && !model.settle_writes()) state.SkipWithError("the sync failed");
  }
  model.settle_writes();
  state.SetItemsProcessed(n);
}
BENCHMARK(typed)->ArgName("marks_a_pause")->Arg(0)->Arg(marks_a_pause)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the pause's wait is a timer
  km::platform::use_c_number_locale();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
