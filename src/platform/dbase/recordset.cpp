/*
 * A cursor over live_, which maps positions to record numbers in the file while skipping hidden
 * records; pos_ is that position and on_deleted_ marks a current record that was just deleted.
 * Edit and AddNew fill buffer_ with record bytes, while memo texts wait in pending_memos_ until
 * Update appends them to the memo file and puts their pointers in buffer_. Every move goes through
 * leave_edit, so an open edit is dropped without being written. write_records encodes every change
 * in memory first and then hands the table one replacement.
 */
#include "platform/dbase/recordset.h"

#include <algorithm>
#include <numeric>

#include "platform/cp1252.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_field_codec.h"

namespace km::platform {

namespace {

[[noreturn]] void no_current_record() {
  throw dbf_error(dbf_error_kind::other, QStringLiteral("No current record."), dbf_errno::no_current_record);
}

[[noreturn]] void not_editing() {
  throw dbf_error(dbf_error_kind::other, QStringLiteral("Update or CancelUpdate without AddNew or Edit."),
                  dbf_errno::not_editing);
}

}  // namespace

recordset::recordset(std::unique_ptr<dbf_table> table)
    : table_(std::move(table)), live_(table_->record_count(), table_->deleted_records()) {
  // An empty set starts at -1, which is both BOF and EOF because live_ is empty.
  pos_ = live_.empty() ? -1 : 0;
}

recordset::~recordset() = default;

// After a deletion pos_ already names the following record, so -1 is reported rather than that
// record's position.
qint64 recordset::absolute_position() const { return on_deleted_ || bof() || eof() ? -1 : pos_; }

void recordset::set_absolute_position(qint64 position) {
  // The range check comes before leave_edit, so a position that is refused leaves any open edit in
  // place.
  if (position < 0 || position >= record_count()) no_current_record();
  leave_edit();
  pos_ = position;
}

std::uint32_t recordset::record_number() const {
  require_current();
  return live_.at(pos_);
}

std::uint32_t recordset::record_number_at(qint64 position) const {
  if (position < 0 || position >= record_count()) no_current_record();
  return live_.at(position);
}

// replaced_ is kept, so the counts can still be read after Update or a move; only Edit, AddNew and
// write_records clear them.
void recordset::leave_edit() {
  mode_ = edit_mode::none;
  pending_memos_.clear();
  on_deleted_ = false;
}

void recordset::move_first() {
  if (live_.empty()) no_current_record();
  leave_edit();
  pos_ = 0;
}

void recordset::move_last() {
  if (live_.empty()) no_current_record();
  leave_edit();
  pos_ = record_count() - 1;
}

void recordset::move_next() {
  // After a deletion pos_ already names the record that followed (or EOF).
  if (on_deleted_) {
    leave_edit();
    return;
  }
  if (eof()) no_current_record();
  leave_edit();
  ++pos_;
}

void recordset::move_previous() {
  if (bof()) no_current_record();
  leave_edit();
  --pos_;
}

// After a deletion pos_ is the follower. With pos_ = 3, rows = 1 gives 4 - 1 = 3, the follower
// itself, and rows = -1 gives 2, the record before the deleted one. Results outside the set are
// clamped to -1 (BOF) or record_count() (EOF).
void recordset::move(qint64 rows) {
  qint64 to = pos_ + rows;
  if (on_deleted_) {
    if (rows > 0) --to;  // pos_ is already one on
  } else if (bof() || eof()) {
    no_current_record();
  }
  leave_edit();
  pos_ = to < 0 ? -1 : to >= record_count() ? record_count() : to;
}

void recordset::no_such_field(int index) const {
  throw dbf_error(dbf_error_kind::other,
                  QStringLiteral("Item not found in this collection: field %1 of table '%2'")
                      .arg(index)
                      .arg(table_->name()),
                  dbf_errno::field_not_found);
}

int recordset::index_of(const QString& name) const {
  const int i = table_->field_index(name);
  if (i < 0)
    throw dbf_error(dbf_error_kind::other,
                    QStringLiteral("Item not found in this collection: field '%1' of table '%2'")
                        .arg(name, table_->name()),
                    dbf_errno::field_not_found);
  return i;
}

void recordset::require_current() const {
  if (on_deleted_)
    throw dbf_error(dbf_error_kind::other, QStringLiteral("Record is deleted."), dbf_errno::record_deleted);
  if (bof() || eof()) no_current_record();
}

void recordset::require_updatable() const {
  if (!updatable())
    throw dbf_error(dbf_error_kind::read_only,
                    QStringLiteral("Cannot update: table '%1' is open read-only").arg(table_->name()));
}

// field() checks the index first, so a bad index throws 3265 even while editing. A pending memo
// whose text is empty reads back as Null.
Value recordset::value(int index) const {
  field(index);
  if (mode_ != edit_mode::none) {
    if (const auto it = pending_memos_.find(index); it != pending_memos_.end())
      return it->second.isEmpty() ? Value::null() : Value(it->second);
    return table_->decode(buffer_.constData(), index);
  }
  require_current();
  return table_->value(live_.at(pos_), index);
}

Value recordset::value(const QString& name) const { return value(index_of(name)); }

Value recordset::value_at(qint64 position, int index) const {
  field(index);
  if (position < 0 || position >= record_count()) no_current_record();
  return table_->value(live_.at(position), index);
}

const char* recordset::record_data_at(qint64 position) const {
  if (position < 0 || position >= record_count()) no_current_record();
  return table_->record_data(live_.at(position));
}

void recordset::set_value(int index, const Value& v) {
  const dbf_field& f = field(index);
  if (mode_ == edit_mode::none) not_editing();
  // Memo text is only held here. It reaches the memo file in store_pending_memos during Update, so
  // a cancelled edit writes nothing to it.
  if (f.type == 'M') {
    QString text;
    if (!v.is_null() && !v.is_empty()) {
      try {
        text = v.is_text() ? v.as_text() : v.to_text();
      } catch (const value_error&) {
        throw dbf_error(dbf_error_kind::other,
                        QStringLiteral("Data type conversion error: field '%1'").arg(f.name),
                        dbf_errno::conversion);
      }
    }
    replaced_[index] = encode_cp1252_counted(text).replaced;
    pending_memos_[index] = text;
    return;
  }
  // encode_dbf_field runs before the copy, so a value that throws leaves buffer_ unchanged.
  int replaced = 0;
  const QByteArray bytes = encode_dbf_field(f, v, &replaced);
  std::copy(bytes.begin(), bytes.end(), buffer_.data() + f.offset);
  replaced_[index] = replaced;
}

// replaced_ is keyed by field, so a field set twice counts only its last text.
int recordset::replaced_characters() const {
  return std::accumulate(replaced_.begin(), replaced_.end(), 0,
                         [](int sum, const auto& field) { return sum + field.second; });
}

void recordset::set_value(const QString& name, const Value& v) { set_value(index_of(name), v); }

void recordset::edit() {
  require_updatable();
  require_current();
  pending_memos_.clear();
  replaced_.clear();
  // original_ is kept so that write_changes can compare it with buffer_ and write only what
  // differs.
  original_ = table_->record_bytes(live_.at(pos_));
  buffer_ = original_;
  mode_ = edit_mode::editing;
}

void recordset::add_new() {
  require_updatable();
  pending_memos_.clear();
  replaced_.clear();
  buffer_ = table_->blank_record();
  original_.clear();
  mode_ = edit_mode::adding;
}

// Each memo is stored first and its pointer bytes then overwrite the field's span of buffer_. The
// map is cleared only after every store succeeds, so a failure leaves the edit and its pending
// memos open.
void recordset::store_pending_memos() {
  for (const auto& [index, text] : pending_memos_) {
    const dbf_field& f = table_->fields()[std::size_t(index)];
    const QByteArray pointer = table_->store_memo(index, text);
    std::copy(pointer.begin(), pointer.end(), buffer_.data() + f.offset);
  }
  pending_memos_.clear();
}

// Memos are stored before the record is written so that buffer_ already holds their pointers.
void recordset::update() {
  if (mode_ == edit_mode::none) not_editing();
  store_pending_memos();
  if (mode_ == edit_mode::editing) {
    table_->write_changes(live_.at(pos_), original_, buffer_);
  } else {
    // live_.add keeps hidden any records that another writer appended in between, so the new
    // record becomes the last position. On failure, mode_ stays adding and the records the table
    // took back are forgotten before the error is rethrown.
    try {
      live_.add(table_->append(buffer_));
    } catch (const dbf_error&) {
      forget_records_taken_back();
      throw;
    }
    pos_ = record_count() - 1;
    on_deleted_ = false;
  }
  mode_ = edit_mode::none;
}

// buffer_ is not restored here; the next edit or add_new copies it afresh.
void recordset::cancel_update() {
  if (mode_ == edit_mode::none) not_editing();
  mode_ = edit_mode::none;
  pending_memos_.clear();
}

void recordset::delete_current() {
  require_updatable();
  require_current();
  mode_ = edit_mode::none;
  pending_memos_.clear();
  table_->set_deleted(live_.at(pos_), true);
  // Hiding the record moves the follower into position pos_, which is why move_next and move treat
  // on_deleted_ specially.
  live_.remove(pos_);
  on_deleted_ = true;
}

void recordset::hold_append_range(std::uint32_t count) {
  require_updatable();
  table_->hold_append_range(count);
}

void recordset::release_append_range() {
  table_->release_append_range();
  forget_records_taken_back();
}

// For example, if live_ showed 12 records with pos_ = 11 and the table took back two, the size
// drops to 10 and pos_ becomes 10, which is EOF.
void recordset::forget_records_taken_back() {
  live_.forget_from(table_->record_count());
  pos_ = std::min(pos_, record_count());
}

void recordset::write_records(const std::vector<record_change>& changes) {
  if (changes.empty()) return;
  require_updatable();
  leave_edit();
  replaced_.clear();
  std::vector<std::pair<std::uint32_t, QByteArray>> changed;
  // changed keeps records in the order they were first met; changed_at maps a record number to its
  // slot in changed.
  std::map<std::uint32_t, std::size_t> changed_at;  // a record met again builds on its first change
  std::vector<QByteArray> appended;
  for (const record_change& change : changes) {
    const bool adding = change.position < 0;
    // An out-of-range position throws while nothing has been written yet, and so does a memo field
    // below, because replace_records runs only after the loop.
    if (!adding && change.position >= record_count()) no_current_record();
    const std::uint32_t record = adding ? 0 : live_.at(change.position);
    const auto earlier = adding ? changed_at.end() : changed_at.find(record);
    // A record given twice builds on the bytes of its earlier entry. For example, {pos 2: field 0
    // = a} followed by {pos 2: field 1 = b} writes one record that carries both values.
    const QByteArray original = adding                        ? QByteArray()
                                : earlier != changed_at.end() ? changed[earlier->second].second
                                                              : table_->record_bytes(record);
    QByteArray bytes = adding ? table_->blank_record() : original;
    replaced_.clear();  // the counts of the last record, as after its Update
    for (const auto& [index, value] : change.values) {
      const dbf_field& f = field(index);
      if (f.type == 'M')
        throw dbf_error(dbf_error_kind::other,
                        QStringLiteral("Memo field '%1' cannot be written with other records").arg(f.name));
      int replaced = 0;
      const QByteArray encoded = encode_dbf_field(f, value, &replaced);
      std::copy(encoded.begin(), encoded.end(), bytes.data() + f.offset);
      replaced_[index] = replaced;
    }
    if (adding) {
      appended.push_back(bytes);
    } else if (earlier != changed_at.end()) {
      changed[earlier->second].second = bytes;
    } else if (bytes != original) {
      changed_at.emplace(record, changed.size());
      changed.emplace_back(record, bytes);
    }
  }
  if (!changed.empty() || !appended.empty()) {
    const std::uint32_t first_new = table_->replace_records(changed, appended);
    // The table returns the number of the first appended record, and the appends follow it in
    // order.
    for (std::uint32_t r = 0; r < appended.size(); ++r) live_.add(first_new + r);
  }
  const qint64 last = changes.back().position;
  // Positions do not shift here because nothing is deleted, so the last entry's position still
  // names its record; an append instead means the last live record.
  pos_ = last >= 0 ? last : record_count() - 1;
}

}  // namespace km::platform
