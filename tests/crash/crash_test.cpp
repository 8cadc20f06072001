// The crash test: every write path of the table is run once cleanly in a
// child process to count its calls on files (opens for writing, writes,
// syncs, renames, removals, closes, locks: the test program's own system
// calls, support/call_faults.h), then, for every call N, run again from the
// same starting files in a child process that ends at call N as a kill
// would, followed by what the program does at the next opening in another
// child. An independent reader (python3-dbf, hashes of raw bytes) must
// then find the data folder in the state before the path or in the state
// after a clean run, with no temporary left. The same is done with call N
// failing (a full disk) and with every write refused (a read-only folder).
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "crash_paths.h"
#include "folder_snapshot.h"
#include "kept_drive.h"
#include "markbook/book_commands.h"
#include "path_test.h"
#include "platform/dbase/dbf_lock.h"
#include "power_cut.h"
#include "support/call_faults.h"
#include "support/child_process.h"
#include "support/refused_table_lock.h"
#include "support/scripted_dialogs.h"
#include "support/stop_sample.h"
#include "support/temp_drives.h"

namespace km::crash {

const std::vector<crash_path>& all_paths() {
  static const std::vector<crash_path> paths = [] {
    std::vector<crash_path> all = markbook_paths();
    for (auto more : {engine_paths(), marks_paths(), datafiles_paths(), journal_paths(), in_place_paths(),
                      setup_files_paths(), file_writers_paths(), step_paths(), book_command_paths()})
      all.insert(all.end(), more.begin(), more.end());
    return all;
  }();
  return paths;
}

namespace {

namespace fs = std::filesystem;
using test::call_kind;
using test::system_call;

// The points a run stops at: every step when there are few; else the
// first step of each kind on each file, the last step, and points spread
// evenly between, at most 250 in all. A sampled sweep
// (support/stop_sample.h) stops at the first of each kind and the last
// alone.
std::vector<std::size_t> crash_points(const std::vector<std::string>& steps) {
  const std::size_t most = test::stops_sampled() ? 0 : 250;
  std::vector<std::size_t> points;
  if (steps.size() <= most) {
    for (std::size_t n = 1; n <= steps.size(); ++n) points.push_back(n);
    return points;
  }
  std::set<std::size_t> chosen = test::first_of_each_kind(steps);
  if (most > 0) {
    const std::size_t stride =
        std::max<std::size_t>(1, steps.size() / (most - std::min(most - 1, chosen.size())));
    for (std::size_t n = stride; n <= steps.size(); n += stride) chosen.insert(n);
  }
  return {chosen.begin(), chosen.end()};
}

// The kill points of a clean run's calls: every call (or the sample of
// crash_points), but for a call that follows one that changes nothing a
// kill leaves (a sync, a close, a lock): a kill there leaves what a kill
// at the call before leaves.
std::vector<std::size_t> kill_points(const std::vector<system_call>& calls) {
  std::vector<std::size_t> points;
  for (const std::size_t n : crash_points(test::lines_of(calls)))
    if (n == 1 || test::changes_what_a_kill_leaves(calls[n - 2].kind)) points.push_back(n);
  return points;
}

class crash_test : public kept_path_test {
 protected:
  void restore() const { kept.restore(); }
  // The folder whose calls are counted: the drives of the test.
  QString counted_folder() const { return drives.base(); }
  // Each test of a path starts from the same files (the path's setup), so
  // its clean run makes the same calls and leaves the same state in each:
  // both are found once in a test program and kept by the path's name (the
  // state with the day: a table written carries the day's date). The
  // calls' native paths then name the folder of the test that found them;
  // the sweeps go by the calls' numbers, kinds and last names.
  std::vector<system_call> clean_run_calls() const {
    static std::map<std::string, std::vector<system_call>> known;
    if (const auto found = known.find(path().name); found != known.end()) return found->second;
    std::vector<system_call> calls = test::calls_in_child(counted_folder(), path().run);
    if (!calls.empty()) known.emplace(path().name, calls);
    return calls;
  }

  // The state of a clean run, checked to stay as it is at the next opening.
  QString clean_state() {
    static std::map<std::string, QString> known;
    const std::string key = QDate::currentDate().toString(Qt::ISODate).toStdString() + ' ' + path().name;
    if (const auto found = known.find(key); found != known.end()) return found->second;
    restore();
    EXPECT_EQ(test::in_child(path().run), 0);
    const QString after = kept.snapshot();
    if (path().changes_what_is_read) {
      EXPECT_NE(after, before) << "a clean run changed nothing";
    }
    EXPECT_EQ(test::in_child(path().next_opening), 0);
    EXPECT_EQ(kept.snapshot(), after) << "the next opening changed a complete run";
    if (!after.isEmpty() && !HasFailure()) known.emplace(key, after);
    return after;
  }

  using arming = std::function<void(test::call_faults&)>;

