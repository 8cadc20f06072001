// The order check: every write path of the crash test runs once cleanly in
// a child process that records its calls on the file system
// (call_recorder.h), and those calls must keep the order a power cut cannot
// undo (order_rules.h). The rules themselves are tried first on calls
// written out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "crash_paths.h"
#include "order_rules.h"
#include "path_test.h"
#include "support/call_faults.h"
#include "support/child_process.h"

namespace km::crash {
namespace {

// --- the rules on calls written out by hand ---------------------------------

struct rules_case {
  const char* name;
  std::vector<file_call> calls;
  std::string rules_broken;  // the letters of the rules broken, in order
};

std::string letters_of(const std::vector<order_fault>& faults) {
  std::string letters;
  for (const order_fault& f : faults) letters += rule_letter(f.rule);
  return letters;
}

using k = call_kind;
const file_call write_tmp{k::write, "/d/t.tmp", {}, {}};
const file_call sync_tmp{k::sync, "/d/t.tmp", {}, {}};
const file_call tmp_in_place{k::rename, "/d/t.dbf", "/d/t.tmp", {}};
const file_call folder_synced{k::folder_sync, "/d", {}, {}};
const file_call write_table{k::write, "/d/t.dbf", {}, {}};
const file_call sync_table{k::sync, "/d/t.dbf", {}, {}};
const file_call write_jnl_tmp{k::write, "/d/x.jnl.tmp", {}, {}};
const file_call sync_jnl_tmp{k::sync, "/d/x.jnl.tmp", {}, {}};
const file_call jnl_in_place{k::rename, "/d/x.jnl", "/d/x.jnl.tmp", {}};
const file_call jnl_removed{k::remove, "/d/x.jnl", {}, {}};
// The table engine's undo journal of a table written in place.
const file_call write_undo_tmp{k::write, "/d/t.dbf.undo.tmp", {}, {}};
const file_call sync_undo_tmp{k::sync, "/d/t.dbf.undo.tmp", {}, {}};
const file_call undo_in_place{k::rename, "/d/t.dbf.undo", "/d/t.dbf.undo.tmp", {}};
const file_call undo_removed{k::remove, "/d/t.dbf.undo", {}, {}};
const file_call write_merge_work{k::write, "/d/HW2_MERGE_RANDOM.TMP", {}, {}};
const file_call sync_merge_work{k::sync, "/d/HW2_MERGE_RANDOM.TMP", {}, {}};
// The memo file of the table.
const file_call write_memo{k::write, "/d/t.dbt", {}, {}};
const file_call sync_memo{k::sync, "/d/t.dbt", {}, {}};

const rules_case rules_cases[] = {
    {"a replacement in order", {write_tmp, sync_tmp, tmp_in_place, folder_synced}, ""},
    {"no sync of the folder after the rename", {write_tmp, sync_tmp, tmp_in_place}, "a"},
    {"a folder synced before the rename only", {write_tmp, sync_tmp, folder_synced, tmp_in_place}, "a"},
    {"another folder synced", {write_tmp, sync_tmp, tmp_in_place, {k::folder_sync, "/d/save", {}, {}}}, "a"},
    {"renamed before its writes were synced", {write_tmp, tmp_in_place, sync_table, folder_synced}, "b"},
    {"written again after its sync", {write_tmp, sync_tmp, write_tmp, tmp_in_place, folder_synced}, "b"},
    {"a journal around synced writes",
     {write_jnl_tmp, sync_jnl_tmp, jnl_in_place, folder_synced, write_table, sync_table, jnl_removed,
      folder_synced},
     ""},
    {"a journal removed before the table's sync",
     {write_jnl_tmp, sync_jnl_tmp, jnl_in_place, folder_synced, write_table, jnl_removed, sync_table,
      folder_synced},
     "c"},
    {"a journal renamed into place over unsynced writes",
     {write_table, write_jnl_tmp, sync_jnl_tmp, jnl_in_place, folder_synced, sync_table},
     "c"},
    {"unsynced writes in another folder do not hold a journal",
     {{k::write, "/e/t.dbf", {}, {}}, write_jnl_tmp, sync_jnl_tmp, jnl_in_place, folder_synced},
     ""},
    {"a journal taking its place unsynced", {write_jnl_tmp, jnl_in_place, folder_synced}, "b"},
    {"an undo journal around synced writes",
     {write_undo_tmp, sync_undo_tmp, undo_in_place, folder_synced, write_table, sync_table, undo_removed,
      folder_synced},
     ""},
    {"an undo journal removed before the table's sync",
     {write_undo_tmp, sync_undo_tmp, undo_in_place, folder_synced, write_table, undo_removed, sync_table,
      folder_synced},
     "c"},
    {"an undo journal renamed into place over unsynced writes",
     {write_table, write_undo_tmp, sync_undo_tmp, undo_in_place, folder_synced, sync_table},
     "c"},
    {"a journal's name told without regard to case",
     {write_table,
      {k::remove, "/d/T.DBF.UNDO", {}, {}},
      {k::remove, "/d/X.JNL", {}, {}},
      sync_table,
      folder_synced},
     "cc"},
    // A file written without a name, linked under a temporary one and
    // renamed into place: known by its inode all along.
    {"a nameless file synced before its rename",
     {{k::write, "/d/#7 (deleted)", {}, "1:7"},
      {k::sync, "/d/#7 (deleted)", {}, "1:7"},
      {k::rename, "/d/r.pdf", "/d/r.pdf.x", "1:7"},
      folder_synced},
     ""},
    {"a removal followed by a sync of its folder", {write_table, sync_table, jnl_removed, folder_synced}, ""},
    {"a removal never followed by a sync of its folder", {write_table, sync_table, jnl_removed}, "a"},
    {"a removal followed by a sync of another folder",
     {{k::remove, "/d/t.tmp", {}, {}}, {k::folder_sync, "/d/save", {}, {}}},
     "a"},
    // The behaviour merge's work file tells the next opening whether the
    // merge it holds is in place: it is synced before the merge goes on.
    {"a work file synced before its step goes on",
     {write_merge_work, sync_merge_work, write_tmp, sync_tmp, tmp_in_place, folder_synced},
     ""},
    {"a work file unsynced when its step goes on",
     {write_merge_work, write_tmp, sync_tmp, tmp_in_place, folder_synced, sync_merge_work},
     "d"},
    {"a journal unsynced when a file of its folder is removed",
     {{k::write, "/d/x.jnl", {}, {}}, {k::remove, "/d/t.dbf", {}, {}}, folder_synced},
     "d"},
    {"a nameless file renamed unsynced",
     {{k::write, "/d/#7 (deleted)", {}, "1:7"}, {k::rename, "/d/r.pdf", "/d/r.pdf.x", "1:7"}, folder_synced},
     "b"},
    {"a memo synced before the record that points into it",
     {write_memo, sync_memo, write_table, sync_table},
     ""},
    {"a record written before its memo was synced", {write_memo, write_table, sync_memo, sync_table}, "e"},
    {"a record after its memo never synced", {write_memo, sync_memo, write_table}, "e"},
    {"a table written without its memo stays the other rules' concern", {write_table}, ""},
    {"another table's memo does not hold a table",
     {{k::write, "/d/u.dbt", {}, {}}, write_table, {k::sync, "/d/u.dbt", {}, {}}},
     ""},
    {"a memo file's name told without regard to case",
     {{k::write, "/d/T.DBT", {}, {}}, write_table, {k::sync, "/d/T.DBT", {}, {}}, sync_table},
     "e"},
};

class order_rules_test : public ::testing::TestWithParam<rules_case> {};

TEST_P(order_rules_test, find_the_rules_broken) {
  EXPECT_EQ(letters_of(order_faults(GetParam().calls)), GetParam().rules_broken);
}

INSTANTIATE_TEST_SUITE_P(cases, order_rules_test, ::testing::ValuesIn(rules_cases), [](const auto& info) {
  std::string name = info.param.name;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum((unsigned char)c); }, '_');
  return name;
});

