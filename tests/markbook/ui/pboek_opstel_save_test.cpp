// SAVE and UPDATE of the set-up window when the set-up cannot be written
// as typed: a set-up file that cannot be written, and one that another
// computer changed, made or removed since the window read it, or whose book
// or learner table another program holds. Nothing is written then, the
// book is left alone and the window stays in the set-up with the rows as
// typed.
#include <QDir>
#include <QPushButton>
#include <memory>
#include <optional>

#include "markbook/setup_grid_rows.h"
#include "pboek_opstel_fixture.h"
#include "platform/dbase/dbf_lock.h"
#include "platform/dbase/dbf_table.h"
#include "platform/dbase/recordset.h"
#include "platform/dialogs.h"
#include "support/lock_holder.h"

namespace km::test {
namespace {

using platform::msg_answer;
using platform::msg_buttons;
using platform::msg_icon;

const QString book_of_1 = QStringLiteral("C:\\DATA\\marks1.dbf");

// A record of a learner no longer in the class, which an update deletes.
void add_learner_who_left() {
  platform::recordset rs(std::make_unique<platform::dbf_table>(platform::to_native_path(book_of_1),
                                                               platform::dbf_table::access::read_write));
  rs.add_new();
  rs.set_value(0, platform::Value(99999));
  rs.set_value(1, platform::Value(QStringLiteral("LEFT THE SCHOOL")));
  rs.update();
}

class setup_save_test : public pboek_opstel_test {
 protected:
  // A set-up saved before, and its book with a learner who left (whom an
  // update deletes); the window reads it again and a task is retyped. The
  // rows as typed.
  setup_rows retype_saved_setup() {
    open_with_saved_example();
    window->pboek_opstel_save_Click();
    add_learner_who_left();
    choose(1);
    return retype_first_task();
  }
  setup_rows retype_first_task() {
    setup().set_text_matrix(1, 1, QStringLiteral("MY TASK"));
    return rows_of_setup_grid(setup());
  }
  // The window stays in the set-up, with the rows as typed and its buttons
  // usable for another try.
  void expect_still_in_setup(const setup_rows& typed) const {
    EXPECT_TRUE(window->setup_shown());
    EXPECT_TRUE(find_control(window, QStringLiteral("pboek_grid"))->isVisible());
    EXPECT_FALSE(find_control(window, QStringLiteral("vak_grid"))->isVisible());
    EXPECT_EQ(rows_of_setup_grid(setup()), typed);
    EXPECT_TRUE(button(QStringLiteral("pboek_opstel_stoor"))->isEnabled());
    EXPECT_TRUE(button(QStringLiteral("pboek_data_ins"))->isEnabled());
  }
};

// A folder stands where the set-up file would be: no writer, root
// included, can put the file there.
TEST_F(setup_save_test, a_setup_that_cannot_be_written_stays_as_typed_until_it_is_saved) {
  open_window();
  choose(1);
  window->fill_example_setup();
  setup().set_text_matrix(1, 1, QStringLiteral("MY TASK"));
  const setup_rows typed = rows_of_setup_grid(setup());
  const QString native = platform::to_native_path(window->setup_path());
  ASSERT_TRUE(QDir().mkpath(native));
  const QString failed = window->setup_path() + QStringLiteral(" (Path/File access error)");
  for (const char* name : {"pboek_opstel_save", "pboek_opstel_stoor"}) {
    SCOPED_TRACE(name);
    dialogs.expect_message(failed).icon(msg_icon::critical);
    EXPECT_TRUE(click(window, QString::fromLatin1(name)));
    expect_still_in_setup(typed);
    EXPECT_FALSE(platform::file_exists(book_of_1)) << "no update of a set-up not written";
  }
  ASSERT_TRUE(QDir().rmdir(native));
  EXPECT_TRUE(click(window, QStringLiteral("pboek_opstel_save")));
  EXPECT_EQ(read_setup_file(setup_path_of(1)).rows, typed);
  EXPECT_TRUE(platform::file_exists(book_of_1));
  EXPECT_FALSE(window->setup_shown());
  EXPECT_TRUE(find_control(window, QStringLiteral("vak_grid"))->isVisible());
}

// A task row inserted while the disk is full for the set-up file: the book
// is shifted, the set-up not saved. Once there is room again SAVE saves the
// rows the window shows, never refused as a change made elsewhere.
TEST_F(setup_save_test, a_row_change_whose_setup_was_not_saved_is_saved_once_there_is_room) {
  open_with_saved_example();
  window->pboek_opstel_save_Click();
  choose(1);
  const QString path = window->setup_path();
  auto filled = std::make_unique<disk_full_for>(QStringLiteral("setup_"));
  dialogs.expect_input(QStringLiteral("INSERT BEFORE LINE ...")).type(QStringLiteral("5"));
  dialogs.expect_message(path + QStringLiteral(" (Disk full)")).icon(msg_icon::critical);
  window->pboek_data_ins_Click();
  filled.reset();
  const setup_rows shown = rows_of_setup_grid(setup());
  EXPECT_EQ(shown[5].task_project, QStringLiteral("CLASS WORK"));
  expect_still_in_setup(shown);
  EXPECT_TRUE(click(window, QStringLiteral("pboek_opstel_save")));
  EXPECT_EQ(read_setup_file(path).rows, shown);
  EXPECT_FALSE(window->setup_shown());
  EXPECT_EQ(platform::list_files(QStringLiteral("C:\\DATA"), QStringLiteral("*.jnl")), QStringList());
}

// What happens to the set-up file or the book after the window read it.
enum class meanwhile { rewritten, removed, made, book_held };

struct setup_refusal {
  const char* name;
  meanwhile change;
  bool afrikaans;
};

class refused_setup_save : public setup_save_test, public ::testing::WithParamInterface<setup_refusal> {};

// Another computer's set-up: other rows than this window's.
setup_rows other_computers_rows() {
  setup_rows rows;
  rows[0] = {QStringLiteral("OTHER TEST"), QStringLiteral("25"), {}, {}, {}};
  rows[1] = {QStringLiteral("OTHER TASK"), QStringLiteral("40"), {}, {}, {}};
  return rows;
}

QString changed_message(const QString& setup_path, bool afrikaans) {
  if (afrikaans)
    return QStringLiteral("PUNTEBOEK OPSTELLING ") + setup_path +
           QStringLiteral(
               " IS OP 'N ANDER REKENAAR VERANDER ... NIKS IS GESTOOR NIE !\r\n"
               "GAAN UIT MET EXIT EN MAAK DIE OPSTELLING WEER OOP OM DAARDIE VERANDERINGE TE SIEN ...");
  return QStringLiteral("MARK BOOK SETUP ") + setup_path +
         QStringLiteral(
             " WAS CHANGED ON ANOTHER COMPUTER ... NOTHING WAS SAVED !\r\n"
             "EXIT AND OPEN THE SETUP AGAIN TO SEE THOSE CHANGES ...");
}

// SAVE, UPDATE, INSERT and DELETE are each refused with the message, and
// neither the set-up file nor the book changes.
TEST_P(refused_setup_save, leaves_the_file_the_book_and_the_typed_rows) {
  const setup_refusal& c = GetParam();
  g_language = c.afrikaans;
  setup_rows typed;
  if (c.change == meanwhile::made) {
    open_window();
    choose(1);
    window->fill_example_setup();
    typed = retype_first_task();
  } else {
    typed = retype_saved_setup();
  }
  const QString path = window->setup_path();
  std::optional<lock_holder> holder;
  switch (c.change) {
    case meanwhile::rewritten:
    case meanwhile::made:
      write_setup_file(path, other_computers_rows());
      break;
    case meanwhile::removed:
      platform::delete_file(path);
      break;
    case meanwhile::book_held:
      holder.emplace(platform::to_native_path(book_of_1));
      ASSERT_TRUE(holder->locked());
      break;
  }
  const bool setup_there = platform::file_exists(path);
  const QByteArray setup_before = setup_there ? file_bytes(path) : QByteArray();
  const bool book_there = platform::file_exists(book_of_1);
  const QByteArray book_before = book_there ? file_bytes(book_of_1) : QByteArray();
  const QString refusal =
      c.change == meanwhile::book_held
          ? QStringLiteral("DATASET C:\\DATA\\marks1  ALREADY IN  USE ... TRY AGAIN LATER !")
          : changed_message(path, c.afrikaans);

  for (const char* name : {"pboek_opstel_save", "pboek_opstel_stoor"}) {
    SCOPED_TRACE(name);
    dialogs.expect_message(refusal).icon(msg_icon::critical);
    EXPECT_TRUE(click(window, QString::fromLatin1(name)));
  }
  dialogs
      .expect_input(c.afrikaans ? QStringLiteral("VOEG IN VOOR LYN ...")
                                : QStringLiteral("INSERT BEFORE LINE ..."))
      .type(QStringLiteral("3"));
  dialogs.expect_message(refusal).icon(msg_icon::critical);
  window->pboek_data_ins_Click();
  edit_row(5);
  const QString name = setup().text_matrix(5, 1);
  dialogs
      .expect_message(c.afrikaans
                          ? QStringLiteral("WIL U DEFNITIEF \"") + name + QStringLiteral("\" UITVEE ?")
                          : QStringLiteral("DO YOU WISH TO DELETE \"") + name + QStringLiteral("\" ?"))
      .buttons(msg_buttons::yes_no)
      .icon(msg_icon::information)
      .answer(msg_answer::yes);
  dialogs.expect_message(refusal).icon(msg_icon::critical);
  window->pboek_data_del_Click();

  expect_still_in_setup(typed);
  ASSERT_EQ(platform::file_exists(path), setup_there);
  if (setup_there) {
    EXPECT_EQ(file_bytes(path), setup_before);
  }
  ASSERT_EQ(platform::file_exists(book_of_1), book_there);
  if (book_there) {
    EXPECT_EQ(file_bytes(book_of_1), book_before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    after_the_window_read_it, refused_setup_save,
    ::testing::Values(setup_refusal{"setup_rewritten", meanwhile::rewritten, false},
                      setup_refusal{"setup_rewritten_afrikaans", meanwhile::rewritten, true},
                      setup_refusal{"setup_removed", meanwhile::removed, false},
                      setup_refusal{"setup_made", meanwhile::made, false},
                      setup_refusal{"book_held_by_another_program", meanwhile::book_held, false}),
    [](const ::testing::TestParamInfo<setup_refusal>& info) { return std::string(info.param.name); });

// Another program writes the learner table (it holds the table lock this
// program takes for writing): SAVE and UPDATE are refused before the
// set-up file is written, and neither file changes.
TEST_F(setup_save_test, a_learner_table_another_program_writes_refuses_the_save_before_anything_is_written) {
  const setup_rows typed = retype_saved_setup();
  const QString path = window->setup_path();
  const QByteArray setup_before = file_bytes(path);
  const QByteArray book_before = file_bytes(book_of_1);
  const lock_holder holder(platform::to_native_path(QStringLiteral("C:\\DATA\\punte1.dbf")),
                           platform::dbf_table_lock_offset, 1);
  ASSERT_TRUE(holder.locked());
  for (const char* name : {"pboek_opstel_save", "pboek_opstel_stoor"}) {
    SCOPED_TRACE(name);
    dialogs.expect_message(QStringLiteral("DATASET C:\\DATA\\punte1  ALREADY IN  USE ... TRY AGAIN LATER !"))
        .icon(msg_icon::critical);
    EXPECT_TRUE(click(window, QString::fromLatin1(name)));
    expect_still_in_setup(typed);
    EXPECT_EQ(file_bytes(path), setup_before);
    EXPECT_EQ(file_bytes(book_of_1), book_before);
  }
}

}  // namespace
}  // namespace km::test
