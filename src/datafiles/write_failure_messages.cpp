/*
 * Builds the messages told to the teacher when a record file could not be made or brought up to
 * date, and shows them in an exclamation box. upgrade_telling_failure runs an upgrade step, tells
 * the teacher of any file_error it raises, and turns that error into record_file_not_ready. The
 * caller then sees one kind of failure, whatever the cause.
 */
#include "datafiles/write_failure_messages.h"

#include "common/file_error_reason.h"
#include "common/language_text.h"
#include "common/record_file_not_ready.h"
#include "common/table_messages.h"
#include "platform/dialogs.h"

namespace km {

QString record_file_not_made_message(const QString& file_name, const platform::file_error& e) {
  return write_failure_headline(e) + QStringLiteral(": ") + file_name +
         in_language(u" IS NIE GEMAAK NIE. NIKS IS VERANDER NIE.", u" WAS NOT MADE. NOTHING WAS CHANGED.");
}

QString record_file_not_upgraded_message(const QString& file_name, const platform::file_error& e) {
  return write_failure_headline(e) + QStringLiteral(": ") + file_name +
         in_language(u" IS NIE OPGEDATEER NIE. NIKS IS VERANDER NIE.",
                     u" WAS NOT BROUGHT UP TO DATE. NOTHING WAS CHANGED.");
}

void show_write_failure(const QString& text) {
  platform::message_box(text, platform::msg_buttons::ok, platform::msg_icon::exclamation);
}

void show_file_in_use(const QString& folder, const QString& file_name) {
  platform::message_box(in_use_message(folder, file_name), platform::msg_buttons::ok,
                        platform::msg_icon::exclamation);
}

void upgrade_telling_failure(const QString& folder, const QString& file_name,
                             const std::function<void()>& upgrade) {
  try {
    upgrade();
  } catch (const platform::file_error& e) {
    // A file another program holds open gets the in-use message naming folder and file, not the
    // write headline with its reason.
    if (e.which() == platform::file_error::kind::file_already_open)
      show_file_in_use(folder, file_name);
    else
      show_write_failure(record_file_not_upgraded_message(file_name, e));
    // Thrown after the message in both cases, so the caller need not tell the teacher again.
    throw record_file_not_ready(file_name.toStdString());
  }
}

}  // namespace km
