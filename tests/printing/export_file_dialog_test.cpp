/*
 * Tests choose_export_file, which takes its request from the g_file_dialog_* globals and
 * g_data_folder, asks the dialog service for a file, and writes the result back to those globals.
 * The fixture fills the request and marks it cancelled, so a successful choice must clear that
 * flag. Scripted answers cover how a chosen path splits into folder and name, that a cancel leaves
 * the incoming values, and which start folder is offered. A spy service then checks the filter,
 * dialog kind and usual folder in the request, and shows that a thrown dialog error counts as
 * cancelled.
 */
#include "printing/export_file_dialog.h"

#include "printing_fixture.h"

namespace km::test {
namespace {

class export_file_dialog_test : public printing_test {
 protected:
  void ask(const QString& folder, const QString& name) {
    g_file_dialog_title = QStringLiteral("FOLDER ADDRESS FOR EXCEL EXPORT");
    g_file_dialog_folder = folder;
    g_file_dialog_file_name = name;
    g_file_dialog_cancelled = true;  // the routine clears it
  }
};

struct chosen_case {
  const char* chosen;
  const char* folder;
  const char* name;
};

TEST_F(export_file_dialog_test, the_chosen_file_is_split_into_folder_and_name) {
  // The folder is everything before the last backslash, so a drive root keeps only "C:" and a
  // share path keeps "\\server\share". The name is kept as chosen, with or without an extension.
  const chosen_case cases[] = {
      {"D:\\Exports\\Marks.xls", "D:\\Exports", "Marks.xls"},
      {"C:\\Marks.xls", "C:", "Marks.xls"},  // a drive root loses its "\"
      {"D:\\Exports\\Marks", "D:\\Exports", "Marks"},
      {"D:\\A\\B\\Report 10A.xlsx", "D:\\A\\B", "Report 10A.xlsx"},
      {"\\\\server\\share\\Marks.xls", "\\\\server\\share", "Marks.xls"},
  };
  for (const chosen_case& c : cases) {
    SCOPED_TRACE(c.chosen);
    ask(QString(), QStringLiteral("Marks"));
    dialogs.expect_file(QStringLiteral("FOLDER ADDRESS FOR EXCEL EXPORT"))
        .file_kind(platform::file_dialog_kind::save)
        .file_name(QStringLiteral("Marks"))
        .choose(QString::fromLatin1(c.chosen));
    choose_export_file();
    EXPECT_FALSE(g_file_dialog_cancelled);
    EXPECT_EQ(g_file_dialog_folder, QString::fromLatin1(c.folder));
    EXPECT_EQ(g_file_dialog_file_name, QString::fromLatin1(c.name));
  }
}

TEST_F(export_file_dialog_test, cancel_keeps_the_incoming_values) {
  ask(QStringLiteral("D:\\Old"), QStringLiteral("Marks"));
  dialogs.expect_file(QStringLiteral("FOLDER ADDRESS FOR EXCEL EXPORT")).cancel();
  choose_export_file();
  EXPECT_TRUE(g_file_dialog_cancelled);
  EXPECT_EQ(g_file_dialog_folder, QStringLiteral("D:\\Old"));
  EXPECT_EQ(g_file_dialog_file_name, QStringLiteral("Marks"));
}

struct start_case {
  const char* folder;
  const char* offered;
};

TEST_F(export_file_dialog_test, only_an_existing_folder_is_offered_to_start_in) {
  drives.make_native_folder(QStringLiteral("D/Exports"));
  // Blank, whitespace-only or missing folders are all offered as an empty start folder; only
  // D:\Exports, made above, is passed on.
  const start_case cases[] = {
      {"D:\\Exports", "D:\\Exports"},
      {"   ", ""},
      {"", ""},
      {"D:\\Missing", ""},
  };
  for (const start_case& c : cases) {
    SCOPED_TRACE(c.folder);
    ask(QString::fromLatin1(c.folder), QStringLiteral("Marks"));
    dialogs.expect_file(QStringLiteral("FOLDER ADDRESS FOR EXCEL EXPORT"))
        .start_folder(QString::fromLatin1(c.offered))
        .choose(QStringLiteral("D:\\Exports\\Marks"));
    choose_export_file();
  }
}

// Checks the request itself: the filter, the open dialog and the usual folder.
class request_spy : public platform::dialog_service {
 public:
  platform::msg_answer message_box(const platform::message_request&) override {
    return platform::msg_answer::ok;
  }
  platform::input_answer input_box(const platform::input_request&) override { return {}; }
  void beep() override {}
  std::optional<QString> browse_folder(const platform::folder_request&) override { return std::nullopt; }
  // Keeps the last request for the checks. When fail is set it throws instead of answering;
  // otherwise it always chooses D:\X\y.txt.
  std::optional<QString> file_dialog(const platform::file_request& request) override {
    seen = request;
    if (fail) throw std::runtime_error("the dialog could not be shown");
    return QStringLiteral("D:\\X\\y.txt");
  }
  std::optional<platform::printer_choice> printer_dialog(const platform::printer_request&) override {
    return std::nullopt;
  }
  std::optional<platform::font_choice> font_dialog(const platform::font_request&) override {
    return std::nullopt;
  }
  QString clipboard_text() override { return {}; }
  void set_clipboard_text(const QString&) override {}

  platform::file_request seen;
  bool fail = false;
};

TEST_F(export_file_dialog_test, the_filter_the_open_dialog_and_the_data_folder_reach_the_dialog) {
  request_spy spy;
  // set_dialogs returns the service it replaces, which is put back at the end of the test.
  platform::dialog_service* previous = platform::set_dialogs(&spy);
  // Mode true asks for an open dialog rather than a save dialog.
  g_file_dialog_mode = true;
  // The filter arrives trimmed of its surrounding spaces.
  g_file_dialog_filter = QStringLiteral("  Text|*.txt  ");
  g_data_folder = QStringLiteral("C:\\KORVA-DATA");
  choose_export_file();
  EXPECT_EQ(spy.seen.kind, platform::file_dialog_kind::open);
  EXPECT_EQ(spy.seen.filter, QStringLiteral("Text|*.txt"));
  // Where the dialog starts when it has no folder to start in and the user
  // no documents folder: the school's data, not the program's folder.
  EXPECT_TRUE(spy.seen.initial_folder.isEmpty());
  EXPECT_EQ(spy.seen.usual_folder, QStringLiteral("C:\\KORVA-DATA"));
  EXPECT_EQ(g_file_dialog_file_name, QStringLiteral("y.txt"));

  // A dialog that fails chose nothing: it counts as cancelled.
  spy.fail = true;
  // Set before the failing call to show that a failure leaves the folder as it was.
  g_file_dialog_folder = QStringLiteral("D:\\Before");
  choose_export_file();
  EXPECT_TRUE(g_file_dialog_cancelled);
  EXPECT_EQ(g_file_dialog_folder, QStringLiteral("D:\\Before"));
  platform::set_dialogs(previous);
}

}  // namespace
}  // namespace km::test
