/*
 * Tests the menu password store kept in a text file on the emulated C drive. The file holds a
 * system password line, then one quoted key/password pair per line, with every password byte
 * shifted by 128. password_administration asks for the system password, the new password and its
 * confirmation through the scripted dialogs, then rewrites the file. read_passwords_file and
 * menu_password_list load it back, and password_check with its prompt window guards the road
 * buttons. Each test sets up its state first: the file content, g_language and the expected dialog
 * boxes.
 */
#include "shell/menu_passwords.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "menu_test_support.h"
#include "platform/dialogs.h"
#include "platform/ui/window_registry.h"
#include "shell/punte_mnu.h"
#include "shell/sub_menu.h"
#include "support/value_printing.h"
#include "support/window_helpers.h"

namespace km {
namespace {

using platform::msg_icon;
using test::bytes;
using test::hex;

// The name is relative to the emulated C drive, which c_file and write_c_file read and write.
const QString passwords_file = QStringLiteral("korva-scope-passwords.txt");

// "w$ombat$rx" lower-cased and scrambled, in quotes, CR LF.
const QByteArray default_system_line =
    bytes({0x22, 0xF7, 0xA4, 0xEF, 0xED, 0xE2, 0xE1, 0xF4, 0xA4, 0xF2, 0xF8, 0x22, 0x0D, 0x0A});

// A text scrambled as the file holds it.
QByteArray scrambled(const QByteArray& plain) {
  // Builds the scrambled form byte by byte, so the result has the same length as the input.
  QByteArray out;
  // Each byte is raised by 128 and wrapped to eight bits, so 'g' (0x67) becomes 0xE7. A byte
  // already at 128 or above wraps back below 128.
  for (char c : plain) out += char(static_cast<unsigned char>(c) + 128);
  return out;
}

// Quotes and commas inside the password are not escaped, which is why the pair written for "
// a\"b,c " carries the raw quote.
QByteArray pair_line(const QByteArray& key, const QByteArray& plain_password) {
  return '"' + key + "\",\"" + scrambled(plain_password) + "\"\r\n";
}

class passwords_test : public test::menu_test {
 protected:
  // The administration of a button with its prompts answered.
  void administer(const QString& menu, int button, const QString& caption, const QString& system,
                  const QString& first, const QString& second) {
    // The expectations are consumed in order, so the prompts must appear as system password, new
    // password, confirmation. Only the first box's title is checked.
    dialogs.expect_input("SYSTEM PASSWORD").title("KORVA-MARKS").type(system);
    dialogs.expect_input("PASSWORD FOR \n" + caption).type(first);
    dialogs.expect_input("CONFIRM PASSWORD FOR \n" + caption).type(second);
    password_administration(menu, button, caption);
    // Fails if any scripted box was not shown, so an administration that stops early is caught
    // here.
    dialogs.verify();
  }
};

// The key joins the menu name and the button number with a colon; a two-digit number such as 12 is
// written out in full.
TEST(password_key, is_the_menu_name_a_colon_and_the_number) {
  EXPECT_EQ(password_key("MARKS2_MENU", 5), "MARKS2_MENU:5");
  EXPECT_EQ(password_key("MARKS_MENU", 12), "MARKS_MENU:12");
}

// With no file on disk, the read still reports success, the list stays empty and the system
// password holds the default.
TEST_F(passwords_test, a_new_install_has_the_default_system_password_and_no_protection) {
  password_list list = menu_password_list();
  g_system_password = default_system_password;
  EXPECT_TRUE(read_passwords_file(list));
  EXPECT_EQ(list.count(), 0);
  EXPECT_FALSE(list.is_protected("MARKS_MENU:1"));
  EXPECT_EQ(g_system_password, platform::Value(QStringLiteral("w$ombat$rx")));
}

TEST_F(passwords_test, the_first_administration_creates_the_file_with_two_lines) {
  // The confirmation "Geheim " differs only by a trailing blank and is accepted. The stored
  // password is the first box lower-cased: "Geheim" becomes "geheim".
  administer("MARKS_MENU", 1, "CYCLE/OBE", "w$ombat$rx", "Geheim", "Geheim ");
  // A new file starts with the system line, followed by the one pair that was just set.
  EXPECT_EQ(hex(c_file(passwords_file)), hex(default_system_line + pair_line("MARKS_MENU:1", "geheim")));
  EXPECT_EQ(dialogs.beeps(), 0);
  const password_list list = menu_password_list();
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.password_at(0), "geheim");
}

TEST_F(passwords_test, every_pair_of_the_list_is_written_back_in_order) {
  administer("MARKS_MENU", 2, "MARKS BOOK", "w$ombat$rx", "Boek", "Boek");
  // The confirmation is compared without the outer blanks, but the first box is stored with them,
  // lower-cased: " A\"b,C " becomes " a\"b,c ".
  administer("MARKS2_MENU", 5, "EXPORT to ADMIN", "w$ombat$rx", " A\"b,C ", "A\"b,C");
  // Changing the first button again replaces its password in place.
  administer("MARKS_MENU", 2, "MARKS BOOK", "w$ombat$rx", "NUUT", "NUUT");
  // After the third call MARKS_MENU:2 still comes first and MARKS2_MENU:5 second. A changed key
  // keeps its place instead of moving to the end.
  EXPECT_EQ(hex(c_file(passwords_file)), hex(default_system_line + pair_line("MARKS_MENU:2", "nuut") +
                                             pair_line("MARKS2_MENU:5", " a\"b,c ")));
}

TEST_F(passwords_test, the_file_reads_back_into_the_list) {
  // The empty password and the one with blanks around it test that both survive unscrambling
  // unchanged.
  write_c_file(passwords_file, default_system_line + pair_line("MARKS_MENU:1", "een") +
                                   pair_line("MARKS2_MENU:3", "") + pair_line("MARKS1_MENU:2", " twee "));
  password_list list = menu_password_list();
  // Clearing it first proves that the read itself sets the system password from the file's first
  // line.
  g_system_password = QString();
  ASSERT_TRUE(read_passwords_file(list));
  EXPECT_EQ(g_system_password.to_text(), "w$ombat$rx");
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.key_at(2), "MARKS1_MENU:2");
  EXPECT_EQ(list.password_at(2), " twee ");
  EXPECT_TRUE(list.is_protected("MARKS_MENU:1"));
  // A key with an empty password is found in the list but guards nothing.
  EXPECT_FALSE(list.is_protected("MARKS2_MENU:3"));  // found, but empty
  EXPECT_FALSE(list.is_protected("MARKS2_MENU:4"));  // not there
  // After the read, g_password_line_key holds the key of the last pair read.
  EXPECT_EQ(g_password_line_key.to_text(), "MARKS1_MENU:2");
}

