// The merge of gedrag2_random.txt into hw2_random.txt when HW2 is opened.
// gedrag2_random.txt holds behaviour entries of the same 129-byte layout
// that another program of the suite left for this folder; its records are
// added after those of hw2_random.txt.
//
// The merged file is written beside hw2_random.txt (hw2_merge_random.tmp)
// and checked first; it then replaces hw2_random.txt (a whole copy renamed
// into place), then gedrag2_random.txt goes into the save folder, and the
// merged file is removed last. The merged file left by a merge a crash
// stopped is settled at the next opening: when it is what hw2_random.txt
// now holds, only gedrag2_random.txt was left to move; when it is
// hw2_random.txt followed by the copy of gedrag2_random.txt in the save
// folder, an earlier build stopped before it was in place; otherwise it is
// dropped and the merge runs again (or, with gedrag2_random.txt gone, was
// complete). So gedrag2's records are never lost
// and never added twice.

#include <QByteArray>
#include <QFile>
#include <QList>

#include "common/file_number_pool.h"
#include "common/folder_path.h"
#include "common/record_file_layouts.h"
#include "common/record_file_opening.h"
#include "common/save_folder.h"
#include "common/shared_variables.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/numbered_files.h"
#include "platform/sync_file.h"

namespace km {

namespace {

const QString gedrag2_name = QStringLiteral("gedrag2_random.txt");
const QString merged_name = QStringLiteral("hw2_merge_random.tmp");

void delete_quietly(const QString& path) {
  try {
    if (platform::file_exists(path)) platform::delete_file(path, true);
  } catch (const platform::file_error&) {
    // A left-over work file does no harm: the next merge overwrites it.
  }
}

// Every record of gedrag2_random.txt, read through g_hw2_rec under a
// short-lived number.
QList<QByteArray> read_gedrag2(const QString& path) {
  QList<QByteArray> records;
  g_file_number = get_free_file_number(1);
  try {
    platform::open_file(g_file_number, path, platform::open_mode::random, hw2_record.length);
    const std::int32_t count = record_count_of(platform::lof(g_file_number), hw2_record.length);
    for (std::int32_t n = 1; n <= count; ++n) {
      platform::get_record(g_file_number, n, g_hw2_rec);
      records.append(g_hw2_rec.bytes());
    }
  } catch (...) {
    close_file(g_file_number);
    throw;
  }
  close_file(g_file_number);
  return records;
}

// hw2_random.txt with the added records after its first hw2_count records,
// written to `merged` and checked for its length.
void write_merged_copy(const QString& hw2, const QString& merged, std::int32_t hw2_count,
                       const QList<QByteArray>& added) {
  platform::copy_file(hw2, merged, true);
  g_file_number = get_free_file_number(1);
  try {
    platform::open_file(g_file_number, merged, platform::open_mode::random, hw2_record.length);
    qint64 n = hw2_count;
    for (const QByteArray& record : added) platform::put_record(g_file_number, ++n, record);
  } catch (...) {
    close_file(g_file_number);
    throw;
  }
  close_file(g_file_number);
  const qint64 expected = (qint64(hw2_count) + added.size()) * hw2_record.length;
  if (platform::file_length(merged) != expected) {
    throw platform::file_error(platform::file_error::kind::other, merged,
                               QStringLiteral("the merged behaviour file is not complete"));
  }
}

QByteArray whole_file(const QString& win_path) {
  QFile f(platform::to_native_path(win_path));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Settles the merged file a stopped merge left; true when that merge is
// then complete. hw2_random.txt holds hw2_count records before the merge;
// added are gedrag2's records (none when gedrag2_random.txt is gone).
bool settle_merged_copy(opening_call& call, const QString& hw2, const QString& merged, std::int32_t hw2_count,
                        const QList<QByteArray>& added) {
  const QByteArray done = whole_file(merged);
  const QByteArray now = whole_file(hw2);
  if (!added.isEmpty()) {
    const QByteArray tail = added.join();
    if (done == now && now.endsWith(tail)) {
      // The merged file was in place: only gedrag2_random.txt was left.
      move_into_save_folder(call.folder, gedrag2_name);
      delete_quietly(merged);
      return true;
    }
  } else {
    // Earlier builds moved gedrag2_random.txt aside before the merged file
    // was in place; the merged file was complete and checked by then: it
    // is hw2_random.txt as it stands, whole records, followed by the copy
    // of gedrag2_random.txt in the save folder, byte for byte. A merged
    // file this build could not remove after a complete merge is no such
    // file once records were cut from the end of hw2_random.txt (unless
    // exactly gedrag2's were cut): it is dropped, and brings nothing back.
    const QByteArray saved = whole_file(file_in_folder(save_folder_of(call.folder), gedrag2_name));
    if (!saved.isEmpty() && now.size() == qint64(hw2_count) * hw2_record.length && done == now + saved) {
      platform::copy_file(merged, hw2, true);
      delete_quietly(merged);
      return true;
    }
  }
  delete_quietly(merged);
  return false;
}

// hw2_random.txt must be closed while it is replaced.
void merge_gedrag2(opening_call& call) {
  const QString gedrag2 = call.path(gedrag2_name);
  const QString hw2 = call.path(QLatin1String(call.entry->file_name));
  const QString merged = call.path(merged_name);
  const QList<QByteArray> added =
      platform::file_exists(gedrag2) ? read_gedrag2(gedrag2) : QList<QByteArray>();
  const std::int32_t hw2_count = g_hw2_record_count;
  if (platform::file_exists(merged)) {
    close_file(g_hw2_file_number);
    if (settle_merged_copy(call, hw2, merged, hw2_count, added)) return;
  }
  if (!platform::file_exists(gedrag2)) return;
  if (added.isEmpty()) {
    remove_keeping_copy(call.folder, gedrag2_name);
    return;
  }
  close_file(g_hw2_file_number);
  try {
    write_merged_copy(hw2, merged, hw2_count, added);
    // The next opening compares the merged file with hw2_random.txt to
    // tell whether the merge is in place: it stands whole on the disk
    // before hw2_random.txt is replaced.
    platform::sync_file(merged);
    platform::copy_file(merged, hw2, true);
  } catch (...) {
    delete_quietly(merged);
    throw;
  }
  // A failure from here on leaves the merged file, which the next opening
  // finds in place and finishes with.
  move_into_save_folder(call.folder, gedrag2_name);
  delete_quietly(merged);
}

// hw2_random.txt open again (under a new number when the merge closed it)
// and counted.
void reopen_hw2(opening_call& call) {
  if (g_hw2_file_number == 0 && !open_code_file(call)) return;
  run_guarded(call, [&] { recount(call); });
}

}  // namespace

step_result hw2_after_count(opening_call& call) {
  if ((!platform::file_exists(call.path(gedrag2_name)) && !platform::file_exists(call.path(merged_name))) ||
      !call.first_time("merge"))
    return step_result::go_on;
  try {
    merge_gedrag2(call);
  } catch (...) {
    reopen_hw2(call);
    pass_over_or_rethrow(call);
    return step_result::go_on;
  }
  reopen_hw2(call);
  return step_result::go_on;
}

}  // namespace km
