#include "order_rules.h"

#include <algorithm>
#include <map>
#include <set>

namespace km::crash {

namespace {

std::string folder_of(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

std::string lower_name_of(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return name;
}

// A step's journal ("*.jnl") or the table engine's undo journal of a table
// written in place ("<table file>.undo").
bool is_journal(const std::string& path) {
  const std::string name = lower_name_of(path);
  return name.ends_with(".jnl") || name.ends_with(".undo");
}

// A file the next opening reads to decide what to do: a journal, or the
// work file of the behaviour merge, whose length tells whether the merge
// it holds is the one in place.
bool steers_next_opening(const std::string& path) {
  return is_journal(path) || lower_name_of(path) == "hw2_merge_random.tmp";
}

// The memo file of a table ("/d/t.dbt" for "/d/T.DBF", the name in lower
// case); "" for any other file.
std::string memo_of_table(const std::string& path) {
  const std::string name = lower_name_of(path);
  if (!name.ends_with(".dbf")) return {};
  return folder_of(path) + '/' + name.substr(0, name.size() - 3) + "dbt";
}

bool is_memo(const std::string& path) { return lower_name_of(path).ends_with(".dbt"); }

// The file a call is on: its device and inode where the recording knew
// them, else its name (as in calls written out by hand).
std::string file_of(const file_call& call) {
  if (!call.file.empty()) return call.file;
  return call.kind == call_kind::rename ? call.from : call.path;
}

class order_state {
 public:
  void take(const file_call& call) {
    switch (call.kind) {
      case call_kind::write:
        table_written(call.path);
        unsynced_[file_of(call)] = call.path;
        break;
      case call_kind::sync:
        unsynced_.erase(file_of(call));
        break;
      case call_kind::folder_sync:
        std::erase_if(changed_unsynced_folder_,
                      [&](const auto& r) { return folder_of(r.first) == call.path; });
        break;
      case call_kind::rename:
        renamed(call);
        break;
      case call_kind::remove:
        step_goes_on(call.path, "removed");
        if (is_journal(call.path)) journal_settled(call.path, "removed");
        if (!call.file.empty() || call.path == file_of(call)) unsynced_.erase(file_of(call));
        changed_unsynced_folder_.insert_or_assign(call.path, "the removal of " + call.path);
        break;
      default:  // a recording holds no other kind
        break;
    }
  }

  std::vector<order_fault> finish() {
    for (const auto& [file, path] : unsynced_)
      if (const std::string memo = memo_of_table(path); !memo.empty() && memo_written_.contains(memo))
        faults_.push_back(
            {order_rule::e, "the writes of " + path + " after its memo file's are never synced"});
    for (const auto& [path, change] : changed_unsynced_folder_)
      faults_.push_back({order_rule::a, change + " is never followed by a sync of its folder"});
    return std::move(faults_);
  }

 private:
  void renamed(const file_call& call) {
    step_goes_on(call.path, "renamed into place");
    if (const auto written = unsynced_.find(file_of(call)); written != unsynced_.end()) {
      faults_.push_back({order_rule::b, written->second + " was renamed to " + call.path +
                                            " before its writes were synced"});
      written->second = call.path;
    }
    changed_unsynced_folder_.insert_or_assign(call.path, "the rename of " + call.from + " to " + call.path);
    if (is_journal(call.path)) journal_settled(call.path, "renamed into place");
  }

  // A file of the folder of `path` is renamed into place or removed: a
  // journal or work file there must say on the disk what the step did.
  void step_goes_on(const std::string& path, const char* how) {
    const std::string folder = folder_of(path);
    for (const auto& [file, name] : unsynced_)
      if (name != path && folder_of(name) == folder && steers_next_opening(name))
        faults_.push_back({order_rule::d, path + " was " + how + " while the writes of " + name +
                                              ", which the next opening reads, were not synced"});
  }

  // The memo blocks a table's records point into are on the disk before
  // the records are written.
  void table_written(const std::string& path) {
    if (is_memo(path)) memo_written_.insert(folder_of(path) + '/' + lower_name_of(path));
    const std::string memo = memo_of_table(path);
    if (memo.empty()) return;
    for (const auto& [file, written] : unsynced_)
      if (folder_of(written) + '/' + lower_name_of(written) == memo)
        faults_.push_back({order_rule::e, "the table " + path + " was written while the writes of " +
                                              written + " were not synced"});
  }

  void journal_settled(const std::string& journal, const char* how) {
    const std::string folder = folder_of(journal);
    for (const auto& [file, path] : unsynced_)
      if (path != journal && folder_of(path) == folder)
        faults_.push_back({order_rule::c, "the journal " + journal + " was " + how + " while the writes of " +
                                              path + " were not synced"});
  }

  std::map<std::string, std::string> unsynced_;  // file -> its name now
  // A file renamed into place or removed whose folder is not synced since
  // -> what was done.
  std::map<std::string, std::string> changed_unsynced_folder_;
  std::vector<order_fault> faults_;
  std::set<std::string> memo_written_;  // memo files written by the path (names in lower case)
};

}  // namespace

std::vector<order_fault> order_faults(const std::vector<file_call>& calls) {
  order_state state;
  for (const file_call& call : calls) state.take(call);
  return state.finish();
}

char rule_letter(order_rule rule) {
  switch (rule) {
    case order_rule::a:
      return 'a';
    case order_rule::b:
      return 'b';
    case order_rule::c:
      return 'c';
    case order_rule::d:
      return 'd';
    case order_rule::e:
      return 'e';
  }
  return '?';
}

}  // namespace km::crash
