#pragma once
// A dBase III table opened from a native path: the header is read and
// checked when the table opens (so that a damaged table fails at once), the
// records are read from the file through a window of about 64 KB as they
// are asked for (the memory a table takes does not grow with it), a field
// is decoded only when its value is asked for, and every change is written
// straight to the file.
//
// Writing keeps what other programs rely on: an edit writes only the bytes
// of the fields that changed (memo pointers and fields of unknown types stay
// as they are); an append writes the record and the end marker 0x1A, then
// the record count and the date of the last update (from the program clock);
// a deletion sets the deletion byte '*'. While a table is open for writing
// this process holds the table's lock, and while a record is written that
// record's lock; a record whose bytes another program holds locked is not
// written ("in use"). The locks lie beyond the end of the table, never on
// its data (dbf_lock.h).

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dbase/dbf_field_codec.h"
#include "platform/dbase/dbf_file_io.h"
#include "platform/dbase/dbf_header.h"
#include "platform/dbase/dbf_lock.h"
#include "platform/dbase/dbt_memo.h"
#include "platform/value.h"

namespace km::platform {

// Takes the table lock on the open file (see dbf_write_lock::acquire), and
// when the path came to name another file meanwhile (a writer renamed a new
// table over it) opens the file the path names and takes its lock instead:
// what is then read or written is the table in the folder. Throws dbf_error
// in_use when another process holds the lock, or keeps replacing the file.
void lock_named_file(const QString& path, const QString& name, dbf_io::file_handle& file,
                     dbf_write_lock& lock);

// The table's write lock held on the file the path names, without reading
// the file: for a step that replaces a table the engine cannot open (a
// damaged one), so that no other writer of this program changes or
// replaces it in between. Throws dbf_error as lock_named_file does, and
// not_found, read_only or disk_error when the file cannot be opened for
// writing. The hold keeps no open file of the table of its own (the lock
// stays with the descriptor this process keeps it on), so that it never
// counts as another program's open file when the table is replaced.
class dbf_table_hold {
 public:
  explicit dbf_table_hold(const QString& native_path);

 private:
  dbf_write_lock lock_;
};

class dbf_table {
 public:
  enum class access { read_only, read_write };

  // Opens and checks the table and its memo file (memo_path, or when that
  // is empty the file of the same base name with extension .dbt, matched
  // case-insensitively). What unfinished replacements left beside the
  // table is settled first (dbf_io::remove_stale_temporaries), and a change
  // written in place that never finished is taken back
  // (settle_dbf_undo_journal). Throws dbf_error: not_found, unreadable,
  // bad_format (damaged table, missing memo file, a memo pointer past the
  // memo file), in_use, read_only, disk_error.
  dbf_table(const QString& native_path, access mode, const QString& memo_path = {});
  ~dbf_table();

  // Flushes what was written to the table to the disk, so that a window
  // says its marks are saved only once they are there. Throws dbf_error
  // (disk_error, disk_full) when the system reports they did not all reach
  // it: a network share's server refuses a write (quota, full disk, an
  // input or output error) only then. Nothing for a read-only table.
  void flush() const;
  // True when bytes were written to the table's file in place since its
  // last sync (an edit, a deletion, an append whose run is not synced): a
  // power cut could still take them, until flush brings them to the disk.
  // A replacement of the whole table leaves nothing unsynced.
  bool has_unsynced_writes() const { return unsynced_; }
  // Closes the table, its lock given back. Throws dbf_error disk_error
  // when the system reports a failure of the close (a write a network file
  // system could not complete); the table is closed all the same, and no
  // longer used.
  void close();
  dbf_table(const dbf_table&) = delete;
  dbf_table& operator=(const dbf_table&) = delete;

  const QString& path() const { return path_; }
  // The memo file ("" when the table has no memo fields).
  QString memo_path() const { return memo_ ? memo_->path() : QString(); }
  // The file name, as the reasons of errors give it.
  const QString& name() const { return name_; }
  bool writable() const { return writable_; }

