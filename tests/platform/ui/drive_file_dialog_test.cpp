// The folder and file dialogs in the program's terms: the mapped drives as
// places, the start on a Windows folder, a typed Windows path, a choice
// outside the drive map refused with a message, texts in the dialog
// language. The dialogs are worked without their own loop: accept() is
// what the Choose button and Enter run.
#include "platform/ui/drive_file_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "platform/program_location.h"
#include "platform/services.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/user_name.h"
#include "platform/win_path.h"
#include "support/qt_dialog_steps.h"
#include "support/scripted_dialogs.h"
#include "support/temp_drives.h"
#include "support/window_helpers.h"

namespace km::platform {
namespace {

using km::test::scripted_dialogs;

class drive_file_dialog_test : public km::test::temp_drives_test {
 protected:
  void SetUp() override { drives.make_native_folder("C/KORVA-DATA/2010"); }
  void TearDown() override {
    set_dialog_language_source(nullptr);
    dialogs.verify();
  }
  static void type(QFileDialog& dialog, const QString& text) {
    auto* box = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(box, nullptr);
    box->setText(text);
  }
  QString mapped() const {
    return "C: (" + QDir::cleanPath(drives.native_drive('C')) + "), D: (" +
           QDir::cleanPath(drives.native_drive('D')) + ")";
  }
  scripted_dialogs dialogs;
};

TEST_F(drive_file_dialog_test, the_mapped_drives_are_the_places_under_their_own_names) {
  const QString share = drives.add_share("\\\\server\\skool");
  EXPECT_EQ(drive_file_dialog::place_names(), QStringList({"C:", "D:", "\\\\server\\skool"}));
  drive_file_dialog dialog(nullptr, "CHANGE DATA FOLDER", drive_dialog_mode::folder);
  EXPECT_EQ(dialog.sidebarUrls(), QList<QUrl>({QUrl::fromLocalFile(QDir::cleanPath(drives.native_drive('C'))),
                                               QUrl::fromLocalFile(QDir::cleanPath(drives.native_drive('D'))),
                                               QUrl::fromLocalFile(QDir::cleanPath(share))}));
  auto* places = dialog.findChild<QListView*>("sidebar");
  ASSERT_NE(places, nullptr);
  QStringList shown;
  for (int row = 0; row < places->model()->rowCount(); ++row)
    shown << places->model()->index(row, 0).data().toString();
  EXPECT_EQ(shown, QStringList({"C:", "D:", "\\\\server\\skool"}));
}

TEST_F(drive_file_dialog_test, opens_on_the_folder_of_the_windows_path_or_its_nearest_parent) {
  struct start_case {
    const char* windows;
    const char* native_below_c;
  } cases[] = {{"c:\\korva-data\\2010", "KORVA-DATA/2010"},
               {"C:\\KORVA-DATA\\2011\\NEW", "KORVA-DATA"},
               {"", ""},
               {"Q:\\NOWHERE", ""}};
  for (const auto& c : cases) {
    drive_file_dialog dialog(nullptr, "T", drive_dialog_mode::folder);
    dialog.start_at(c.windows);
    EXPECT_EQ(QDir::cleanPath(dialog.directory().absolutePath()),
              QDir::cleanPath(drives.native_drive('C') + "/" + c.native_below_c))
        << c.windows;
  }
}

// A dialog without a folder of its own starts in the user's documents
// folder (not in the program's current folder), when that lies on a drive.
TEST_F(drive_file_dialog_test, without_a_folder_of_its_own_it_opens_in_the_documents_folder) {
  const QString documents = drives.make_native_folder("D/Users/teacher/Documents");
  services().documents_folder = documents;
  set_current_directory("C:\\KORVA-DATA");
  for (const char* windows : {"", "Q:\\NOWHERE"}) {
    drive_file_dialog dialog(nullptr, "T", drive_dialog_mode::save_file);
    dialog.start_at(windows, "MARKS 10A");
    EXPECT_EQ(QDir::cleanPath(dialog.directory().absolutePath()), QDir::cleanPath(documents)) << windows;
  }
  // A documents folder off the drives cannot hold the choice: the current
  // folder then.
  QTemporaryDir outside;
  services().documents_folder = outside.path();
  drive_file_dialog dialog(nullptr, "T", drive_dialog_mode::save_file);
  dialog.start_at("");
  EXPECT_EQ(QDir::cleanPath(dialog.directory().absolutePath()),
            QDir::cleanPath(drives.native_drive('C') + "/KORVA-DATA"));
}

// With the drive map the run script makes (C: a folder of the user's data
// holding the program folder, the documents folder elsewhere), a dialog
// without a folder of its own never opens in the program's folder, where
// the program runs: it opens in a documents folder on C:, else in the
// folder its caller gives as the usual place, else at the root of C:.
TEST_F(drive_file_dialog_test, without_a_folder_of_its_own_it_never_opens_in_the_program_folder) {
  const QString program = QStringLiteral("C:\\Program Files (x86)\\KORVA-MARKS");
  drives.make_native_folder("C/Program Files (x86)/KORVA-MARKS/MANUALS");
  drives.make_native_folder("C/EXPORT");
  set_program_file_path(program + QStringLiteral("\\KORVA-MARKS.EXE"));
  QTemporaryDir outside;
  services().documents_folder = outside.path();
  const QString user = login_user_name();
  ASSERT_FALSE(user.isEmpty());
  const QString documents = QStringLiteral("C/Users/") + user + QStringLiteral("/Documents");
  const struct {
    const char* what;
    const char* current;
    const char* folder;
    const char* usual;
    bool windows_documents;  // C:\Users\<user>\Documents is there
    QString opened;          // below C:
  } table[] = {
      {"a remembered folder", "", "C:\\EXPORT", "C:\\KORVA-DATA", false, "EXPORT"},
      {"none: the usual place", "", "", "C:\\KORVA-DATA", false, "KORVA-DATA"},
      {"a folder gone: its nearest parent", "", "C:\\EXPORT\\2019", "C:\\KORVA-DATA", false, "EXPORT"},
      {"no usual place either: the root of C:", "", "", "", false, ""},
      {"within the program folder: the root of C:", "\\MANUALS", "", "", false, ""},
      {"a usual place that is gone: the root of C:", "", "", "C:\\GONE", false, ""},
      {"the documents folder on C:", "", "", "C:\\KORVA-DATA", true, documents.mid(2)},
      {"a remembered folder before the documents folder", "", "C:\\EXPORT", "", true, "EXPORT"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    set_current_directory(program + QString::fromLatin1(c.current));
    if (c.windows_documents) drives.make_native_folder(documents);
    drive_file_dialog dialog(nullptr, "T", drive_dialog_mode::save_file);
    dialog.start_at(QString::fromLatin1(c.folder), "MARKS 10A", QString::fromLatin1(c.usual));
    EXPECT_EQ(QDir::cleanPath(dialog.directory().absolutePath()),
              QDir::cleanPath(drives.native_drive('C') + "/" + c.opened));
  }
}

TEST_F(drive_file_dialog_test, a_typed_windows_path_is_the_choice_in_its_own_spelling) {
  drive_file_dialog dialog(nullptr, "CHANGE DATA FOLDER", drive_dialog_mode::folder);
  dialog.start_at("D:\\");
  type(dialog, "c:\\korva-data\\2010");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.chosen(), "C:\\KORVA-DATA\\2010");
}

TEST_F(drive_file_dialog_test, a_folder_chosen_in_the_dialog_comes_back_as_its_windows_path) {
  drive_file_dialog dialog(nullptr, "T", drive_dialog_mode::folder);
  dialog.start_at("C:\\KORVA-DATA");
  type(dialog, drives.native_drive('C') + "/KORVA-DATA/2010");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.chosen(), "C:\\KORVA-DATA\\2010");
}

TEST_F(drive_file_dialog_test, a_folder_outside_the_drives_is_told_by_name_and_the_dialog_stays) {
  QTemporaryDir outside;
  for (bool afrikaans : {false, true}) {
    set_dialog_language_source(
        [afrikaans] { return afrikaans ? dialog_language::afrikaans : dialog_language::english; });
    const QString native = QDir::cleanPath(outside.path());
    dialogs
        .expect_message(afrikaans ? "Die gids " + native +
                                        " is nie op 'n skyf van die program nie.\r\nKies 'n gids op een van "
                                        "hierdie skywe: " +
                                        mapped() + "."
                                  : "The folder " + native +
                                        " is not on a drive of the program.\r\nChoose a folder on one of "
                                        "these drives: " +
                                        mapped() + ".")
        .icon(msg_icon::exclamation);
    drive_file_dialog dialog(nullptr, "T", drive_dialog_mode::folder);
    type(dialog, native);
    dialog.accept();
    dialogs.verify();
    EXPECT_NE(dialog.result(), QDialog::Accepted) << "the dialog stays open for another choice";
    // The same dialog then takes a folder on a drive.
    type(dialog, "C:\\KORVA-DATA");
    dialog.accept();
    EXPECT_EQ(dialog.chosen(), "C:\\KORVA-DATA");
  }
}

TEST_F(drive_file_dialog_test, a_missing_folder_or_an_unmapped_drive_is_told) {
  dialogs.expect_message("The folder C:\\KORVA-DATA\\2099 does not exist.").icon(msg_icon::exclamation);
  dialogs
      .expect_message(
          "The folder Q:\\DATA is not on a drive of the program.\r\nChoose a folder on one of "
          "these drives: " +
          mapped() + ".")
      .icon(msg_icon::exclamation);
  drive_file_dialog dialog(nullptr, "T", drive_dialog_mode::folder);
  type(dialog, "C:\\KORVA-DATA\\2099");
  dialog.accept();
  type(dialog, "Q:\\DATA");
  dialog.accept();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// A drive of the map whose folder is gone (a school server that is off)
// is told as a drive not available now, in both languages.
TEST_F(drive_file_dialog_test, a_mapped_drive_whose_folder_is_missing_is_told_as_not_available_now) {
  ASSERT_TRUE(QDir(drives.native_drive('D')).removeRecursively());
  const QString present = "C: (" + QDir::cleanPath(drives.native_drive('C')) + ")";
  for (bool afrikaans : {false, true}) {
    set_dialog_language_source(
        [afrikaans] { return afrikaans ? dialog_language::afrikaans : dialog_language::english; });
    dialogs
        .expect_message(afrikaans
                            ? "Die skyf D: is nie nou beskikbaar nie.\r\nKies 'n gids op een van hierdie "
                              "skywe: " +
                                  present + "."
                            : "The drive D: is not available now.\r\nChoose a folder on one of these "
                              "drives: " +
                                  present + ".")
        .icon(msg_icon::exclamation);
    drive_file_dialog dialog(nullptr, "T", drive_dialog_mode::folder);
    type(dialog, "d:\\KORVA-DATA");
    dialog.accept();
    dialogs.verify();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
  }
}

TEST_F(drive_file_dialog_test, save_asks_before_replacing_in_the_dialog_language) {
  drives.write_native("C/KORVA-DATA/punte.xlsx", "old");
  set_dialog_language_source([] { return dialog_language::afrikaans; });
  dialogs.expect_message("C:\\KORVA-DATA\\punte.xlsx bestaan reeds.\r\nWil u dit vervang?")
      .buttons(msg_buttons::yes_no)
      .icon(msg_icon::exclamation)
      .answer(msg_answer::no);
  drive_file_dialog dialog(nullptr, "T", drive_dialog_mode::save_file);
  dialog.start_at("C:\\KORVA-DATA", "punte.xlsx");
  EXPECT_EQ(dialog.labelText(QFileDialog::Accept), "Stoor");
  EXPECT_EQ(dialog.labelText(QFileDialog::Reject), "Kanselleer");
  type(dialog, "C:\\KORVA-DATA\\punte.xlsx");
  dialog.accept();
  dialogs.verify();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  // A new name needs no question.
  type(dialog, "C:\\KORVA-DATA\\nuut.xlsx");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.chosen(), "C:\\KORVA-DATA\\nuut.xlsx");
}

// The running program's service, worked as a user would: its buttons speak
// the dialog language.
TEST_F(drive_file_dialog_test, the_qt_service_speaks_the_dialog_language) {
  set_dialog_language_source([] { return dialog_language::afrikaans; });
  QStringList buttons;
  QString chosen_label;
  km::test::qt_dialog_steps steps({[&](QDialog* box) {
                                     for (QPushButton* b : box->findChildren<QPushButton*>())
                                       buttons << b->text();
                                     box->findChildren<QPushButton*>().constFirst()->click();
                                   },
                                   [&](QDialog* folder) {
                                     chosen_label =
                                         static_cast<QFileDialog*>(folder)->labelText(QFileDialog::Accept);
                                     km::test::type_into_dialog(folder, "C:\\KORVA-DATA");
                                     QMetaObject::invokeMethod(folder, "accept");
                                   }});
  message_box("Stoor?", msg_buttons::yes_no_cancel);
  const auto folder = km::platform::dialogs().browse_folder({"WYSIG DATA GIDS", "C:\\"});
  steps.verify();
  buttons.sort();
  EXPECT_EQ(buttons, QStringList({"&Ja", "&Nee", "Kanselleer"}));
  EXPECT_EQ(chosen_label, "Kies");
  EXPECT_EQ(folder, QString("C:\\KORVA-DATA"));
}

TEST(dialog_language, button_texts) {
  const struct {
    msg_answer button;
    const char* afrikaans;
    const char* english;
  } cases[] = {{msg_answer::ok, "OK", "OK"},
               {msg_answer::cancel, "Kanselleer", "Cancel"},
               {msg_answer::abort, "&Staak", "&Abort"},
               {msg_answer::retry, "&Probeer weer", "&Retry"},
               {msg_answer::ignore, "&Ignoreer", "&Ignore"},
               {msg_answer::yes, "&Ja", "&Yes"},
               {msg_answer::no, "&Nee", "&No"}};
  for (const auto& c : cases) {
    EXPECT_EQ(button_text(c.button, dialog_language::afrikaans), c.afrikaans);
    EXPECT_EQ(button_text(c.button, dialog_language::english), c.english);
  }
  EXPECT_EQ(current_dialog_language(), dialog_language::english) << "English without a source";
}

}  // namespace
}  // namespace km::platform

