#pragma once
// The undo journal of a table written in place. Where a table cannot be
// replaced whole (another computer holds it open, or another program holds
// a lock on its bytes), its records are written in place one by one; before
// the first is written, the old and the new bytes of every record about to
// be overwritten, the header and the bytes after the last record are kept
// in a journal beside the table ("<table file>.undo", written whole,
// flushed and renamed into place), which the writer holds locked while it
// writes. Once the table's new bytes are flushed the journal goes. A write
// that fails part way puts the old bytes back at once; one that was killed
// is taken back when the table is next opened, on whichever computer and
// through whichever mount of the folder, so a table holds either the whole
// change or none of it.
//
// A journal belongs to the table beside which it lies, by name, and to the
// table as the change left it, by what it holds: the table's layout is the
// journal's, and every byte of each record it names is that byte before
// or after the change. A table that is not so (rebuilt or replaced since)
// is another table: its journal has nothing to take back and goes.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/dbase/dbf_header.h"
#include "platform/file_handle.h"

namespace km::platform {

// The journal of the table at table_path.
QString dbf_undo_journal_path(const QString& table_path);

class dbf_undo_journal {
 public:
  // Keeps what the change of the records (numbered from 0, each with its
  // new bytes) and of the records appended after them will overwrite in the
  // table open on `table`, whose header is `header`. Throws dbf_error:
  // disk_error when the journal cannot be written, in_use when another
  // writer's journal is there.
  dbf_undo_journal(const QString& table_path, const file_handle& table, const dbf_header& header,
                   const std::vector<std::pair<std::uint32_t, QByteArray>>& changed, const QString& what);
  dbf_undo_journal(const dbf_undo_journal&) = delete;
  dbf_undo_journal& operator=(const dbf_undo_journal&) = delete;
  // A journal neither finished nor rolled back stays for the next opening.
  ~dbf_undo_journal() = default;

  // The change is in the table and flushed: the journal goes. Throws
  // dbf_error disk_error when it cannot be removed (the change is then
  // taken back by roll_back or the next opening, so the two agree).
  void finish();

  // Puts the old bytes back in the table, flushes it and removes the
  // journal. False when that failed: the journal stays, and the next
  // opening of the table takes the change back.
  [[nodiscard]] bool roll_back(const file_handle& table);

 private:
  QString table_path_;
  QString path_;
  QString what_;
  QByteArray bytes_;
  file_handle held_;  // the journal, locked while it is in use
};

// Settles a journal that a writer left beside the table at table_path (it
// was killed, or the machine stopped, while writing in place): when no
// process holds it, the table gets its old bytes back and the journal goes;
// a whole journal of another table (the file was rebuilt or replaced since:
// it holds another layout, or other records where the change wrote) just
// goes. A journal that is no journal a writer made (its check fails, it is
// cut short, its numbers do not fit), or one of the format before the check
// whose bytes the table does not bear out, changes nothing: it is handed,
// still held, to the unusable-journal handler, which sets it aside and
// tells the teacher; without a handler it stays. True when a change was
// taken back. Failures are passed over: the journal then stays
// (dbf_undo_journal_left says so).
bool settle_dbf_undo_journal(const QString& table_path);

// What the program does with a journal the settling cannot act on: given
// its native path, it moves it out of the table's way and tells the teacher
// (the engine shows nothing itself). A journal still beside the table
// afterwards keeps the table from being written ("in use"). The program sets
// it at start (after start_afresh, which takes it away).
using unusable_undo_journal_handler = std::function<void(const QString& journal_path)>;
void set_unusable_undo_journal_handler(unusable_undo_journal_handler handler);

// True when a journal is beside the table.
bool dbf_undo_journal_left(const QString& table_path);

}  // namespace km::platform