  // Runs the path with the calls below the drives armed in the child, then
  // the next opening (armed with `arm_next`), and checks the folder. False
  // when the run left drive C: as an earlier check left it (its next
  // opening is not run again).
  bool check_point(const std::string& label, const arming& arm, int expected_status, const QString& after,
                   const arming& arm_next = {}) {
    restore();
    const int status = test::in_child([&] {
      test::call_faults faults(counted_folder());
      arm(faults);
      path().run();
    });
    EXPECT_EQ(status, expected_status) << label;
    if (!left.insert(tree_signature(read_tree(kept.drive()))).second) return false;
    EXPECT_EQ(test::in_child([&] {
                test::call_faults faults(counted_folder());
                if (arm_next) arm_next(faults);
                path().next_opening();
              }),
              0)
        << label;
    const QString now = kept.snapshot();
    EXPECT_TRUE(now == before || now == after)
        << label << "\nbefore: " << before.toStdString() << "\nafter:  " << after.toStdString()
        << "\nfound:  " << now.toStdString();
    return true;
  }

  // The states of drive C: that runs left, each checked once.
  std::set<std::string> left;
};

TEST_P(crash_test, a_kill_at_any_file_step_leaves_the_state_before_or_after) {
  const std::vector<system_call> calls = clean_run_calls();
  ASSERT_FALSE(calls.empty()) << "the path made no call on a file";
  const QString after = clean_state();
  const auto start = std::chrono::steady_clock::now();
  const std::vector<std::size_t> points = kill_points(calls);
  std::size_t states = 0;
  for (const std::size_t n : points)
    states += check_point(
        "killed at call " + std::to_string(n) + " of " + std::to_string(calls.size()) + ": " +
            calls[n - 1].line(),
        [n](test::call_faults& faults) { faults.crash_at(n); }, test::crash_exit_status, after);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  RecordProperty("crash_points", int(points.size()));
  RecordProperty("crash_states", int(states));
  std::printf("[ crash    ] %-32s %4zu calls, %4zu points killed, %4zu states, %.1f s\n", path().name.c_str(),
              calls.size(), points.size(), states, seconds);
}

// Call N fails as on a full disk (ENOSPC; a lock is no such call); the path
// goes on as the program goes on after a failure.
TEST_P(crash_test, a_failing_write_at_any_file_step_leaves_the_state_before_or_after) {
  const std::vector<system_call> calls = clean_run_calls();
  const QString after = clean_state();
  std::size_t points = 0;
  for (const std::size_t n : crash_points(test::lines_of(calls))) {
    if (!test::fails_on_a_full_disk(calls[n - 1].kind)) continue;
    ++points;
    check_point(
        "call " + std::to_string(n) + " failed: " + calls[n - 1].line(),
        [n](test::call_faults& faults) { faults.fail_call(n, test::disk_full); }, 0, after);
  }
  std::printf("[ full     ] %-32s %4zu calls, %4zu failed\n", path().name.c_str(), calls.size(), points);
}

// A lock is a step too: the table lock the engine takes when it opens a
// table for writing, and takes again on the new file of a replacement, is
// refused at its nth taking as when another computer holds it.
TEST_P(crash_test, a_refused_table_lock_at_any_taking_leaves_the_state_before_or_after) {
  const std::string counted = test::output_of_child([&] {
    test::call_faults faults(counted_folder());
    const auto n = test::refuse_table_lock_at(faults, 0);
    path().run();
    return std::to_string(*n);
  });
  const std::size_t takings = counted.empty() ? 0 : std::stoul(counted);
  const QString after = clean_state();
  for (std::size_t n = 1; n <= takings; ++n)
    check_point(
        "table lock refused at its taking " + std::to_string(n) + " of " + std::to_string(takings),
        [n](test::call_faults& faults) { test::refuse_table_lock_at(faults, n); }, 0, after);
  std::printf("[ lock     ] %-32s %4zu takings refused\n", path().name.c_str(), takings);
}

// A share given read-only: a file is not made, written, renamed or removed
// there (it is opened, read, synced and locked as before).
TEST_P(crash_test, a_read_only_folder_is_left_as_it_was) {
  const arming refuse_every_write = [](test::call_faults& faults) {
    faults.add_hook([](const system_call& c) {
      return test::refused_on_a_read_only_folder(c) ? test::access_denied : 0;
    });
  };
  check_point("read-only folder", refuse_every_write, 0, before, refuse_every_write);
}

INSTANTIATE_TEST_SUITE_P(paths, crash_test, ::testing::Range<std::size_t>(0, all_paths().size()),
                         [](const auto& info) { return all_paths()[info.param].name; });

// The sweeps (this test, the power cut and the order check, which all take
// their paths from all_paths) reach every command of the capture window
// that changes many learners, written whole and in place: a command added
// to the program without a path fails here.
TEST(crash_paths, every_command_of_the_open_book_is_swept) {
  std::set<std::string> names;
  for (const crash_path& path : all_paths()) names.insert(path.name);
  for (const book_command_name& command : book_commands()) {
    EXPECT_EQ(names.count(command.name), 1u) << command.name;
    EXPECT_EQ(names.count(std::string(command.name) + "_under_a_lock_elsewhere"), 1u) << command.name;
  }
}

}  // namespace
}  // namespace km::crash
