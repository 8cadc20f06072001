#pragma once
// What the user is told about a dBase table of a folder that cannot be
// worked with: damaged, read-only, in use by another program, or open on
// another computer when it was to be replaced. The table
// opener shows them, and so do the windows that open their tables
// themselves.
#include <QString>

namespace km {

namespace platform {
class dbf_error;
class file_error;
class platform_error;
class recordset;
}  // namespace platform

QString corrupt_message(const QString& folder, const QString& table);
QString read_only_message(const QString& folder, const QString& table);
QString in_use_message(const QString& folder, const QString& table);
// A file of a table (named with its extension) that could not be replaced
// because another computer has it open: nothing was changed.
QString held_open_message(const QString& folder, const QString& file);

// True when the engine failed because the disk is full (told by the
// system's errno, never by the words of the text).
bool engine_found_disk_full(const platform::dbf_error& e);

// A table (named as the caller names it) the engine could not write:
// "THE DISK IS FULL: C:\DATA\marks3.dbf COULD NOT BE WRITTEN." for a full
// disk, else "WRITE ERROR (<reason>): ...". A failed write is never told
// as a damaged table, so that nobody restores an older backup over it.
QString table_not_written_message(const QString& folder, const QString& file, const platform::dbf_error& e);
// The same for a write of the file layer (a flush of the table's writes).
QString table_not_written_message(const QString& folder, const QString& file, const platform::file_error& e);

// What to tell of a table the engine failed on: one of the above for a
// damaged, read-only or busy table, a file held open elsewhere or a full
// disk, else the engine's own text.
QString table_failure_message(const QString& folder, const QString& table, const platform::dbf_error& e);

// What to tell of a step that writes a table (named as the caller names it)
// when it failed, engine or file layer alike: a write that failed (a full
// disk, an input or output error) as table_not_written_message, a file of
// the file layer named by its own Windows path; a damaged, read-only or
// busy table as table_failure_message. Never the system's text with a
// native path.
QString write_step_failure_message(const QString& folder, const QString& table,
                                   const platform::platform_error& e);
// The same for the table a record set is open on, named by its Windows path.
QString write_step_failure_message(const platform::recordset& rs, const platform::platform_error& e);

}  // namespace km
