#pragma once
// The end of a capture: the marks a window wrote into a table are flushed
// to the disk before it says they are saved, and the table is closed with
// its close checked. A server of a network share refuses a write (quota, a
// full disk, an input or output error) only at that flush or close; the
// teacher is then told that the table could not be written.
#include <QString>

namespace km {

namespace platform {
class data_control;
}  // namespace platform

// Flushes the table open on the control (table in the data folder); empty
// when its writes reached the disk, else the program's write-error message
// naming it by its Windows path.
QString flush_written_table(const platform::data_control& control, const QString& folder,
                            const QString& table);

// Closes the table open on the control, its close checked; the same answer.
QString close_written_table(platform::data_control& control, const QString& folder, const QString& table);

// Flushes, then closes the table open on the control, both checked; the
// first failure's message, or empty. The table is closed either way.
QString flush_and_close_written_table(platform::data_control& control, const QString& folder,
                                      const QString& table);

}  // namespace km