  const dbf_header& header() const { return header_; }
  // The header bytes as in the file (header_length of them).
  const QByteArray& header_bytes() const { return header_bytes_; }
  const std::vector<dbf_field>& fields() const { return header_.fields; }
  int field_count() const { return int(header_.fields.size()); }
  // The field of that name, matched without regard to ASCII case; -1 when none.
  int field_index(const QString& name) const;

  // Records in the file, deleted ones included.
  std::uint32_t record_count() const { return header_.record_count; }
  bool is_deleted(std::uint32_t record) const { return record_data(record)[0] == '*'; }
  // The bytes of a record (record_length of them), valid until another
  // record is asked for. Throws dbf_error when the file cannot be read.
  const char* record_data(std::uint32_t record) const {
    if (record - window_first_ < window_count_)
      return window_.constData() + qint64(record - window_first_) * header_.record_length;
    return load_window(record);
  }
  // The numbers of the deleted records, ascending (the table is read
  // through once).
  std::vector<std::uint32_t> deleted_records() const;
  QByteArray record_bytes(std::uint32_t record) const {
    return QByteArray(record_data(record), header_.record_length);
  }

  // The value of a field of a record (see dbf_field_codec.h; a memo field
  // gives its text, Null when it has none). A damaged value throws
  // dbf_error bad_format naming the table and the record.
  Value value(std::uint32_t record, int field) const;
  // The same for record bytes held elsewhere (an edit buffer).
  Value decode(const char* record, int field) const {
    const dbf_field& f = header_.fields[std::size_t(field)];
    return f.type == 'M' ? memo_value(f, record + f.offset) : decode_dbf_field(f, record + f.offset);
  }

  // A record of blanks, not deleted.
  QByteArray blank_record() const { return QByteArray(header_.record_length, ' '); }

  // Writes into record `record` the bytes of each field where `bytes`
  // differs from `original` (both whole records). Throws read_only,
  // in_use (another program holds the record locked: nothing is written)
  // or disk_error.
  void write_changes(std::uint32_t record, const QByteArray& original, const QByteArray& bytes);
  // Appends a record (whole record bytes) and returns its number. Records
  // another writer of this process appended meanwhile are taken in first.
  // Memos stored for it (store_memo) reach the disk before the record that
  // points into them is written; on a table with a memo file the record
  // and the header are synced before append returns (at the end of a held
  // run, see hold_append_range).
  [[nodiscard]] std::uint32_t append(const QByteArray& bytes);
  void set_deleted(std::uint32_t record, bool deleted);
  // Writes many records at once, all or nothing: the records named in
  // `changed` get their new bytes and the `appended` records follow the
  // last (whole record bytes each). The table is written anew beside
  // itself, synced and renamed over the old file (dbf_io::replace_files),
  // so a crash or a failed write leaves either the old table or the new
  // one, never a part. The header keeps its bytes but for the record count
  // and, when records are appended, the date of the last update (from the
  // program clock); the memo file is not touched, as the records keep
  // their memo pointers. The table then goes on with the new file, its lock
  // held. Records another writer of this process appended meanwhile are
  // taken in first. Returns the number of the first appended record.
  // Where the table cannot be replaced because another program has it open
  // (on this computer's disk the system refuses the write lease, even to a
  // program that holds no lock; through a network share the server refuses
  // the rename), or another program holds a lock on its bytes (on the file
  // server's own disk, the server holds its clients' record locks so), the
  // records are written in place one by one instead, as write_changes and append write them, under an undo
  // journal (dbf_undo_journal.h): a failure part way puts the old bytes
  // back, and a kill is taken back at the next opening.
  // Throws read_only, in_use (another program holds a changed record or
  // the end of the table locked: nothing is written), other (a record of
  // another length, or past the last, before anything is written), or
  // disk_error (the table as it was).
  std::uint32_t replace_records(const std::vector<std::pair<std::uint32_t, QByteArray>>& changed,
                                const std::vector<QByteArray>& appended);
  // Writes a memo text to the memo file and returns the field bytes that
  // point at it (blanks for an empty text).
  [[nodiscard]] QByteArray store_memo(int field, const QString& text);