TEST_F(passwords_test, a_damaged_pair_is_skipped_and_the_rest_still_reads) {
  // The first pair's password is left unscrambled, and only that pair is dropped.
  write_c_file(passwords_file,
               default_system_line + "\"MARKS_MENU:1\",\"plain\"\r\n" + pair_line("MARKS_MENU:2", "twee"));
  password_list list = menu_password_list();
  ASSERT_TRUE(read_passwords_file(list));
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.key_at(0), "MARKS_MENU:2");
}

// Each refusal costs exactly one beep and leaves the file as it was. The system password is
// compared case-sensitively, and so is the confirmation, before lower-casing.
TEST_F(passwords_test, refusals_change_nothing) {
  struct refusal {
    const char* name;
    QString system, first, second;
    // Whether the two new-password boxes are reached, that is whether the system password was
    // right.
    bool asks_new;
  };
  const refusal cases[] = {
      {"system password in capitals", "W$OMBAT$RX", {}, {}, false},
      {"wrong system password", "kangaroo", {}, {}, false},
      {"confirmation differs", "w$ombat$rx", "een", "twee", true},
      {"confirmation differs in letter case", "w$ombat$rx", "Een", "een", true},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.name);
    // Rewritten on every pass so that each case starts from the same file.
    write_c_file(passwords_file, default_system_line + pair_line("MARKS_MENU:1", "oud"));
    const int beeps = dialogs.beeps();
    dialogs.expect_input("SYSTEM PASSWORD").type(c.system);
    if (c.asks_new) {
      dialogs.expect_input("PASSWORD FOR \nCYCLE/OBE").type(c.first);
      dialogs.expect_input("CONFIRM PASSWORD FOR \nCYCLE/OBE").type(c.second);
    }
    password_administration("MARKS_MENU", 1, "CYCLE/OBE");
    dialogs.verify();
    EXPECT_EQ(dialogs.beeps(), beeps + 1);
    EXPECT_EQ(hex(c_file(passwords_file)), hex(default_system_line + pair_line("MARKS_MENU:1", "oud")));
  }
}

