// The crash test: every write path of the table is run once cleanly in a
// child process to count its file steps (opens for writing, writes, syncs,
// renames, removals, copies), then, for every step N, run again from the
// same starting files in a child process that ends at step N as a kill
// would (file_faults.h), followed by what the program does at the next
// opening in another child. An independent reader (python3-dbf, hashes of
// raw bytes) must then find the data folder in the state before the path
// or in the state after a clean run, with no temporary left. The same is
// done with a failing write at step N (a full disk) and with every write
// refused (a read-only folder).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>

#include "child_process.h"
#include "crash_paths.h"
#include "folder_snapshot.h"
#include "kept_drive.h"
#include "markbook/book_commands.h"
#include "path_test.h"
#include "platform/dbase/dbf_lock.h"
#include "platform/file_error.h"
#include "platform/file_faults.h"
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
using platform::file_step;

const char* step_name(file_step s) {
  switch (s) {
    case file_step::copy:
      return "copy";
    case file_step::table_rename:
      return "table rename";
    case file_step::text_write:
      return "text write";
    case file_step::record_write:
      return "record write";
    case file_step::file_move:
      return "move";
    case file_step::file_create:
      return "create";
    case file_step::open_write:
      return "open for writing";
    case file_step::write:
      return "write";
    case file_step::sync:
      return "sync";
    case file_step::rename:
      return "rename";
    case file_step::remove:
      return "remove";
    case file_step::folder_sync:
      return "folder sync";
    case file_step::close:
      return "close";
  }
  return "step";
}

// The steps of a clean run, as the child saw them ("<kind> <file name>").
std::vector<std::string> clean_run_steps(const crash_path& path) {
  const std::string text = output_of_child([&path] {
    std::string log;
    platform::set_file_fault_hook([&log](file_step step, const QString& p) {
      log += std::string(step_name(step)) + " " + QFileInfo(p).fileName().toStdString() + "\n";
    });
    platform::reset_file_step_count();
    path.run();
    return log;
  });
  std::vector<std::string> steps;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    steps.push_back(text.substr(at, end - at));
  return steps;
}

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

class crash_test : public kept_path_test {
 protected:
  void restore() const { kept.restore(); }

  // The state of a clean run, checked to stay as it is at the next opening.
  QString clean_state() {
    restore();
    EXPECT_EQ(in_child(path().run), 0);
    const QString after = kept.snapshot();
    if (path().changes_what_is_read) {
      EXPECT_NE(after, before) << "a clean run changed nothing";
    }
    EXPECT_EQ(in_child(path().next_opening), 0);
    EXPECT_EQ(kept.snapshot(), after) << "the next opening changed a complete run";
    return after;
  }

  // Runs the path with `arm` set up in the child, then the next opening
  // (with `arm_next` set up), and checks the folder.
  void check_point(const std::string& label, const std::function<void()>& arm, int expected_status,
                   const QString& after, const std::function<void()>& arm_next = {}) {
    restore();
    const int status = in_child([&] {
      arm();
      path().run();
    });
    EXPECT_EQ(status, expected_status) << label;
    EXPECT_EQ(in_child([&] {
                if (arm_next) arm_next();
                path().next_opening();
              }),
              0)
        << label;
    const QString now = kept.snapshot();
    EXPECT_TRUE(now == before || now == after)
        << label << "\nbefore: " << before.toStdString() << "\nafter:  " << after.toStdString()
        << "\nfound:  " << now.toStdString();
  }
};

TEST_P(crash_test, a_kill_at_any_file_step_leaves_the_state_before_or_after) {
  const std::vector<std::string> steps = clean_run_steps(path());
  ASSERT_FALSE(steps.empty()) << "the path took no file step";
  const QString after = clean_state();
  const auto start = std::chrono::steady_clock::now();
  const std::vector<std::size_t> points = crash_points(steps);
  for (const std::size_t n : points)
    check_point(
        "killed at step " + std::to_string(n) + " of " + std::to_string(steps.size()) + ": " + steps[n - 1],
        [n] {
          platform::reset_file_step_count();
          platform::set_crash_point(n);
        },
        platform::crash_point_exit_status, after);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  RecordProperty("crash_points", int(points.size()));
  std::printf("[ crash    ] %-32s %4zu steps, %4zu points killed, %.1f s\n", path().name.c_str(),
              steps.size(), points.size(), seconds);
}

TEST_P(crash_test, a_failing_write_at_any_file_step_leaves_the_state_before_or_after) {
  const std::vector<std::string> steps = clean_run_steps(path());
  const QString after = clean_state();
  for (const std::size_t n : crash_points(steps))
    check_point(
        "disk full at step " + std::to_string(n) + ": " + steps[n - 1],
        [n] {
          auto seen = std::make_shared<std::size_t>(0);
          platform::set_file_fault_hook([seen, n](file_step, const QString& p) {
            if (++*seen == n) throw platform::file_error(platform::file_error::kind::disk_full, p);
          });
        },
        0, after);
}

// A lock is a step too: the table lock the engine takes when it opens a
// table for writing, and takes again on the new file of a replacement, is
// refused at its nth taking as when another computer holds it.
TEST_P(crash_test, a_refused_table_lock_at_any_taking_leaves_the_state_before_or_after) {
  const std::string counted = output_of_child([&] {
    std::size_t n = 0;
    test::refuse_table_lock_at(0, n);
    path().run();
    return std::to_string(n);
  });
  const std::size_t takings = counted.empty() ? 0 : std::stoul(counted);
  const QString after = clean_state();
  for (std::size_t n = 1; n <= takings; ++n)
    check_point(
        "table lock refused at its taking " + std::to_string(n) + " of " + std::to_string(takings),
        [n] {
          static std::size_t counted;
          counted = 0;
          test::refuse_table_lock_at(n, counted);
        },
        0, after);
  std::printf("[ lock     ] %-32s %4zu takings refused\n", path().name.c_str(), takings);
}

TEST_P(crash_test, a_read_only_folder_is_left_as_it_was) {
  const auto refuse_every_write = [] {
    platform::set_file_fault_hook([](file_step, const QString& p) {
      throw platform::file_error(platform::file_error::kind::permission_denied, p);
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