TEST(call_recording, passes_the_calls_out_of_a_child_as_text) {
  const std::vector<file_call> calls{write_tmp, tmp_in_place, folder_synced, jnl_removed};
  EXPECT_EQ(calls_from_text(calls_to_text(calls)), calls);
}

// --- the rules on every write path ------------------------------------------

// A rule a path is known to break while its mend is under way elsewhere.
// A row that no longer shows fails the test: take it out.
struct known_fault {
  const char* path;
  order_rule rule;
};
// Paths known to break a rule, until they are mended: none now.
const std::vector<known_fault> known_faults;

bool known(const std::string& path, order_rule rule) {
  return std::any_of(std::begin(known_faults), std::end(known_faults),
                     [&](const known_fault& f) { return path == f.path && rule == f.rule; });
}

using order_check = path_test;

TEST_P(order_check, a_clean_run_keeps_the_order_a_power_cut_cannot_undo) {
  const std::string folder = drives.base().toStdString();
  const std::vector<file_call> calls = calls_from_text(test::output_of_child([&] {
    start_recording(folder);
    path().run();
    return calls_to_text(stop_recording());
  }));
  ASSERT_FALSE(calls.empty()) << "the path made no call on a file";
  const std::vector<order_fault> faults = order_faults(calls);
  // KM_SHOW_CALLS=1 prints the calls, for a look at a path's order.
  if (std::getenv("KM_SHOW_CALLS")) std::printf("%s", calls_to_text(calls).c_str());
  for (const order_rule rule : {order_rule::a, order_rule::b, order_rule::c, order_rule::d, order_rule::e}) {
    std::string broken;
    for (const order_fault& f : faults)
      if (f.rule == rule) broken += "\n  " + f.text;
    if (known(path().name, rule)) {
      EXPECT_FALSE(broken.empty()) << "(" << rule_letter(rule)
                                   << ") holds now: take the path's row out of the known faults";
    } else {
      EXPECT_TRUE(broken.empty()) << "(" << rule_letter(rule) << ") broken:" << broken;
    }
  }
  std::printf("[ order    ] %-32s %4zu calls, rules broken: %s\n", path().name.c_str(), calls.size(),
              letters_of(faults).c_str());
}