// A system password of blanks only ends the administration just as Cancel does: no beep, and the
// missing file is not created.
TEST_F(passwords_test, an_empty_or_cancelled_system_password_stops_silently) {
  dialogs.expect_input("SYSTEM PASSWORD").type("   ");
  dialogs.expect_input("SYSTEM PASSWORD").cancel();
  password_administration("MARKS_MENU", 1, "CYCLE/OBE");
  password_administration("MARKS_MENU", 1, "CYCLE/OBE");
  EXPECT_EQ(dialogs.beeps(), 0);
  EXPECT_FALSE(QFile::exists(drives.native_drive('C') + "/" + passwords_file));
}

// In contrast with the blank case, a wrong system password writes a file holding only the default
// system line.
TEST_F(passwords_test, a_wrong_system_password_still_creates_the_missing_file) {
  dialogs.expect_input("SYSTEM PASSWORD").type("nope");
  password_administration("MARKS_MENU", 1, "CYCLE/OBE");
  EXPECT_EQ(hex(c_file(passwords_file)), hex(default_system_line));
}

// Cancel in both boxes counts as two equal empty answers, so an empty pair is stored and the
// button becomes unprotected.
TEST_F(passwords_test, cancel_at_both_new_password_boxes_stores_an_empty_password) {
  write_c_file(passwords_file, default_system_line + pair_line("MARKS_MENU:1", "oud"));
  dialogs.expect_input("SYSTEM PASSWORD").type("w$ombat$rx");
  dialogs.expect_input("PASSWORD FOR \nCYCLE/OBE").cancel();
  dialogs.expect_input("CONFIRM PASSWORD FOR \nCYCLE/OBE").cancel();
  password_administration("MARKS_MENU", 1, "CYCLE/OBE");
  EXPECT_EQ(hex(c_file(passwords_file)), hex(default_system_line + "\"MARKS_MENU:1\",\"\"\r\n"));
  EXPECT_FALSE(menu_password_list().is_protected("MARKS_MENU:1"));
}

// A character above 127 in any box stops the administration with this message and no beep is
// scripted. boxes counts how many prompts appear before the refusal.
TEST_F(passwords_test, a_character_above_127_is_refused_at_the_box_and_nothing_is_written) {
  const QString message =
      "Passwords may hold plain letters, digits and signs only (no ë, ê, ô ...) - nothing was changed ...";
  struct box {
    const char* name;
    QString system, first, second;
    int boxes;
  };
  const box cases[] = {
      {"system password", "w$ombät$rx", {}, {}, 1},
      {"new password", "w$ombat$rx", "wêreld", {}, 2},
      {"confirmation", "w$ombat$rx", "wereld", "wêreld", 3},
  };
  for (const box& c : cases) {
    SCOPED_TRACE(c.name);
    write_c_file(passwords_file, default_system_line + pair_line("MARKS_MENU:1", "oud"));
    dialogs.expect_input("SYSTEM PASSWORD").type(c.system);
    if (c.boxes >= 2) dialogs.expect_input("PASSWORD FOR \nCYCLE/OBE").type(c.first);
    if (c.boxes >= 3) dialogs.expect_input("CONFIRM PASSWORD FOR \nCYCLE/OBE").type(c.second);
    dialogs.expect_message(message).icon(msg_icon::exclamation).title("KORVA-MARKS");
    password_administration("MARKS_MENU", 1, "CYCLE/OBE");
    dialogs.verify();
    EXPECT_EQ(hex(c_file(passwords_file)), hex(default_system_line + pair_line("MARKS_MENU:1", "oud")));
  }
}

TEST_F(passwords_test, afrikaans_prompts) {
  // Setting g_language to true switches the prompts to Afrikaans.
  g_language = true;
  dialogs.expect_input("STELSEL WAGWOORD").type("w$ombat$rx");
  dialogs.expect_input("WAGWOORD VIR \nPUNTEBOEK").type("x");
  dialogs.expect_input("BEVESTIG WAGWOORD VIR \nPUNTEBOEK").type("x");
  password_administration("MARKS_MENU", 2, "PUNTEBOEK");
  EXPECT_TRUE(menu_password_list().is_protected("MARKS_MENU:2"));
}