  // Holds the locks of the next `count` records to be appended, so that a
  // run of appends (an export of a class) costs a few calls in all, not
  // seven each: the record count is not read again (no writer of this
  // program can append within the held records), the appended records are
  // gathered in memory (the table reads them from there) and written
  // together, their bytes checked once and written in one write, by the
  // append that fills the run (or every megabyte or so), and the header's
  // count and date are written once, by the append that fills the run, or
  // by release_append_range, write_header_of_appends, replace_records or
  // an edit or deletion, whichever comes first (each writes the gathered
  // records first). Until then the file holds at most records after the
  // count its header gives, where readers ignore them: a kill part way
  // leaves the table as it was. When another program has locked bytes of
  // gathered records since the run began, or their write fails, none of
  // them is written: the append that wrote them throws (in_use,
  // disk_error) and the table goes back to the records before them.
  // flush() syncs what is written, not the gathered records. An append
  // past the run locks as usual. Throws in_use as append would for the
  // first of them. Held until release_append_range, a replacement of the
  // whole table, or the table's end.
  void hold_append_range(std::uint32_t count);
  // Writes the gathered records and the header of the run and lets its
  // locks go. What cannot be written here is passed over (the records are
  // then not counted, and the table goes back to the records counted on
  // the disk): a caller that must know appends the whole run, or calls
  // write_header_of_appends first.
  void release_append_range();
  // Writes the gathered records of a held run and the header's count and
  // date for the records appended so far (and syncs a table with a memo
  // file). Throws in_use or disk_error as an append that fills the run.
  void write_header_of_appends();

 private:
  void require_writable() const;
  // The records of replace_records written in place; returns the number of
  // the first appended record.
  std::uint32_t write_in_place(const std::vector<std::pair<std::uint32_t, QByteArray>>& changed,
                               const std::vector<QByteArray>& appended);
  void check_memo_pointers() const;
  // The text of a memo field whose pointer bytes are at p.
  Value memo_value(const dbf_field& f, const char* p) const;
  void take_in_new_records();
  // The memos stored since the last sync of the memo file reach the disk.
  void sync_memos_stored();
  // Every write to the table's file and every sync of it, so that the
  // table knows whether it holds bytes not yet on the disk.
  void write_bytes(qint64 offset, const char* bytes, qint64 n);
  void sync_written() const;
  // The write of appended records from `first` (whole records), and the
  // end marker after them, in one write.
  void write_appended_records(std::uint32_t first, QByteArray records);
  // An append within a held run: gathered, and written with the others
  // when the run is filled or enough are gathered.
  std::uint32_t gather_append(const QByteArray& bytes);
  void write_gathered_appends();
  // Writes the header after an append of `record` that ends a run; on a
  // failure that record is not counted.
  void write_header_of_run_end(std::uint32_t record);
  std::uint32_t gathered_count() const { return std::uint32_t(gathered_.size() / header_.record_length); }
  const char* load_window(std::uint32_t record) const;
  // Keeps the window in step with bytes written to a record.
  void patch_window(std::uint32_t record, int offset, const char* bytes, int n);

  QString path_;
  QString name_;
  bool writable_ = false;
  dbf_io::file_handle file_;
  dbf_write_lock lock_;
  dbf_header header_;
  QByteArray header_bytes_;
  // Records window_first_ .. window_first_ + window_count_ - 1, as read.
  mutable QByteArray window_;
  mutable std::uint32_t window_first_ = 0;
  mutable std::uint32_t window_count_ = 0;
  std::uint32_t window_capacity_ = 1;
  std::unique_ptr<dbt_memo> memo_;
  QHash<QByteArray, int> names_;  // upper-cased ASCII name -> field
  // The appends held by hold_append_range: records append_first_ to
  // append_end_ - 1. Declared after file_, so it goes first.
  std::unique_ptr<dbf_record_lock> append_range_;
  std::uint32_t append_first_ = 0;
  std::uint32_t append_end_ = 0;
  // The records of a held run appended but not yet written: the last ones
  // header_.record_count counts.
  QByteArray gathered_;
  // The header on the disk counts fewer records than header_: the run's
  // header is not written yet.
  bool header_behind_ = false;
  bool memo_unsynced_ = false;     // store_memo wrote since the memo file's last sync
  mutable bool unsynced_ = false;  // the table's file was written since its last sync
};

}  // namespace km::platform
