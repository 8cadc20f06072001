// The power-cut mode of the crash test: every write path is stopped, in a
// child process, before each of its syncs, renames, removals, folder syncs
// and folders made or removed (the test program's own system calls,
// support/call_faults.h), and once more after its end; each stop gives the states the disk
// could hold after a power cut there (power_cut.h: the unsynced writes and
// name changes lost, kept, or one file's writes kept or cut). The next
// opening runs on each, and the data folder must then be in the state
// before the path or after a clean run (after a clean run only, for a
// power cut after the path has ended: a step done stays done). The next
// opening that settles a stopped path is cut the same way: from the state
// a kill or the worst power cut left at each stop, it is stopped before
// each of its folder syncs and after its end, and the opening after it must
// find the state before or after.
#include "power_cut.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>

#include "crash_paths.h"
#include "kept_drive.h"
#include "path_test.h"
#include "support/call_faults.h"
#include "support/child_process.h"
#include "support/stop_sample.h"

namespace km::crash {
namespace {

using test::call_kind;

// A call that a power cut may find half done behind it: a sync not yet
// made, a name change not yet made or not yet synced.
bool is_path_stop(call_kind k) {
  switch (k) {
    case call_kind::sync:
    case call_kind::folder_sync:
    case call_kind::rename:
    case call_kind::remove:
    case call_kind::make_folder:
    case call_kind::remove_folder:
      return true;
    default:
      return false;
  }
}

// The next opening is stopped where its name changes are made but not yet
// synced (and after its end), which is where what it settled must already
// be on the disk.
bool is_opening_stop(call_kind k) { return k == call_kind::folder_sync; }

// What calls have changed of what a power cut could leave: a file's
// writes not yet synced, a folder's names not yet synced. A call that
// changes neither (a sync of a file with nothing unsynced, a folder sync of
// a folder without a change since its last one, a close, a lock) leaves
// the disk as it was.
class unsynced_changes {
 public:
  bool changed_by(const test::system_call& c) {
    switch (c.kind) {
      case call_kind::write:
      case call_kind::open_write:  // it may cut the file or make it
        files_.insert(c.path);
        if (c.creates) folders_.insert(folder_of(c.path));
        return true;
      case call_kind::sync:
        return files_.erase(c.path) > 0;
      case call_kind::folder_sync:
        return folders_.erase(c.path) > 0;
      case call_kind::rename:
        if (files_.erase(c.from) > 0) files_.insert(c.path);
        folders_.insert(folder_of(c.from));
        folders_.insert(folder_of(c.path));
        return true;
      case call_kind::remove:
      case call_kind::make_folder:
      case call_kind::remove_folder:
        folders_.insert(folder_of(c.path));
        return true;
      case call_kind::close:
      case call_kind::lock:
        return false;
    }
    return true;
  }

 private:
  static std::string folder_of(const std::string& path) { return path.substr(0, path.find_last_of('/')); }
  std::set<std::string> files_, folders_;
};

// The next opening is cut from at most this many of the states a path's
// stops left, spread evenly over the path (each costs a run per folder sync
// of the opening); from the first and the last of them in a sampled sweep.
std::size_t most_opening_starts() { return test::stops_sampled() ? 2 : 6; }

std::vector<drive_tree> spread(const std::vector<drive_tree>& all, std::size_t most) {
  if (all.size() <= most) return all;
  std::vector<drive_tree> some;
  for (std::size_t i = 0; i < most; ++i) some.push_back(all[i * (all.size() - 1) / (most - 1)]);
  return some;
}

class power_cut_test : public kept_path_test {
 protected:
  void SetUp() override {
    kept_path_test::SetUp();
    if (HasFatalFailure()) return;
    drive = drives.native_drive('C').toStdString();
    scratch = drives.base().toStdString() + "/power_cut";
    kept.restore();
    start = read_tree(drive);
    ASSERT_EQ(test::in_child(path().run), 0);
    after = kept.snapshot();
  }

