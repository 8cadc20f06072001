#include "platform/dbase/dbf_table.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/cp1252.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_field_codec.h"
#include "platform/dbase/dbf_undo_journal.h"
#include "platform/dbase/little_endian.h"

namespace km::platform {

namespace {

// Records are read in windows of about this many bytes.
constexpr qint64 k_window_bytes = 64 * 1024;
// The appends of a held run are gathered and written together once about
// this many bytes are gathered (or the run is filled or let go).
constexpr qint64 k_gathered_append_bytes = 1024 * 1024;

QByteArray ascii_upper(const QString& name) {
  QByteArray b = encode_cp1252(name);
  for (char& c : b)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return b;
}

// The header bytes of the open file (fewer when the file ends first: the
// header check then reports it).
QByteArray read_header_bytes(const dbf_io::file_handle& f, const QString& name) {
  const qint64 size = dbf_io::file_size(f, name);
  QByteArray head(std::min<qint64>(size, 32), Qt::Uninitialized);
  dbf_io::read_at(f, 0, head.data(), head.size(), name);
  if (head.size() < 32) return head;
  const qint64 length = std::min<qint64>(
      size, static_cast<unsigned char>(head[8]) | (static_cast<unsigned char>(head[9]) << 8));
  if (length <= head.size()) return head;
  head.resize(length);
  dbf_io::read_at(f, 32, head.data() + 32, length - 32, name);
  return head;
}

// Reads and checks the header of the open file.
dbf_header checked_header(const dbf_io::file_handle& f, const QString& name, QByteArray& bytes) {
  bytes = read_header_bytes(f, name);
  dbf_header h = parse_dbf_header(bytes.constData(), bytes.size(), name);
  check_dbf_size(h, dbf_io::file_size(f, name), name);
  bytes.truncate(h.header_length);
  return h;
}

// True when the path names the file open on f (a file that another
// writer renamed a new table over is no longer named so).
bool names_open_file(const QString& path, const dbf_io::file_handle& f) {
  struct stat named {
  }, open{};
  return ::stat(QFile::encodeName(path).constData(), &named) == 0 && ::fstat(f.fd(), &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

}  // namespace

void lock_named_file(const QString& path, const QString& name, dbf_io::file_handle& file,
                     dbf_write_lock& lock) {
  lock = dbf_write_lock::acquire(file, name);
  // A writer that replaced the table between the opening and the lock
  // gave up the lock of a file no longer in the folder: the table is
  // opened again, so that nothing is written into the old file.
  for (int tries = 0; !names_open_file(path, file); ++tries) {
    lock.release();
    if (tries == 3)
      throw dbf_error(dbf_error_kind::in_use,
                      QStringLiteral("Table '%1' is in use: another program keeps replacing it").arg(name));
    file = dbf_io::open_existing(path, true, name);
    lock = dbf_write_lock::acquire(file, name);
  }
}

dbf_table_hold::dbf_table_hold(const QString& native_path) {
  const QString name = QFileInfo(native_path).fileName();
  dbf_io::file_handle file = dbf_io::open_existing(native_path, true, name);
  lock_named_file(native_path, name, file, lock_);
}

dbf_table::dbf_table(const QString& native_path, access mode, const QString& memo_path)
    : path_(native_path), name_(QFileInfo(native_path).fileName()), writable_(mode == access::read_write) {
  dbf_io::remove_stale_temporaries(path_);
  static_cast<void>(settle_dbf_undo_journal(path_));
  try {
    file_ = dbf_io::open_existing(path_, writable_, name_);
  } catch (const dbf_error& e) {
    if (!writable_ || e.kind() != dbf_error_kind::read_only) throw;
    // A damaged table is reported as damaged, whatever its write permission,
    // so that it is repaired rather than refused as read-only.
    QByteArray bytes;
    checked_header(dbf_io::open_existing(path_, false, name_), name_, bytes);
    throw;
  }
  if (writable_) {
    lock_named_file(path_, name_, file_, lock_);
    // A change written in place that could not be taken back is not
    // written over.
    if (dbf_undo_journal_left(path_))
      throw dbf_error(dbf_error_kind::in_use,
                      QStringLiteral("Table '%1' is in use: another change of it is unfinished").arg(name_));
  }
  header_ = checked_header(file_, name_, header_bytes_);
  window_capacity_ = std::uint32_t(std::max<qint64>(1, k_window_bytes / header_.record_length));
  for (int i = 0; i < field_count(); ++i)  // with two fields of one name, the first is found
    if (const QByteArray key = ascii_upper(header_.fields[i].name); !names_.contains(key))
      names_.insert(key, i);

  if (header_.has_memo_fields()) {
    const QString memo_file =
        memo_path.isEmpty() ? dbf_io::sibling_path(path_, QStringLiteral("dbt")) : memo_path;
    try {
      memo_ = std::make_unique<dbt_memo>(memo_file, writable_, header_.version == 0x8B);
    } catch (const dbf_error& e) {
      if (e.kind() != dbf_error_kind::not_found) throw;
      throw dbf_error(dbf_error_kind::bad_format,
                      QStringLiteral("Table '%1' has memo fields but its memo file '%2' is missing")
                          .arg(name_, QFileInfo(memo_file).fileName()));
    }
    check_memo_pointers();
  }
}

dbf_table::~dbf_table() {
  if (append_range_) release_append_range();
}

void dbf_table::flush() const {
  if (writable_ && file_.is_open()) sync_written();
}

void dbf_table::write_bytes(qint64 offset, const char* bytes, qint64 n) {
  unsynced_ = true;  // a write that fails part way may have left some of them
  dbf_io::write_at(file_, offset, bytes, n, name_);
}

void dbf_table::sync_written() const {
  dbf_io::sync_file(file_, name_);
  unsynced_ = false;
}

void dbf_table::close() {
  release_append_range();
  lock_.release();
  memo_.reset();
  dbf_io::close_file(file_, name_);
}

int dbf_table::field_index(const QString& name) const { return names_.value(ascii_upper(name), -1); }

Value dbf_table::value(std::uint32_t record, int field) const {
  try {
    return decode(record_data(record), field);
  } catch (const dbf_error& e) {
    if (e.kind() != dbf_error_kind::bad_format) throw;
    throw dbf_error(
        dbf_error_kind::bad_format,
        QStringLiteral("Table '%1' is damaged: record %2: %3").arg(name_).arg(record + 1).arg(e.text()));
  }
}

Value dbf_table::memo_value(const dbf_field& f, const char* p) const {
  std::uint32_t block = 0;
  if (!parse_memo_pointer(p, f.width, block) || block == 0 || !memo_) return Value::null();
  return Value(decode_cp1252(memo_->text(block, QStringLiteral("field '%1'").arg(f.name))));
}

const char* dbf_table::load_window(std::uint32_t record) const {
  // A record of a held run that is not written yet is read where it is
  // gathered; the window holds only records in the file.
  const std::uint32_t in_file = header_.record_count - gathered_count();
  if (record >= in_file) return gathered_.constData() + qint64(record - in_file) * header_.record_length;
  // Forward from the record asked for, or backward when the walk goes
  // backward (the record asked for lies just before the window).
  std::uint32_t first = record;
  if (window_count_ > 0 && record < window_first_)
    first = record + 1 >= window_capacity_ ? record + 1 - window_capacity_ : 0;
  const std::uint32_t count = std::min(window_capacity_, in_file - first);
  const qint64 length = qint64(count) * header_.record_length;
  if (window_.size() < length) window_.resize(length);
  window_count_ = 0;  // nothing valid if the read fails
  dbf_io::read_at(file_, header_.header_length + qint64(first) * header_.record_length, window_.data(),
                  length, name_);
  window_first_ = first;
  window_count_ = count;
  return window_.constData() + qint64(record - first) * header_.record_length;
}

void dbf_table::patch_window(std::uint32_t record, int offset, const char* bytes, int n) {
  if (record - window_first_ >= window_count_) return;
  std::copy(bytes, bytes + n,
            window_.data() + qint64(record - window_first_) * header_.record_length + offset);
}

std::vector<std::uint32_t> dbf_table::deleted_records() const {
  std::vector<std::uint32_t> deleted;
  for (std::uint32_t r = 0; r < header_.record_count; ++r)
    if (is_deleted(r)) deleted.push_back(r);
  return deleted;
}

void dbf_table::check_memo_pointers() const {
  for (std::uint32_t r = 0; r < header_.record_count; ++r) {
    const char* rec = record_data(r);
    if (rec[0] == '*') continue;
    for (const dbf_field& f : header_.fields) {
      if (f.type != 'M') continue;
      const QString where = QStringLiteral("record %1, field '%2'").arg(r + 1).arg(f.name);
      std::uint32_t block = 0;
      if (!parse_memo_pointer(rec + f.offset, f.width, block))
        throw dbf_error(dbf_error_kind::bad_format,
                        QStringLiteral("Table '%1' is damaged: %2 holds '%3', not a memo block number")
                            .arg(name_, where, decode_cp1252(rec + f.offset, f.width)));
      if (block != 0) memo_->text(block, where);
    }
  }
}

void dbf_table::require_writable() const {
  if (!writable_)
    throw dbf_error(dbf_error_kind::read_only, QStringLiteral("Table '%1' is open read-only").arg(name_));
  // Lost when another program took the lock of a replacement's new file
  // first (replace_records): that program is now the table's writer.
  if (!lock_.held())
    throw dbf_error(
        dbf_error_kind::in_use,
        QStringLiteral("Table '%1' is in use: another program has it open for writing").arg(name_));
}

void dbf_table::write_changes(std::uint32_t record, const QByteArray& original, const QByteArray& bytes) {
  require_writable();
  write_gathered_appends();  // the record may be one of them
  const qint64 start = header_.header_length + qint64(record) * header_.record_length;
  const auto changed = [&](const dbf_field& f) {
    const char* now = bytes.constData() + f.offset;
    return !std::equal(now, now + f.width, original.constData() + f.offset);
  };
  // The span from the first changed field to the end of the last, written
  // at once; a field between them that did not change keeps what the file
  // holds now (read under the lock), so no other writer's change to it is
  // undone.
  int from = header_.record_length, to = 0;
  bool gaps = false;
  for (const dbf_field& f : header_.fields) {
    if (!changed(f)) continue;
    from = std::min(from, f.offset);
    to = std::max(to, f.offset + f.width);
  }
  if (from >= to) return;
  for (const dbf_field& f : header_.fields)
    if (f.offset >= from && f.offset + f.width <= to && !changed(f)) gaps = true;
  const dbf_record_lock lock(file_, record, start, header_.record_length, name_);
  sync_memos_stored();  // a memo pointer written points at bytes on the disk
  QByteArray span = bytes.mid(from, to - from);
  if (gaps) {
    QByteArray now(to - from, Qt::Uninitialized);
    dbf_io::read_at(file_, start + from, now.data(), now.size(), name_);
    for (const dbf_field& f : header_.fields)
      if (f.offset >= from && f.offset + f.width <= to && !changed(f))
        std::copy_n(now.constData() + (f.offset - from), f.width, span.data() + (f.offset - from));
  }
  write_bytes(start + from, span.constData(), span.size());
  patch_window(record, from, span.constData(), span.size());
}

void dbf_table::take_in_new_records() {
  char count[4];
  dbf_io::read_at(file_, 4, count, 4, name_);
  const std::uint32_t on_disk = le_u32(count);
  if (on_disk <= header_.record_count) return;
  // The records of the other writer must be in the file (checked as on
  // opening: a shorter file is damaged).
  dbf_header grown = header_;
  grown.record_count = on_disk;
  check_dbf_size(grown, dbf_io::file_size(file_, name_), name_);
  header_.record_count = on_disk;
  std::copy(count, count + 4, header_bytes_.data() + 4);
}

void dbf_table::sync_memos_stored() {
  if (!memo_unsynced_) return;
  memo_->sync();
  memo_unsynced_ = false;
}

void dbf_table::write_appended_records(std::uint32_t first, QByteArray records) {
  const qint64 at = header_.header_length + qint64(first) * header_.record_length;
  records.append(k_end_marker);
  try {
    write_bytes(at, records.constData(), records.size());
  } catch (const dbf_error&) {
    // A disk that filled up mid-write: cut the part written, so the file
    // keeps agreeing with its record count.
    try {
      dbf_io::truncate_to(file_, at, name_);
      write_bytes(at, &k_end_marker, 1);
    } catch (const dbf_error&) {
      // Passed over: the count was not changed, so the part written lies
      // after the counted records, where readers ignore it; the failure
      // of the write is the one reported.
    }
    throw;
  }
}

std::uint32_t dbf_table::append(const QByteArray& bytes) {
  require_writable();
  // Within a held run no writer of this program appends (the records'
  // locks are held), so the count on the disk need not be read again.
  if (append_range_ && header_.record_count >= append_first_ && header_.record_count < append_end_)
    return gather_append(bytes);
  take_in_new_records();
  const std::uint32_t record = header_.record_count;
  const dbf_record_lock lock(file_, record, header_.data_end(), qint64(bytes.size()) + 1, name_);
  // The memos the record points into are on the disk before it is.
  sync_memos_stored();
  write_appended_records(record, bytes);
  header_.record_count = record + 1;
  header_behind_ = true;
  write_header_of_run_end(record);
  return record;
}

std::uint32_t dbf_table::gather_append(const QByteArray& bytes) {
  const std::uint32_t record = header_.record_count;
  if (gathered_.isEmpty())
    gathered_.reserve(
        std::min(qint64(append_end_ - record), k_gathered_append_bytes / header_.record_length + 1) *
        header_.record_length);
  gathered_.append(bytes);
  header_.record_count = record + 1;
  header_behind_ = true;
  const bool filled = record + 1 == append_end_;
  if (filled || gathered_.size() >= k_gathered_append_bytes) write_gathered_appends();
  if (filled) write_header_of_run_end(record);
  return record;
}

void dbf_table::write_gathered_appends() {
  if (gathered_.isEmpty()) return;
  const std::uint32_t count = gathered_count();
  const std::uint32_t first = header_.record_count - count;
  const QByteArray records = std::exchange(gathered_, {});
  try {
    // Their locks are held, but another program may have locked their
    // bytes since: checked once for them all, so that none is written.
    check_appended_bytes_free(file_, first, count,
                              header_.header_length + qint64(first) * header_.record_length,
                              header_.record_length, name_);
    // The memos the records point into are on the disk before they are.
    sync_memos_stored();
    write_appended_records(first, records);
  } catch (const dbf_error&) {
    // None of them is in the table: it goes back to the records before.
    header_.record_count = first;
    header_behind_ = first != le_u32(header_bytes_.constData() + 4);
    throw;
  }
}

void dbf_table::write_header_of_run_end(std::uint32_t record) {
  try {
    write_header_of_appends();
  } catch (const dbf_error&) {
    header_.record_count = record;  // not counted on the disk
    throw;
  }
}

void dbf_table::write_header_of_appends() {
  write_gathered_appends();
  if (!header_behind_) return;
  // The records the count takes in are on the disk before the count is: a
  // power cut never leaves a count past the records the file holds.
  sync_written();
  int y = header_.year, m = header_.month, d = header_.day;
  stamp_update_date(y, m, d);
  const QByteArray head = dbf_date_and_count(y, m, d, header_.record_count);
  write_bytes(1, head.constData(), head.size());
  header_behind_ = false;
  header_.year = y;
  header_.month = m;
  header_.day = d;
  std::copy(head.begin(), head.end(), header_bytes_.data() + 1);
  // A step that appended to a table with a memo file has its records and
  // header on the disk when it says so.
  if (memo_) sync_written();
}

void dbf_table::set_deleted(std::uint32_t record, bool deleted) {
  require_writable();
  write_gathered_appends();  // the record may be one of them
  const char flag = deleted ? '*' : ' ';
  const qint64 at = header_.header_length + qint64(record) * header_.record_length;
  const dbf_record_lock lock(file_, record, at, header_.record_length, name_);
  write_bytes(at, &flag, 1);
  patch_window(record, 0, &flag, 1);
}

void dbf_table::hold_append_range(std::uint32_t count) {
  require_writable();
  release_append_range();
  if (count == 0) return;
  take_in_new_records();
  const std::uint32_t first = header_.record_count;
  append_range_ = std::make_unique<dbf_record_lock>(file_, first, header_.data_end(),
                                                    qint64(count) * header_.record_length + 1, name_, count);
  append_first_ = first;
  append_end_ = first + count;
}

void dbf_table::release_append_range() {
  try {
    write_header_of_appends();
  } catch (const dbf_error&) {
    // Passed over (see the header): the records of the run after the
    // count on the disk are not counted, and the table takes them back.
    header_.record_count = le_u32(header_bytes_.constData() + 4);
    header_behind_ = false;
    gathered_.clear();
    window_count_ = 0;
  }
  append_range_.reset();
  append_first_ = append_end_ = 0;
}

std::uint32_t dbf_table::replace_records(const std::vector<std::pair<std::uint32_t, QByteArray>>& changed,
                                         const std::vector<QByteArray>& appended) {
  require_writable();
  // A held run of appends goes first: it lies on the file about to be
  // replaced, and letting it go later would drop the locks taken below
  // within its range.
  write_header_of_appends();
  release_append_range();
  take_in_new_records();
  const qint64 length = header_.record_length;
  const std::uint32_t first_new = header_.record_count;
  const auto refuse = [&](const QString& why) {
    throw dbf_error(dbf_error_kind::other, QStringLiteral("Cannot write table '%1': %2").arg(name_, why));
  };
  for (const auto& [record, bytes] : changed) {
    if (record >= first_new) refuse(QStringLiteral("record %1 is past the last").arg(qint64(record) + 1));
    if (bytes.size() != length) refuse(QStringLiteral("record %1 differs in length").arg(qint64(record) + 1));
  }
  for (const QByteArray& bytes : appended)
    if (bytes.size() != length) refuse(QStringLiteral("an appended record differs in length"));

  // What another program holds locked is not written over: the changed
  // records are checked as a write in place checks each (their locks taken
  // and given back at once, over the whole span where nothing is in the
  // way), and the end of the table, where the new records go, is held
  // until the new file is in place. Writers of this program are kept out
  // by the table lock.
  std::vector<std::uint32_t> records;
  records.reserve(changed.size());
  for (const auto& change : changed) records.push_back(change.first);
  check_records_free(file_, records, header_.header_length, length, name_);
  std::optional<dbf_record_lock> end_lock;
  if (!appended.empty())
    end_lock.emplace(file_, first_new, header_.data_end(), qint64(appended.size()) * length + 1, name_);

  const std::uint32_t count = first_new + std::uint32_t(appended.size());
  int y = header_.year, m = header_.month, d = header_.day;
  if (!appended.empty()) stamp_update_date(y, m, d);
  QByteArray head = header_bytes_;
  const QByteArray date_and_count = dbf_date_and_count(y, m, d, count);
  std::copy(date_and_count.begin(), date_and_count.end(), head.data() + 1);

  QByteArray bytes = head;
  bytes.reserve(head.size() + qint64(count) * length + 1);
  bytes.resize(head.size() + qint64(first_new) * length);
  dbf_io::read_at(file_, header_.header_length, bytes.data() + head.size(), qint64(first_new) * length,
                  name_);
  for (const auto& [record, new_bytes] : changed)
    std::copy(new_bytes.begin(), new_bytes.end(), bytes.data() + head.size() + qint64(record) * length);
  for (const QByteArray& record : appended) bytes.append(record);
  bytes.append(k_end_marker);

  // Another program that holds a lock on the table's bytes (a record it
  // edits; a file server holds its clients' locks so) goes on writing into
  // the file it has open: a replaced file would take its writes away
  // unseen. The records are then written in place under the undo journal.
  // Otherwise every such byte stays locked by this table until the new
  // file is in place, so that no program starts to edit a record of the
  // old file between the test and the rename.
  dbf_bytes_hold hold;
  if (!hold.take(file_)) {
    end_lock.reset();
    return write_in_place(changed, appended);
  }
  dbf_io::file_handle replaced;
  try {
    dbf_io::replace_table_files({{path_, bytes}}, file_.fd(), &replaced);
  } catch (const dbf_error& e) {
    // Another program has the table open (the system refuses the lease on
    // this disk, or a share's server refuses the rename), the old file as
    // it was: that program goes on writing through the file it holds, so
    // the records are written in place, each under its record lock, as the
    // other programs of the folder write theirs, rather than refusing the
    // teacher's marks.
    if (e.kind() != dbf_error_kind::in_use) throw;
    hold.release();
    end_lock.reset();
    return write_in_place(changed, appended);
  }
  hold.release();    // it lies on the old file, which is gone
  end_lock.reset();  // so does this one
  file_ = std::move(replaced);
  unsynced_ = false;  // the new file came into place synced, with every byte of the old
  header_.record_count = count;
  header_.year = y;
  header_.month = m;
  header_.day = d;
  header_bytes_ = head;
  window_count_ = 0;  // read again from the new file
  // The new table is in place: the write is done, and the caller must know
  // it (a write reported failed would be tried again, its records appended
  // twice). The lock is taken again on the new file; when another program
  // took it first, the table takes no further write.
  try {
    lock_ = dbf_write_lock::acquire(file_, name_);
  } catch (const dbf_error&) {
    lock_.release();
  }
  return first_new;
}

std::uint32_t dbf_table::write_in_place(const std::vector<std::pair<std::uint32_t, QByteArray>>& changed,
                                        const std::vector<QByteArray>& appended) {
  dbf_undo_journal journal(path_, file_, header_, changed, name_);
  const dbf_header header_before = header_;
  const QByteArray header_bytes_before = header_bytes_;
  std::uint32_t first_new = header_.record_count;
  try {
    for (const auto& [record, bytes] : changed) write_changes(record, record_bytes(record), bytes);
    for (std::size_t i = 0; i < appended.size(); ++i) {
      const std::uint32_t record = append(appended[i]);
      if (i == 0) first_new = record;
    }
    sync_written();
    journal.finish();
  } catch (const dbf_error&) {
    // The old bytes go back now; where that fails too, the journal stays
    // and the next opening takes the change back.
    static_cast<void>(journal.roll_back(file_));
    header_ = header_before;
    header_bytes_ = header_bytes_before;
    window_count_ = 0;
    throw;
  }
  return first_new;
}

QByteArray dbf_table::store_memo(int field, const QString& text) {
  require_writable();
  const dbf_field& f = header_.fields[std::size_t(field)];
  if (text.isEmpty() || !memo_) return QByteArray(f.width, ' ');
  memo_unsynced_ = true;
  return memo_pointer_bytes(memo_->append(encode_cp1252(text)), f.width);
}

}  // namespace km::platform