namespace km::platform {
namespace {

// The dialog's columns speak the dialog language, and each is as wide as
// its heading and contents need (the date whole).
TEST_F(drive_file_dialog_test, the_columns_are_named_in_the_dialog_language_and_shown_whole) {
  for (const bool afrikaans : {false, true}) {
    SCOPED_TRACE(afrikaans);
    set_dialog_language_source(
        [afrikaans] { return afrikaans ? dialog_language::afrikaans : dialog_language::english; });
    drive_file_dialog dialog(nullptr, "WYSIG DATA GIDS", drive_dialog_mode::folder);
    dialog.start_at("C:\\KORVA-DATA");
    dialog.show();
    km::test::run_events();
    auto* details = dialog.findChild<QTreeView*>("treeView");
    ASSERT_NE(details, nullptr);
    QStringList headings;
    for (int c = 0; c < 4; ++c) headings << details->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, afrikaans ? QStringList({"Naam", "Grootte", "Tipe", "Datum gewysig"})
                                  : QStringList({"Name", "Size", "Type", "Date Modified"}));
    for (int c = 1; c <= 3; ++c)
      EXPECT_EQ(details->header()->sectionResizeMode(c), QHeaderView::ResizeToContents) << c;
    EXPECT_GE(details->header()->sectionSize(3), details->header()->sectionSizeHint(3));
    // Every column within the view: nothing cut at its right edge.
    EXPECT_LE(details->header()->length(), details->viewport()->width());
    ASSERT_TRUE(QTest::qWaitFor([&] { return details->model()->rowCount(details->rootIndex()) > 0; }, 5000));
    const QModelIndex folder = details->model()->index(0, 2, details->rootIndex());
    EXPECT_EQ(folder.data().toString(), afrikaans ? "Gids" : "Folder");
    if (afrikaans) {
      auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
      ASSERT_NE(types, nullptr);
      EXPECT_EQ(types->currentText(), "Gidse");
    }
    km::test::keep_picture(&dialog, QString("folder_dialog_%1").arg(afrikaans ? "afr" : "eng"));
    dialog.reject();
  }
}

}  // namespace
}  // namespace km::platform

