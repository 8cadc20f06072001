#include "platform/dbase/dbf_undo_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>

#include "platform/byte_locks.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_file_io.h"
#include "platform/dbase/dbf_lock.h"
#include "platform/dbase/little_endian.h"
#include "platform/file_replacement.h"
#include "platform/folder_listing_cache.h"
#include "platform/program_state.h"
#include "platform/sync_file.h"

namespace km::platform {

namespace {

// The journal's bytes, all numbers little-endian:
//   "KMUNDO3\n"
//   header length, record length (4 bytes each)
//   the file's size before the change (8 bytes)
//   the header before the change (header length bytes): its first 8 bytes
//     (version, date of the last update, record count) go back, the rest is
//     the layout the table keeps
//   the length of the bytes after the last record (4 bytes), then those bytes
//   the number of records kept (4 bytes), then for each, in ascending order
//     of number, its number (4 bytes), its old bytes and its new bytes
//   the SHA-256 of every byte before it (32 bytes)
// No device or inode number: the same table is another file to another
// computer, or after its share is mounted again. A journal of the format
// before (magic "KMUNDO2\n", no check) is read too, as strictly, and is
// taken back only where the table bears out its bytes (holds_this_change).
constexpr char k_undo_magic[] = "KMUNDO3\n";
constexpr char k_undo_magic_unchecked[] = "KMUNDO2\n";
constexpr int k_undo_magic_size = 8;
constexpr int k_undo_head_size = k_undo_magic_size + 4 + 4 + 8;
constexpr int k_undo_check_size = 32;
// A dBase III header: the fixed 32 bytes and the terminator at least; its
// lengths are 16-bit numbers.
constexpr std::uint32_t k_least_header_length = 33;
constexpr std::uint32_t k_most_length = 0xFFFF;

void put_le(QByteArray& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

std::uint64_t le_at(const QByteArray& in, qint64 at, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[at + i]);
  return v;
}

QByteArray undo_check(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// A journal taken apart; nullopt when its bytes do not hold one.
struct undo_record {
  std::uint32_t record = 0;
  QByteArray old_bytes;
  QByteArray new_bytes;
};
struct undo_contents {
  std::uint32_t header_length = 0;
  std::uint32_t record_length = 0;
  qint64 old_size = 0;
  QByteArray header;  // the header before the change
  QByteArray tail;    // the bytes after the last record
  std::vector<undo_record> records;
  bool checked = true;  // false for a journal of the format before the check
};

// The end of the records the header before the change counts.
qint64 old_records_end(const undo_contents& c) {
  return qint64(c.header_length) + qint64(le_u32(c.header.constData() + 4)) * c.record_length;
}

// The journal's contents when its check holds and every number fits what a
// writer of it could have written: lengths of a dBase III header that
// agree with the header kept, records named once each, in ascending order,
// lying within the table as it was, and a size before the change that is
// the end of the records it counted and the bytes after them. Anything
// else (a journal cut short, a flipped bit) is no journal.
std::optional<undo_contents> read_undo(const QByteArray& journal) {
  QByteArray in;
  if (journal.startsWith(QByteArray(k_undo_magic, k_undo_magic_size))) {
    in = journal.chopped(std::min<qsizetype>(journal.size(), k_undo_check_size));
    if (journal.size() < k_undo_check_size || undo_check(in) != journal.right(k_undo_check_size))
      return std::nullopt;
  } else if (journal.startsWith(QByteArray(k_undo_magic_unchecked, k_undo_magic_size))) {
    in = journal;
  } else {
    return std::nullopt;
  }
  if (in.size() < k_undo_head_size) return std::nullopt;
  undo_contents c;
  c.checked = journal.startsWith(QByteArray(k_undo_magic, k_undo_magic_size));
  qint64 at = k_undo_magic_size;
  const std::uint64_t header_length = le_at(in, at, 4);
  const std::uint64_t record_length = le_at(in, at + 4, 4);
  const std::uint64_t old_size = le_at(in, at + 8, 8);
  if (header_length < k_least_header_length || header_length > k_most_length || record_length == 0 ||
      record_length > k_most_length || old_size > std::uint64_t(std::numeric_limits<qint64>::max()))
    return std::nullopt;
  c.header_length = std::uint32_t(header_length);
  c.record_length = std::uint32_t(record_length);
  c.old_size = qint64(old_size);
  at = k_undo_head_size;
  if (in.size() - at < qint64(c.header_length) + 4) return std::nullopt;
  c.header = in.mid(at, c.header_length);
  if (le_u16(c.header.constData() + 8) != c.header_length ||
      le_u16(c.header.constData() + 10) != c.record_length)
    return std::nullopt;
  at += c.header_length;
  const qint64 tail = qint64(le_at(in, at, 4));
  at += 4;
  if (in.size() - at < tail + 4) return std::nullopt;
  c.tail = in.mid(at, tail);
  at += tail;
  if (old_records_end(c) + tail != c.old_size) return std::nullopt;
  const qint64 count = qint64(le_at(in, at, 4));
  at += 4;
  const qint64 each = 4 + 2 * qint64(c.record_length);
  if ((in.size() - at) % each != 0 || (in.size() - at) / each != count) return std::nullopt;
  c.records.reserve(std::size_t(count));
  for (qint64 i = 0; i < count; ++i, at += each) {
    const auto record = std::uint32_t(le_at(in, at, 4));
    if (!c.records.empty() && record <= c.records.back().record) return std::nullopt;
    if (qint64(c.header_length) + (qint64(record) + 1) * c.record_length > c.old_size) return std::nullopt;
    c.records.push_back(
        {record, in.mid(at + 4, c.record_length), in.mid(at + 4 + c.record_length, c.record_length)});
  }
  return c;
}

qint64 record_offset(const undo_contents& c, std::uint32_t record) {
  return qint64(c.header_length) + qint64(record) * c.record_length;
}

// The width of the table's first field (the learner's number in the
// tables written in place), from the field descriptors of the header the
// journal keeps; 0 when it has none.
qint64 first_field_width(const undo_contents& c) {
  constexpr int k_descriptor = 32;
  if (c.header.size() < 2 * k_descriptor || c.header[k_descriptor] == '\r') return 0;
  return std::min<qint64>(static_cast<unsigned char>(c.header[k_descriptor + 16]), c.record_length - 1);
}

// A journal without a check is believed only as far as the table bears it
// out: each record it names carries in the table, in its old bytes and in
// its new bytes the same first field (the learner's number as the journal
// has it), and holds its old bytes or its new bytes whole (a writer puts
// each record with one write: a stop leaves it before or after). A flipped
// bit in the old bytes of a record the change had not written yet, or in a
// learner's number, so fails; one elsewhere in a record written already
// cannot be seen.
bool unchecked_fits(const undo_contents& c, const undo_record& r, const QByteArray& now) {
  const qint64 number = first_field_width(c);
  if (now.mid(1, number) != r.old_bytes.mid(1, number) || now.mid(1, number) != r.new_bytes.mid(1, number))
    return false;
  return now == r.old_bytes || now == r.new_bytes;
}

// True when the table is the one the journal's change was written into:
// its layout is the journal's, and every byte of each record the change
// writes is that byte before or after the change (a write cut off part way
// leaves some of each). Records the change does not name may have been
// written by other programs since; they do not decide.
bool holds_this_change(const undo_contents& c, const file_handle& table, const QString& what) {
  const qint64 size = dbf_io::file_size(table, what);
  // A change in place never takes records away: the records the table
  // held before it are all in the file still.
  if (size < c.header_length || old_records_end(c) > size) return false;
  QByteArray header(c.header_length, Qt::Uninitialized);
  dbf_io::read_at(table, 0, header.data(), header.size(), what);
  // The version byte is never written in place; the layout is the table's.
  if (header[0] != c.header[0] || header.mid(8) != c.header.mid(8)) return false;
  QByteArray now(c.record_length, Qt::Uninitialized);
  for (const undo_record& r : c.records) {
    if (record_offset(c, r.record) + c.record_length > size) return false;
    dbf_io::read_at(table, record_offset(c, r.record), now.data(), now.size(), what);
    for (qint64 i = 0; i < now.size(); ++i)
      if (now[i] != r.old_bytes[i] && now[i] != r.new_bytes[i]) return false;
    if (!c.checked && !unchecked_fits(c, r, now)) return false;
  }
  return true;
}

// Writes the old bytes back into the table and flushes it. False when the
// table is not the one of the journal (nothing is written then).
bool put_old_bytes_back(const undo_contents& c, const file_handle& table, const QString& what) {
  if (!holds_this_change(c, table, what)) return false;
  for (const undo_record& r : c.records)
    dbf_io::write_at(table, record_offset(c, r.record), r.old_bytes.constData(), r.old_bytes.size(), what);
  const qint64 old_end = old_records_end(c);
  if (!c.tail.isEmpty()) dbf_io::write_at(table, old_end, c.tail.constData(), c.tail.size(), what);
  dbf_io::write_at(table, 0, c.header.constData(), 8, what);
  if (dbf_io::file_size(table, what) != c.old_size) dbf_io::truncate_to(table, c.old_size, what);
  dbf_io::sync_file(table, what);
  return true;
}

// Removes the journal and flushes its folder; false when it is still
// there.
bool remove_journal_file(const QString& path) {
  if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) return false;
  folder_listing::note_removed(path);
  sync_folder_of(path);
  return true;
}

unusable_undo_journal_handler& unusable_handler() {
  static unusable_undo_journal_handler handler;
  return handler;
}

const start_step drop_unusable_handler_at_start{[] { unusable_handler() = {}; }};

bool journal_exists(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

}  // namespace

QString dbf_undo_journal_path(const QString& table_path) { return table_path + QStringLiteral(".undo"); }

bool dbf_undo_journal_left(const QString& table_path) {
  return journal_exists(dbf_undo_journal_path(table_path));
}

dbf_undo_journal::dbf_undo_journal(const QString& table_path, const file_handle& table,
                                   const dbf_header& header,
                                   const std::vector<std::pair<std::uint32_t, QByteArray>>& changed,
                                   const QString& what)
    : table_path_(table_path), path_(dbf_undo_journal_path(table_path)), what_(what) {
  if (journal_exists(path_)) {
    static_cast<void>(settle_dbf_undo_journal(table_path_));
    if (journal_exists(path_))
      throw dbf_error(dbf_error_kind::in_use,
                      QStringLiteral("Table '%1' is in use: another change of it is unfinished").arg(what));
  }
  const qint64 size = dbf_io::file_size(table, what);
  QByteArray head(header.header_length, Qt::Uninitialized);
  dbf_io::read_at(table, 0, head.data(), head.size(), what);
  // The records the header on the disk counts end where the bytes after
  // them begin (as the reader of the journal reckons it).
  const qint64 end = std::min(
      size, qint64(header.header_length) + qint64(le_u32(head.constData() + 4)) * header.record_length);
  QByteArray tail(size - end, Qt::Uninitialized);
  if (!tail.isEmpty()) dbf_io::read_at(table, end, tail.data(), tail.size(), what);

  bytes_.append(k_undo_magic, k_undo_magic_size);
  put_le(bytes_, header.header_length, 4);
  put_le(bytes_, header.record_length, 4);
  put_le(bytes_, std::uint64_t(size), 8);
  bytes_.append(head);
  put_le(bytes_, std::uint64_t(tail.size()), 4);
  bytes_.append(tail);
  // Each record once, with the bytes it is left with (the last change of
  // it).
  std::vector<std::pair<std::uint32_t, QByteArray>> kept;
  for (auto it = changed.rbegin(); it != changed.rend(); ++it)
    if (std::none_of(kept.begin(), kept.end(), [&](const auto& k) { return k.first == it->first; }))
      kept.push_back(*it);
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  put_le(bytes_, kept.size(), 4);
  QByteArray record(header.record_length, Qt::Uninitialized);
  for (const auto& [r, new_bytes] : kept) {
    if (new_bytes.size() != header.record_length)
      throw dbf_error(dbf_error_kind::other, QStringLiteral("record length differs"));
    dbf_io::read_at(table, qint64(header.header_length) + qint64(r) * header.record_length, record.data(),
                    record.size(), what);
    put_le(bytes_, r, 4);
    bytes_.append(record);
    bytes_.append(new_bytes);
  }
  bytes_.append(undo_check(bytes_));
  try {
    replace_whole_files({{path_, bytes_}}, &held_);
  } catch (const replace_error& e) {
    throw dbf_error(dbf_io::dbf_error_kind_of(e), e.reason());
  }
}

void dbf_undo_journal::finish() {
  if (!remove_journal_file(path_))
    throw dbf_error(dbf_error_kind::disk_error, QStringLiteral("Cannot write '%1': the journal of the change "
                                                               "cannot be removed")
                                                    .arg(what_));
  static_cast<void>(held_.close());
}

bool dbf_undo_journal::roll_back(const file_handle& table) {
  const std::optional<undo_contents> c = read_undo(bytes_);
  try {
    if (!c || !put_old_bytes_back(*c, table, what_)) return false;
  } catch (const dbf_error&) {
    return false;
  }
  if (!remove_journal_file(path_)) return false;
  static_cast<void>(held_.close());
  return true;
}

bool settle_dbf_undo_journal(const QString& table_path) {
  const QString path = dbf_undo_journal_path(table_path);
  if (!journal_exists(path)) return false;
  // A journal another writer holds is in use: its change is being written.
  const file_handle journal(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC));
  if (!journal.is_open() || try_whole_file_lock(journal.fd()) != byte_lock_result::locked) return false;
  const QString what = QFileInfo(table_path).fileName();
  try {
    const std::optional<undo_contents> c = read_undo(dbf_io::read_all(journal, what));
    file_handle table;
    try {
      table = dbf_io::open_existing(table_path, true, what);
    } catch (const dbf_error& e) {
      if (e.kind() != dbf_error_kind::not_found) throw;
      remove_journal_file(path);  // the table is gone: nothing to take back
      return false;
    }
    const dbf_write_lock lock = dbf_write_lock::acquire(table, what);
    if (c && put_old_bytes_back(*c, table, what)) return remove_journal_file(path);
    if (c && c->checked) {
      // A whole journal, but not of this table as it now is (another
      // program rebuilt or replaced it since): it has nothing to take back.
      remove_journal_file(path);
      return false;
    }
  } catch (const dbf_error&) {
    return false;
  }
  // No journal a writer made (its check fails, it is cut short, it holds
  // numbers no writer wrote), or one without a check that the table does
  // not bear out: it changes nothing, and is set aside and told, held
  // while that is done.
  if (unusable_handler()) unusable_handler()(path);
  return false;
}

void set_unusable_undo_journal_handler(unusable_undo_journal_handler handler) {
  unusable_handler() = std::move(handler);
}

}  // namespace km::platform