// The next opening that settles a stopped step writes to tables and
// journals too, and is held to the same rules: each path is stopped half
// way and just before its last call on a file, and the opening after each
// stop is recorded.
TEST_P(order_check, the_opening_after_a_stop_keeps_the_order_too) {
  namespace fs = std::filesystem;
  const std::string folder = drives.base().toStdString();
  const std::string drive = drives.native_drive('C').toStdString();
  const std::string pristine = folder + "/pristine";
  fs::copy(drive, pristine, fs::copy_options::recursive);
  const QString counted_folder = drives.native_drive('C');
  const std::size_t steps = test::calls_in_child(counted_folder, path().run).size();
  ASSERT_GT(steps, 0u);
  for (const std::size_t n : std::set<std::size_t>{steps / 2, steps - 1}) {
    if (n == 0) continue;
    fs::remove_all(drive);
    fs::copy(pristine, drive, fs::copy_options::recursive);
    ASSERT_EQ(test::in_child([&] {
                test::call_faults faults(counted_folder);
                faults.crash_at(n);
                path().run();
              }),
              test::crash_exit_status)
        << "stopped at call " << n;
    const std::vector<file_call> calls = calls_from_text(test::output_of_child([&] {
      start_recording(drive);
      path().next_opening();
      return calls_to_text(stop_recording());
    }));
    std::string broken;
    for (const order_fault& f : order_faults(calls))
      broken += "\n  (" + std::string(1, rule_letter(f.rule)) + ") " + f.text;
    EXPECT_TRUE(broken.empty()) << "the opening after a stop at call " << n << " of " << steps << ":"
                                << broken;
  }
}

INSTANTIATE_TEST_SUITE_P(paths, order_check, ::testing::Range<std::size_t>(0, all_paths().size()),
                         [](const auto& info) { return all_paths()[info.param].name; });

}  // namespace
}  // namespace km::crash
