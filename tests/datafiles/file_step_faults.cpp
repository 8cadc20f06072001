/*
 * Counts, fails and kills the test program's own system calls below drive C through call_faults,
 * and snapshots folders so that a stopped or failed run can be set against a clean one. A
 * file_step_faults object puts its fault in place for its lifetime; the counted_steps it returns
 * hold the calls in order, and stops and kill_stops pick which of them a sweep runs again.
 * killed_at repeats a job in a child process that dies at one call. state_of_folder and describe
 * turn a folder into a map and a short text to compare, and copy_native_folder makes the fresh
 * copy each run needs.
 */
#include "file_step_faults.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "platform/win_path.h"
#include "support/child_process.h"
#include "support/stop_sample.h"

namespace km::test {

std::set<std::size_t> counted_steps::stops() const { return sweep_stops(lines_of(calls)); }

// Stop 1 is always kept, as no call comes before it; stop n is kept when call n-1 (calls[n-2], as
// the vector counts from 0) changes what a kill leaves. If call 4 is a sync, a kill at 5 leaves
// what a kill at 4 leaves, so 5 is dropped.
std::set<std::size_t> counted_steps::kill_stops() const {
  std::set<std::size_t> kills;
  for (const std::size_t n : stops())
    if (n == 1 || changes_what_a_kill_leaves(calls[n - 2].kind)) kills.insert(n);
  return kills;
}

namespace {

// The native root under which every call_faults in this file counts and fails calls.
QString drive_c() { return platform::to_native_path(QStringLiteral("C:\\")); }

}  // namespace

file_step_faults::file_step_faults(step_fault fault, int at) : faults_(drive_c()) {
  // A full disk fails only the one call numbered at. A read-only folder is a hook over every later
  // call as well, and step_fault::none sets neither, so the object only counts.
  if (fault == step_fault::disk_full) faults_.fail_call(std::uint64_t(at), disk_full);
  if (fault == step_fault::read_only)
    faults_.add_hook([at](const system_call& c) {
      return c.number >= std::uint64_t(at) && refused_on_a_read_only_folder(c) ? access_denied : 0;
    });
}

bool told_as_a_full_disk(const system_call& call) {
  switch (call.kind) {
    case call_kind::write:
    case call_kind::sync:
    case call_kind::folder_sync:
    case call_kind::rename:
    case call_kind::remove:
    case call_kind::make_folder:
      return true;
    case call_kind::open_write:
      return call.creates;
    default:
      return false;
  }
}

// claimed turns true at the first lock and stays true. The set holds 1-based numbers: for open,
// lock, write, close, rename it holds 3 and 5.
std::set<std::size_t> calls_at_work(const counted_steps& steps) {
  std::set<std::size_t> at_work;
  bool claimed = false;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const call_kind kind = steps.calls[i].kind;
    claimed = claimed || kind == call_kind::lock;
    if (claimed && kind != call_kind::lock && kind != call_kind::open_write && kind != call_kind::close)
      at_work.insert(i + 1);
  }
  return at_work;
}

// The faults are set up inside the child, so only the child dies. A job that ends before call at
// exits normally, and the result is false.
bool killed_at(int at, const std::function<void()>& job) {
  return in_child([&] {
           call_faults faults(drive_c());
           faults.crash_at(std::uint64_t(at));
           job();
         }) == crash_exit_status;
}

// Hidden and system files count, but folders are no entries of their own, so an empty sub-folder
// leaves no trace. A file that cannot be read is still entered, with whatever readAll gives.
folder_state state_of_folder(const QString& native_folder) {
  folder_state state;
  const QDir root(native_folder);
  QDirIterator it(native_folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "cannot read " << path.toStdString();
    state[root.relativeFilePath(path)] = f.readAll();
  }
  return state;
}

// The map is ordered by path, so equal states give equal text. Only 8 hex digits of the MD5 are
// kept, with the length beside them.
std::string describe(const folder_state& state) {
  std::string out;
  for (const auto& [name, bytes] : state) {
    out += name.toStdString() + " " + std::to_string(bytes.size()) + " " +
           QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(8).toStdString() + "\n";
  }
  return out;
}

// Folders are made even when empty. QFile::copy does not overwrite, so a target that is already
// there is reported as a failure.
void copy_native_folder(const QString& from, const QString& to) {
  QDir().mkpath(to);
  const QDir root(from);
  QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString target = to + u'/' + root.relativeFilePath(path);
    if (QFileInfo(path).isDir())
      QDir().mkpath(target);
    else if (!QFile::copy(path, target))
      ADD_FAILURE() << "cannot copy " << path.toStdString();
  }
}

}  // namespace km::test
