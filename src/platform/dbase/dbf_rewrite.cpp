#include "platform/dbase/dbf_rewrite.h"

#include <QFileInfo>

#include "platform/cp1252.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_field_codec.h"
#include "platform/dbase/dbf_file_io.h"
#include "platform/dbase/dbf_lock.h"
#include "platform/dbase/dbf_table.h"
#include "platform/dbase/dbf_undo_journal.h"
#include "platform/dbase/dbt_memo.h"
#include "platform/dbase/little_endian.h"

namespace km::platform {

namespace {

// The header bytes of a table with a new record count and today's date.
QByteArray header_with(const dbf_table& table, std::uint32_t count) {
  QByteArray head = table.header_bytes();
  int y = table.header().year, m = table.header().month, d = table.header().day;
  stamp_update_date(y, m, d);
  head.replace(1, 7, dbf_date_and_count(y, m, d, count));
  return head;
}

// Holds the write lock on an existing table while it is replaced, so a
// table another writer of this program is writing is never replaced under
// it. The lock is taken through a descriptor of the table that is closed
// again at once: the lock stays with the descriptor this process keeps it
// on (dbf_write_lock::descriptor), which is then the only open file of the
// table in this process once the caller has closed the tables it read, as
// the replacement's test that no other program has it open requires.
// A table the caller holds open for writing is closed here once the lock
// is held, so that no other writer of this program comes in between.
struct replace_guard {
  dbf_write_lock lock;
  explicit replace_guard(const QString& path, dbf_table* held = nullptr) {
    if (!QFileInfo::exists(path)) return;
    const QString name = QFileInfo(path).fileName();
    const dbf_io::file_handle file = dbf_io::open_existing(path, true, name);
    lock = dbf_write_lock::acquire(file, name);
    if (held) held->close();
  }
};

// Puts a table written whole (its memo file first, when it has one) in the
// place of the table whose lock the guard holds (none held: there is no
// old table). Another program that has the old table open writes its
// edits into the file it has open, where it read them: a replaced file
// would take them away unseen, and a table written anew in place would
// take them onto whichever record the rewrite put there. A table in
// another program's hands is therefore never written whole: the write is
// refused as in use, the table as it was, where another program holds a
// lock on the table's bytes (a record it edits; a file server holds its
// clients' locks so) or has the table open at all, locked or not (a file
// server holds its clients' files open so). The second is known where the
// system tells it: on this computer's disk the system grants a write lease
// only on a file no other program has open; through a share, the server
// refuses the rename of a file another computer has open (dbf_file_held_open).
// Where neither tells (the lease refused for want of ownership, a share
// whose server lets the rename through), a program that holds the table
// open without a lock keeps writing into the replaced file.
// A change written in place that a killed writer left under its undo
// journal is taken back first: the journal would not fit the new table.
void write_table_whole(const replace_guard& guard, const QString& table_path,
                       const std::vector<std::pair<QString, QByteArray>>& files) {
  const QString name = QFileInfo(table_path).fileName();
  const int own = guard.lock.descriptor();
  if (own >= 0 && dbf_bytes_locked_by_another(own))
    throw dbf_error(dbf_error_kind::in_use,
                    QStringLiteral("Table '%1' is in use: another program holds a lock on it").arg(name));
  static_cast<void>(settle_dbf_undo_journal(table_path));
  if (dbf_undo_journal_left(table_path))
    throw dbf_error(dbf_error_kind::in_use,
                    QStringLiteral("Table '%1' is in use: another change of it is unfinished").arg(name));
  dbf_io::replace_table_files(files, own);
}

}  // namespace

dbf_cell dbf_cell::stored(const dbf_table& table, std::uint32_t record, int field) {
  const dbf_field& f = table.fields()[std::size_t(field)];
  if (f.type == 'M') return dbf_cell(table.value(record, field));
  dbf_cell c;
  c.source_ = f;
  c.stored_ = QByteArray(table.record_data(record) + f.offset, f.width);
  return c;
}

Value dbf_cell::value() const { return source_ ? decode_dbf_field(*source_, stored_.constData()) : value_; }

QByteArray dbf_cell::bytes_for(const dbf_field& target) const {
  if (source_ && source_->type == target.type && source_->width == target.width &&
      source_->decimals == target.decimals)
    return stored_;
  return encode_dbf_field(target, value());
}

void create_dbf_table(const QString& native_path, const std::vector<dbf_field>& fields) {
  const QString name = QFileInfo(native_path).fileName();
  dbf_header h = make_dbf_header(fields);
  stamp_update_date(h.year, h.month, h.day);
  QByteArray bytes = build_dbf_header(h);
  try {
    parse_dbf_header(bytes.constData(), bytes.size(), name);  // the same checks as on reading
  } catch (const dbf_error& e) {
    throw dbf_error(dbf_error_kind::other,
                    QStringLiteral("Cannot create table '%1': %2").arg(name, e.text()));
  }
  bytes.append(k_end_marker);
  replace_guard guard(native_path);
  std::vector<std::pair<QString, QByteArray>> files;
  if (h.has_memo_fields())
    files.emplace_back(dbf_io::sibling_path(native_path, QStringLiteral("dbt")), dbt_memo::empty_file(false));
  files.emplace_back(native_path, bytes);
  write_table_whole(guard, native_path, files);
}

void rebuild_dbf_table(const QString& table_path, const QString& template_path,
                       const std::vector<std::vector<dbf_cell>>& rows, const QString& template_memo_path,
                       dbf_table* held) {
  replace_guard guard(table_path, held);
  dbf_table tpl(template_path, dbf_table::access::read_only, template_memo_path);
  const dbf_header& h = tpl.header();
  const bool memo = h.has_memo_fields();
  const bool dbase4 = h.version == 0x8B;

  QByteArray memo_file;
  if (memo) {
    const QString tpl_memo = tpl.memo_path();
    memo_file = dbf_io::read_all(dbf_io::open_existing(tpl_memo, false, QFileInfo(tpl_memo).fileName()),
                                 QFileInfo(tpl_memo).fileName());
  }

  QByteArray records;
  std::uint32_t count = 0;
  records.reserve(qint64(tpl.record_count() + rows.size()) * h.record_length + 1);
  for (std::uint32_t r = 0; r < tpl.record_count(); ++r) {
    if (tpl.is_deleted(r)) continue;
    records.append(tpl.record_data(r), h.record_length);
    ++count;
  }
  QByteArray record;
  for (const auto& row : rows) {
    record = tpl.blank_record();
    for (std::size_t k = 0; k < row.size() && k < h.fields.size(); ++k) {
      const dbf_field& f = h.fields[k];
      QByteArray bytes;
      if (f.type == 'M') {
        const Value v = row[k].value();
        const QString text = v.is_null() || v.is_empty() ? QString()
                             : v.is_text()               ? v.as_text()
                                                         : v.to_text();
        bytes = text.isEmpty() ? QByteArray(f.width, ' ')
                               : memo_pointer_bytes(
                                     dbt_memo::append_to(memo_file, encode_cp1252(text), dbase4), f.width);
      } else {
        bytes = row[k].bytes_for(f);
      }
      std::copy(bytes.begin(), bytes.end(), record.data() + f.offset);
    }
    records.append(record);
    ++count;
  }
  records.append(k_end_marker);

  std::vector<std::pair<QString, QByteArray>> files;
  if (memo) files.emplace_back(dbf_io::sibling_path(table_path, QStringLiteral("dbt")), memo_file);
  files.emplace_back(table_path, header_with(tpl, count) + records);
  tpl.close();  // the template may be the table itself, whose replacement wants it closed
  write_table_whole(guard, table_path, files);
}

namespace {

[[noreturn]] void record_length_differs() {
  throw dbf_error(dbf_error_kind::other, QStringLiteral("record length differs"));
}

// The template's live records and then those append_records(bytes, length)
// appends to bytes (it returns how many), written as the table.
template <typename AppendRecords>
void rebuild_from_records(const QString& table_path, const QString& template_path, dbf_table* held,
                          AppendRecords append_records) {
  replace_guard guard(table_path, held);
  dbf_table tpl(template_path, dbf_table::access::read_only);
  const int length = tpl.header().record_length;
  // The header's place first, filled in once the records are counted, so
  // the records are not copied again behind it.
  QByteArray bytes(tpl.header_bytes().size(), '\0');
  std::uint32_t count = 0;
  for (std::uint32_t r = 0; r < tpl.record_count(); ++r) {
    if (tpl.is_deleted(r)) continue;
    bytes.append(tpl.record_data(r), length);
    ++count;
  }
  count += append_records(bytes, length);
  bytes.append(k_end_marker);
  std::vector<std::pair<QString, QByteArray>> files;
  if (tpl.header().has_memo_fields()) {
    const QString tpl_memo = tpl.memo_path();
    files.emplace_back(
        dbf_io::sibling_path(table_path, QStringLiteral("dbt")),
        dbf_io::read_all(dbf_io::open_existing(tpl_memo, false, QFileInfo(tpl_memo).fileName()),
                         QFileInfo(tpl_memo).fileName()));
  }
  const QByteArray head = header_with(tpl, count);
  bytes.replace(0, head.size(), head);
  files.emplace_back(table_path, std::move(bytes));
  tpl.close();  // the template may be the table itself, whose replacement wants it closed
  write_table_whole(guard, table_path, files);
}

}  // namespace

void rebuild_dbf_table_from_records(const QString& table_path, const QString& template_path,
                                    const std::vector<QByteArray>& records, dbf_table* held) {
  rebuild_from_records(table_path, template_path, held, [&](QByteArray& bytes, int length) {
    bytes.reserve(bytes.size() + qint64(records.size()) * length + 1);
    for (const QByteArray& record : records) {
      if (record.size() != length) record_length_differs();
      bytes.append(record);
    }
    return std::uint32_t(records.size());
  });
}

void rebuild_dbf_table_from_records(const QString& table_path, const QString& template_path,
                                    const QByteArray& records, dbf_table* held) {
  rebuild_from_records(table_path, template_path, held, [&](QByteArray& bytes, int length) {
    if (records.size() % length != 0) record_length_differs();
    bytes.reserve(bytes.size() + records.size() + 1);
    bytes.append(records);
    return std::uint32_t(records.size() / length);
  });
}

namespace {

// The table written anew with its own layout (write_table_whole); the
// table, read, is closed first.
void replace_table_bytes(dbf_table& table, const QByteArray& bytes) {
  const QString path = table.path();
  const replace_guard guard(path, &table);
  write_table_whole(guard, path, {{path, bytes}});
}

}  // namespace

void rewrite_dbf_records(const QString& native_path, const dbf_record_change& change) {
  dbf_table table(native_path, dbf_table::access::read_write);
  const int length = table.header().record_length;
  QByteArray records;
  QByteArray record;
  std::uint32_t count = 0;
  for (std::uint32_t r = 0; r < table.record_count(); ++r) {
    if (table.is_deleted(r)) continue;
    record = table.record_bytes(r);
    if (change) change(table, record);
    if (record.size() != length)
      throw dbf_error(dbf_error_kind::other, QStringLiteral("record length changed"));
    records.append(record);
    ++count;
  }
  records.append(k_end_marker);
  replace_table_bytes(table, header_with(table, count) + records);
}

void pack_dbf_table(const QString& native_path) { rewrite_dbf_records(native_path, {}); }

void reorder_dbf_records(const QString& native_path, const std::vector<std::uint32_t>& live_order,
                         const dbf_reorder_progress& progress) {
  dbf_table table(native_path, dbf_table::access::read_write);
  reorder_dbf_records(table, live_order, progress);
}

void reorder_dbf_records(dbf_table& table, const std::vector<std::uint32_t>& live_order,
                         const dbf_reorder_progress& progress) {
  const std::uint32_t count = table.record_count();
  const qint64 length = table.header().record_length;
  // Every record once, read in file order (the table reads through a
  // window, so reading in the new order would read the file many times).
  QByteArray source;
  source.reserve(qint64(count) * length);
  std::vector<bool> live(count);
  std::uint32_t live_count = 0;
  for (std::uint32_t r = 0; r < count; ++r) {
    const char* data = table.record_data(r);
    source.append(data, length);
    live[r] = data[0] != '*';
    live_count += live[r] ? 1 : 0;
  }

  const auto refuse = [&](const QString& why) {
    throw dbf_error(dbf_error_kind::other,
                    QStringLiteral("Cannot reorder table '%1': %2").arg(table.name(), why));
  };
  if (live_order.size() != live_count)
    refuse(QStringLiteral("%1 records named for %2 live records").arg(live_order.size()).arg(live_count));
  std::vector<bool> named(count);
  for (const std::uint32_t r : live_order) {
    if (r >= count || !live[r]) refuse(QStringLiteral("record %1 is not a live record").arg(qint64(r) + 1));
    if (named[r]) refuse(QStringLiteral("record %1 is named twice").arg(qint64(r) + 1));
    named[r] = true;
  }

  QByteArray records;
  records.reserve(qint64(count) * length + 1);
  std::uint32_t placed = 0;
  for (std::uint32_t slot = 0; slot < count; ++slot) {
    const std::uint32_t from = live[slot] ? live_order[placed] : slot;
    records.append(source.constData() + qint64(from) * length, length);
    if (!live[slot]) continue;
    ++placed;
    if (progress) progress(placed, live_count);
  }
  records.append(k_end_marker);
  replace_table_bytes(table, header_with(table, count) + records);
}

}  // namespace km::platform