  // The calls f makes from the tree, in a clean run: each a point to stop
  // before when a power cut may find it half done (numbered from 1), and 0
  // for the end; none when f made no call on a file. A stop is left out
  // when no call since the stop before it changed what the disk holds or
  // could hold (a write, a sync, a name change): a power cut there finds
  // the disk as at the stop before.
  std::vector<std::pair<std::size_t, std::string>> stops_of(const drive_tree& from,
                                                            const std::function<void()>& f,
                                                            bool (*is_stop)(call_kind)) {
    write_tree(drive, from);
    const std::vector<test::system_call> calls = test::calls_in_child(QString::fromStdString(drive), f);
    std::vector<std::string> stop_steps;
    std::vector<std::size_t> numbers;
    unsynced_changes unsynced;
    bool changed = true;  // since the last stop
    for (const test::system_call& c : calls) {
      if (is_stop(c.kind) && changed) {
        stop_steps.push_back(c.line());
        numbers.push_back(c.number);
        changed = false;
      }
      changed = unsynced.changed_by(c) || changed;
    }
    std::vector<std::pair<std::size_t, std::string>> stops;
    for (const std::size_t i : test::sweep_stops(stop_steps))
      stops.emplace_back(numbers[i - 1],
                         "before call " + std::to_string(numbers[i - 1]) + " (" + stop_steps[i - 1] + ")");
    if (!calls.empty()) stops.emplace_back(0, "after the end (" + std::to_string(calls.size()) + " calls)");
    return stops;
  }

  // Runs f from the tree, stopped before call n (0: to its end), and gives
  // the states a power cut there could leave.
  std::vector<power_cut_state> cut_at(const drive_tree& from, const std::function<void()>& f, std::size_t n) {
    write_tree(drive, from);
    const drive_tree started = read_tree(drive);
    const int status = test::in_child([&] {
      record_durable_state(drive, scratch);
      test::call_faults faults(QString::fromStdString(drive));
      faults.crash_at(n);
      f();
    });
    EXPECT_EQ(status, n == 0 ? 0 : test::crash_exit_status) << "stopped before call " << n;
    return power_cut_states(started, scratch, read_tree(drive));
  }

  // Runs the next opening on the tree (once per tree) and checks the data
  // folder.
  void check_opening(const power_cut_state& state, bool only_after, const std::string& where) {
    if (!tried.insert(tree_signature(state.tree) + (only_after ? " after" : "")).second) return;
    ++states_tried;
    write_tree(drive, state.tree);
    const std::string label = where + ", " + state.label;
    EXPECT_EQ(test::in_child(path().next_opening), 0) << label;
    const QString now = kept.snapshot();
    EXPECT_TRUE(now == after || (!only_after && now == before))
        << label << "\nbefore: " << before.toStdString() << "\nafter:  " << after.toStdString()
        << "\nfound:  " << now.toStdString();
  }

  QString after;
  std::string drive, scratch;
  drive_tree start;
  std::set<std::string> tried;
  std::size_t states_tried = 0;
};

TEST_P(power_cut_test, a_power_cut_at_any_sync_or_name_change_leaves_the_state_before_or_after) {
  const auto begun = std::chrono::steady_clock::now();
  const auto stops = stops_of(start, path().run, is_path_stop);
  ASSERT_FALSE(stops.empty()) << "the path took no file step";
  std::vector<drive_tree> left;  // what a kill, and the worst power cut, left at each stop
  std::set<std::string> left_seen{tree_signature(start)};
  for (const auto& [n, where] : stops) {
    const std::vector<power_cut_state> states = cut_at(start, path().run, n);
    for (const power_cut_state& s : states) check_opening(s, n == 0, "the path " + where);
    for (const std::size_t i : {0, 1})
      if (left_seen.insert(tree_signature(states[i].tree)).second) left.push_back(states[i].tree);
  }
  const std::size_t path_states = states_tried;
  std::size_t opening_stops = 0;
  for (const drive_tree& from : spread(left, most_opening_starts())) {
    const auto opening_steps = stops_of(from, path().next_opening, is_opening_stop);
    for (const auto& [n, where] : opening_steps) {
      ++opening_stops;
      for (const power_cut_state& s : cut_at(from, path().next_opening, n))
        check_opening(s, false, "the next opening " + where);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  RecordProperty("power_cut_states", int(states_tried));
  std::printf(
      "[ power    ] %-32s %3zu stops %4zu states; opening: %3zu starts %4zu stops %4zu states; %.1f s\n",
      path().name.c_str(), stops.size(), path_states, std::min(left.size(), most_opening_starts()),
      opening_stops, states_tried - path_states, seconds);
}

INSTANTIATE_TEST_SUITE_P(paths, power_cut_test, ::testing::Range<std::size_t>(0, all_paths().size()),
                         [](const auto& info) { return all_paths()[info.param].name; });

}  // namespace
}  // namespace km::crash
