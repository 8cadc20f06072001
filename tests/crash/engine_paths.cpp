// The dBase engine's own writes on a table with a memo file: the rewrite
// of the table with its memo, an append, a reorder and a pack.
#include "crash_fixtures.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_rewrite.h"
#include "platform/dbase/dbf_table.h"

namespace km::crash {

namespace {

using platform::dbf_table;

// The one table that all four engine paths set up, change and then reopen read-only.
QString table_path() { return native_in_data("notes.dbf"); }

void write_notes_table() {
  test::dbf_builder b;
  b.field("NR", 'N', 6).field("NAME", 'C', 20).field("NOTE", 'M', 10);
  b.record({"3", "CID", "third note"});
  // The true marks this record deleted, so a pack has a record to drop and a reorder or an append
  // works around a deleted row.
  b.record({"1", "ANN", "first note, a longer one to fill a block of the memo file"}, true);
  b.record({"2", "BEN", ""});
  b.record({"4", "DEE", "fourth"});
  b.write(table_path());
}

// Only a dbf_error is swallowed, so a step the engine reports as failed still ends the child with
// status 0, and the sweep judges only what the folder holds.
void passing_over_engine_errors(const std::function<void()>& f) {
  try {
    f();
  } catch (const platform::dbf_error&) {
  }
}

void open_engine_table() {
  passing_over_engine_errors([] { dbf_table t(table_path(), dbf_table::access::read_only); });
}

void rewrite_with_memo() {
  passing_over_engine_errors([] {
    // Source and destination are the same path, so the rebuild replaces the table and its memo
    // with a single row (5, EVE, a new note).
    platform::rebuild_dbf_table(table_path(), table_path(),
                                {{platform::Value(5.0), platform::Value(QStringLiteral("EVE")),
                                  platform::Value(QStringLiteral("a new note"))}});
  });
}

void append_one() {
  passing_over_engine_errors([] {
    dbf_table t(table_path(), dbf_table::access::read_write);
    QByteArray record = t.blank_record();
    // The offsets follow the fields: byte 0 is the deletion flag, NR fills bytes 1 to 6, and NAME
    // starts at 7 and runs 20 bytes, so NOTE's 10-byte memo reference starts at 7 + 20 = 27.
    record.replace(1, 6, "     6");
    record.replace(7, 3, "FAY");
    // The memo text is stored first, and the reference it returns is copied into the record at
    // byte 27 before the append.
    const QByteArray memo = t.store_memo(2, QStringLiteral("appended note"));
    record.replace(27, memo.size(), memo);
    static_cast<void>(t.append(record));
  });
}

void reorder() {
  passing_over_engine_errors([] { platform::reorder_dbf_records(table_path(), {3, 2, 0}); });
}

void pack() {
  passing_over_engine_errors([] { platform::pack_dbf_table(table_path()); });
}

}  // namespace

// Only the pack is marked false: it drops the deleted ANN record, which the reader never lists, so
// a clean pack reads the same as the state before.
std::vector<crash_path> engine_paths() {
  return {
      {"table_with_memo_rewrite", write_notes_table, rewrite_with_memo, open_engine_table},
      {"table_append", write_notes_table, append_one, open_engine_table},
      {"table_reorder", write_notes_table, reorder, open_engine_table},
      {"table_pack", write_notes_table, pack, open_engine_table, false},
  };
}

}  // namespace km::crash