TEST_F(passwords_test, a_password_file_that_cannot_be_written_is_reported) {
  // A folder in the file's place: nothing can be written there.
  QDir(drives.native_drive('C')).mkdir(passwords_file);
  dialogs.expect_input("SYSTEM PASSWORD").type("w$ombat$rx");
  dialogs.expect_input("PASSWORD FOR \nCYCLE/OBE").type("x");
  dialogs.expect_input("CONFIRM PASSWORD FOR \nCYCLE/OBE").type("x");
  dialogs.expect_message("Could not write korva-scope-passwords.txt ...").icon(msg_icon::exclamation);
  password_administration("MARKS_MENU", 1, "CYCLE/OBE");
  // The write failure is only reported; the program keeps running.
  EXPECT_FALSE(platform::program_has_ended());
}

TEST_F(passwords_test, a_password_file_that_cannot_be_read_is_not_overwritten) {
  // File permissions do not stop the superuser, so the unreadable case cannot be made there.
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  const QByteArray content = default_system_line + pair_line("MARKS_MENU:1", "oud");
  write_c_file(passwords_file, content);
  const QString native = drives.native_drive('C') + "/" + passwords_file;
  // Write-only permission makes the read fail after the system password is given, before any
  // new-password box.
  QFile::setPermissions(native, QFileDevice::WriteOwner);
  dialogs.expect_input("SYSTEM PASSWORD").type("w$ombat$rx");
  dialogs
      .expect_message("Passwords file (korva-scope-passwords.txt) cannot be read - nothing was changed ...")
      .icon(msg_icon::critical);
  password_administration("MARKS_MENU", 1, "CYCLE/OBE");
  // Read permission is restored before the check so that c_file can read the file back.
  QFile::setPermissions(native, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(hex(c_file(passwords_file)), hex(content));
}

// --- the menus and the prompt ----------------------------------------------

class password_windows_test : public test::menu_test {
 protected:
  platform::form* show_main_menu() {
    platform::form* menu = platform::show_form("punte_mnu");
    EXPECT_NE(menu, nullptr);
    return menu;
  }
  void administer_button_one(const QString& first, const QString& second) {
    dialogs.expect_input("SYSTEM PASSWORD").type("w$ombat$rx");
    dialogs.expect_input("PASSWORD FOR \nCYCLE/OBE").type(first);
    dialogs.expect_input("CONFIRM PASSWORD FOR \nCYCLE/OBE").type(second);
    password_administration("MARKS_MENU", 1, "CYCLE/OBE");
    dialogs.verify();
  }
  // Fetches road button i of the main menu by the name that control_name builds.
  static QPushButton* road(platform::form* menu, int i) {
    return menu->control<QPushButton>(platform::control_name("punte_menu", i));
  }
  // Answers the prompt, once it is on the screen, by typing and Enter.
  static void answer_prompt(const QString& typed) {
    // when_shown must be registered before the action that opens the prompt, because
    // password_check shows the prompt and waits for it to close.
    test::when_shown("sk1_wagwoord", [typed](platform::form* prompt) {
      EXPECT_EQ(prompt->caption(), "PASSWORD");
      EXPECT_EQ(prompt->control<QLabel>("scr_wwd_txt")->text(), "PASSWORD");
      EXPECT_EQ(prompt->control<QLineEdit>("scr_wagwoord")->echoMode(), QLineEdit::Password);
      test::type_text(prompt, "scr_wagwoord", typed);
      // Each typed character shows as "*".
      EXPECT_EQ(prompt->control<QLineEdit>("scr_wagwoord")->displayText(), QString(typed.size(), '*'));
      test::press_key(prompt->control<QLineEdit>("scr_wagwoord"), Qt::Key_Return);
    });
  }
};

// With no file, password_check passes without opening the prompt and still records the key it
// checked in g_password_key.
TEST_F(password_windows_test, no_file_means_black_buttons_and_no_prompt) {
  platform::form* menu = show_main_menu();
  EXPECT_EQ(button_text_colour(road(menu, 1)), plain_button_colour);
  EXPECT_EQ(button_text_colour(road(menu, 2)), plain_button_colour);
  EXPECT_TRUE(password_check("MARKS_MENU", 1));
  EXPECT_EQ(g_password_key, "MARKS_MENU:1");
  EXPECT_FALSE(platform::is_loaded("sk1_wagwoord"));
}

TEST_F(password_windows_test, a_protected_button_is_red_and_shows_the_lock) {
  write_c_file(passwords_file,
               default_system_line + pair_line("MARKS_MENU:2", "boek") + pair_line("MARKS_MENU:1", "   "));
  platform::form* menu = show_main_menu();
  EXPECT_EQ(button_text_colour(road(menu, 1)), plain_button_colour);  // a blank password protects nothing
  EXPECT_EQ(button_text_colour(road(menu, 2)), protected_button_colour);
  EXPECT_EQ(road(menu, 2)->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
  auto* lock = menu->control<QLabel>("password_show");
  // Sends a plain mouse move to the widget, as hovering would.
  auto move_over = [](QWidget* w) {
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  };
  move_over(road(menu, 2));
  // The lock label shows over a protected button and hides again over a plain one or over the menu
  // itself.
  EXPECT_TRUE(lock->isVisibleTo(menu));
  move_over(road(menu, 1));
  EXPECT_FALSE(lock->isVisibleTo(menu));
  move_over(road(menu, 2));
  move_over(menu);
  EXPECT_FALSE(lock->isVisibleTo(menu));
}

TEST_F(password_windows_test, the_prompt_takes_the_password_in_any_letter_case) {
  write_c_file(passwords_file, default_system_line + pair_line("MARKS_MENU:2", "boek"));
  show_main_menu();
  // The stored password is lower-case, and the typed "BoEk" still matches, so the comparison
  // ignores letter case.
  answer_prompt("BoEk");
  EXPECT_TRUE(password_check("MARKS_MENU", 2));
  EXPECT_TRUE(g_password_ok);
  EXPECT_EQ(dialogs.beeps(), 0);
  EXPECT_FALSE(platform::is_loaded("sk1_wagwoord"));
}

TEST_F(password_windows_test, the_prompt_in_afrikaans) {
  g_language = true;
  write_c_file(passwords_file, default_system_line + pair_line("MARKS_MENU:1", "een"));
  show_main_menu();
  test::when_shown("sk1_wagwoord", [](platform::form* prompt) {
    EXPECT_EQ(prompt->caption(), "WAGWOORD");
    EXPECT_EQ(prompt->control<QLabel>("scr_wwd_txt")->text(), "WAGWOORD");
    test::type_text(prompt, "scr_wagwoord", "een");
    test::click(prompt, "wagwoord_ok");
  });
  EXPECT_TRUE(password_check("MARKS_MENU", 1));
}

TEST_F(password_windows_test, a_wrong_password_beeps_twice_and_opens_nothing) {
  write_c_file(passwords_file, default_system_line + pair_line("MARKS_MENU:2", "boek"));
  platform::form* menu = show_main_menu();
  // The trailing blank is kept, so "boek " does not match "boek".
  answer_prompt("boek ");
  test::click(menu, "punte_menu_2");
  EXPECT_FALSE(g_password_ok);
  // A wrong answer counts two beeps and leaves the sub-menu unloaded.
  EXPECT_EQ(dialogs.beeps(), 2);
  EXPECT_FALSE(platform::is_loaded("punte_menu2"));
}

TEST_F(password_windows_test, key_2_asks_as_the_click_does) {
  write_c_file(passwords_file, default_system_line + pair_line("MARKS_MENU:2", "boek"));
  platform::form* menu = show_main_menu();
  answer_prompt("boek");
  // The top-row 2 key goes through the same password check as a click on road 2.
  test::press_key(menu, Qt::Key_2);
  EXPECT_TRUE(g_password_ok);
  EXPECT_TRUE(platform::is_loaded("punte_menu2"));
}

// By its frame, or by Escape on the password box (with or without a
// password typed), in both languages.
TEST_F(password_windows_test, closing_the_prompt_by_its_frame_or_escape_refuses) {
  const struct {
    bool afrikaans;
    // Each case is either closed by the frame or given a typed text followed by Escape.
    const char* typed;  // nullptr: closed by the frame
  } cases[] = {{false, nullptr}, {false, ""}, {true, "een"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "frame");
    g_language = c.afrikaans;
    write_c_file(passwords_file, default_system_line + pair_line("MARKS_MENU:1", "een"));
    show_main_menu();
    const int beeps = dialogs.beeps();
    const char* typed = c.typed;
    test::when_shown("sk1_wagwoord", [typed](platform::form* prompt) {
      if (!typed) {
        prompt->close();
        return;
      }
      test::type_text(prompt, "scr_wagwoord", QString::fromLatin1(typed));
      test::press_key(prompt->control<QLineEdit>("scr_wagwoord"), Qt::Key_Escape);
      // Closes the prompt if Escape failed to, so that the waiting password_check returns and the
      // test does not hang.
      if (platform::is_loaded("sk1_wagwoord")) {
        ADD_FAILURE() << "Escape left the prompt open";
        prompt->close();
      }
    });
    EXPECT_FALSE(password_check("MARKS_MENU", 1));
    EXPECT_FALSE(g_password_ok);
    // Each way of closing counts as one refusal and one beep.
    EXPECT_EQ(dialogs.beeps(), beeps + 1);
    EXPECT_FALSE(platform::is_loaded("sk1_wagwoord"));
  }
}

TEST_F(password_windows_test, a_blank_typed_before_a_password_belongs_to_it) {
  show_main_menu();
  // The confirmation "abc" matches " abc" without the outer blanks, but the leading blank is
  // stored as part of the password.
  administer_button_one(" abc", "abc");
  for (const auto& [typed, accepted] : {std::pair{QString("abc"), false}, std::pair{QString(" ABC"), true}}) {
    answer_prompt(typed);
    EXPECT_EQ(password_check("MARKS_MENU", 1), accepted) << typed.toStdString();
  }
}

// A right click runs the administration for that button under its caption. The colour changes only
// when the menu is loaded again, but the password is asked at once.
TEST_F(password_windows_test, right_click_administers_and_the_colour_follows_at_the_next_load) {
  platform::form* menu = show_main_menu();
  dialogs.expect_input("SYSTEM PASSWORD").type("w$ombat$rx");
  dialogs.expect_input("PASSWORD FOR \nMARKS BOOK").type("Boek");
  dialogs.expect_input("CONFIRM PASSWORD FOR \nMARKS BOOK").type("Boek");
  QTest::mouseClick(road(menu, 2), Qt::RightButton);
  dialogs.verify();
  EXPECT_EQ(button_text_colour(road(menu, 2)), plain_button_colour);  // until the next load
  EXPECT_FALSE(platform::is_loaded("punte_menu2"));                   // a right click opens nothing
  // Right after it was set, the password is asked, in any letter case.
  answer_prompt("BOEK");
  EXPECT_TRUE(password_check("MARKS_MENU", 2));
  platform::unload_form("punte_mnu");
  menu = show_main_menu();
  EXPECT_EQ(button_text_colour(road(menu, 2)), protected_button_colour);
}

TEST_F(password_windows_test, each_menu_load_appends_the_file_and_a_change_takes_the_first_entry) {
  write_c_file(passwords_file,
               default_system_line + pair_line("MARKS2_MENU:1", "een") + pair_line("MARKS2_MENU:4", "vier"));
  show_main_menu();
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(platform::show_form("punte_menu2"), nullptr);
    platform::unload_form("punte_menu2");
  }
  password_list list = menu_password_list();
  // Each load of the main menu or the sub-menu appends the file's two pairs again: three loads
  // give six entries.
  ASSERT_EQ(list.count(), 6);  // the main menu's load and two sub-menu loads
  // find returns the first match, at index 1.
  EXPECT_EQ(list.find("MARKS2_MENU:4"), 1);

  platform::form* sub = platform::show_form("punte_menu2");
  dialogs.expect_input("SYSTEM PASSWORD").type("w$ombat$rx");
  dialogs.expect_input("PASSWORD FOR \nSYMBOL DISTRIBUTION").type("nuut");
  dialogs.expect_input("CONFIRM PASSWORD FOR \nSYMBOL DISTRIBUTION").type("nuut");
  // This is a further load, after which the list has more entries. The administration changes the
  // first entry for the key, and the rewritten file still holds each key once.
  QTest::mouseClick(road(sub, 4), Qt::RightButton);
  dialogs.verify();
  EXPECT_EQ(hex(c_file(passwords_file)), hex(default_system_line + pair_line("MARKS2_MENU:1", "een") +
                                             pair_line("MARKS2_MENU:4", "nuut")));
  EXPECT_EQ(menu_password_list().password_at(1), "nuut");
}

}  // namespace
}  // namespace km