namespace km::platform {
namespace {

// "Look in" names the folder the dialog shows by its Windows path, in both
// languages, as the teacher walks the folders by keyboard: into a folder
// (Enter), up through the "Look in" list, which offers the folder and its
// parents on the drive (none of the native folders above the drive) and
// opens the one chosen, and up again (Backspace). The folder chosen then
// comes back as its Windows path.
TEST_F(drive_file_dialog_test, look_in_shows_the_windows_path_as_the_folders_are_walked_by_keyboard) {
  for (const bool afrikaans : {false, true}) {
    SCOPED_TRACE(afrikaans);
    set_dialog_language_source(
        [afrikaans] { return afrikaans ? dialog_language::afrikaans : dialog_language::english; });
    drive_file_dialog dialog(nullptr, afrikaans ? "WYSIG DATA GIDS" : "CHANGE DATA FOLDER",
                             drive_dialog_mode::folder);
    dialog.start_at("C:\\KORVA-DATA");
    dialog.show();
    km::test::run_events();
    auto* look_in = dialog.findChild<QComboBox*>("lookInCombo");
    auto* details = dialog.findChild<QTreeView*>("treeView");
    ASSERT_NE(look_in, nullptr);
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(look_in->currentText(), "C:\\KORVA-DATA");
    const auto enter_first_folder = [&] {
      ASSERT_TRUE(
          QTest::qWaitFor([&] { return details->model()->rowCount(details->rootIndex()) > 0; }, 5000));
      details->setFocus();
      QTest::keyClick(details, Qt::Key_Home);
      QTest::keyClick(details, Qt::Key_Return);
      km::test::run_events();
    };
    enter_first_folder();
    EXPECT_EQ(look_in->currentText(), "C:\\KORVA-DATA\\2010");

    // The list of "Look in": the folder and its parents on the drive, by
    // their Windows paths; nothing off the drives.
    look_in->setFocus();
    QTest::keyClick(look_in, Qt::Key_Down, Qt::AltModifier);
    km::test::run_events();
    auto* list = qobject_cast<QListView*>(look_in->view());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    QStringList offered;
    for (int row = 0; row < look_in->model()->rowCount(); ++row)
      if (!list->isRowHidden(row)) offered << look_in->itemText(row);
    EXPECT_EQ(offered.mid(0, 3), QStringList({"C:\\KORVA-DATA\\2010", "C:\\KORVA-DATA", "C:\\"}));
    // After them the recent places, by their Windows paths too.
    for (const QString& entry : offered) EXPECT_TRUE(entry.startsWith("C:\\")) << entry.toStdString();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    km::test::run_events();
    EXPECT_EQ(QDir::cleanPath(dialog.directory().absolutePath()),
              QDir::cleanPath(drives.native_drive('C') + "/KORVA-DATA"));
    EXPECT_EQ(look_in->currentText(), "C:\\KORVA-DATA");
    km::test::keep_picture(&dialog, QString("folder_look_in_%1").arg(afrikaans ? "afr" : "eng"));

    QTest::keyClick(details, Qt::Key_Backspace);
    km::test::run_events();
    EXPECT_EQ(look_in->currentText(), "C:\\");
    enter_first_folder();
    EXPECT_EQ(look_in->currentText(), "C:\\KORVA-DATA");

    // The folder shown is the choice, as its Windows path.
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosen(), "C:\\KORVA-DATA");
  }
}

}  // namespace
}  // namespace km::platform
