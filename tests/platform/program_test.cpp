// The end of the program: hooks, closing every numbered file, the
// exception the application's main catches, and handlers that end the
// program from inside the event loop.
#include "platform/program.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/dialog_language.h"
#include "platform/fake_clock/fake_clock.h"
#include "platform/form_timer.h"
#include "platform/numbered_files.h"
#include "support/scripted_dialogs.h"
#include "support/temp_drives.h"

namespace km::platform {
namespace {

// Each test gets a fresh temp_drives member for its own life, and the tests reach it through
// drive-letter paths such as C:\a.txt.
class program_test : public km::test::clean_state_test {
 protected:
  km::test::temp_drives drives;
};

TEST_F(program_test, title) { EXPECT_EQ(program_title(), "KORVA-MARKS"); }

// Hooks 1, 2 and 3 are added, and 2 is removed by the handle add_end_hook returned. end_program
// then runs 3 before 1, hook 3 still finds file 11 open, and both files are closed by the time
// program_ended reaches the test.
TEST_F(program_test, end_program_runs_the_hooks_closes_every_file_and_throws) {
  open_file(11, "C:\\a.txt", open_mode::output);
  open_file(101, "C:\\b.dat", open_mode::random, 44);
  std::vector<int> order;
  bool files_open_in_hook = false;
  add_end_hook([&] { order.push_back(1); });
  const int removed = add_end_hook([&] { order.push_back(2); });
  add_end_hook([&] {
    order.push_back(3);
    files_open_in_hook = is_numbered_file_open(11);
  });
  remove_end_hook(removed);
  EXPECT_THROW(end_program(), program_ended);
  EXPECT_EQ(order, std::vector<int>({3, 1})) << "last added runs first";
  EXPECT_TRUE(files_open_in_hook) << "the hooks run before the files close";
  EXPECT_FALSE(is_numbered_file_open(11));
  EXPECT_FALSE(is_numbered_file_open(101));
  EXPECT_TRUE(program_has_ended());
}

// The throwing hook was added last, so it runs first. Its what() text is shown as a critical
// message, and the earlier hook and the closing of file 12 still follow before program_ended is
// thrown.
TEST_F(program_test, a_failing_hook_is_reported_and_the_rest_still_runs) {
  km::test::scripted_dialogs dialogs;
  dialogs.expect_message("tray icon gone").icon(msg_icon::critical);
  open_file(12, "C:\\c.txt", open_mode::output);
  bool second_ran = false;
  add_end_hook([&] { second_ran = true; });
  add_end_hook([] { throw std::runtime_error("tray icon gone"); });
  EXPECT_THROW(end_program(), program_ended);
  EXPECT_TRUE(second_ran);
  EXPECT_FALSE(is_numbered_file_open(12));
  dialogs.verify();
}

// A hook that calls end_program again must not start the hooks over: runs stays 1, and only the
// outer call's program_ended reaches the test.
TEST_F(program_test, a_hook_that_ends_the_program_again_does_not_loop) {
  int runs = 0;
  add_end_hook([&] {
    ++runs;
    end_program();
  });
  EXPECT_THROW(end_program(), program_ended);
  EXPECT_EQ(runs, 1);
}

// run_handler takes in the program_ended thrown inside the handler, so after_end stays false and
// the test goes on. Only the next pump_events throws the end again, and a later one, even with a
// timer set up, returns normally.
TEST_F(program_test, a_handler_that_ends_the_program_stops_the_waits_above_it) {
  fake_clock fake;
  scoped_clock use(fake);
  bool after_end = false;
  run_handler([&] {
    end_program();
    after_end = true;
  });
  EXPECT_FALSE(after_end);
  EXPECT_TRUE(program_has_ended());
  // The wait that comes next throws the end again, once.
  EXPECT_THROW(pump_events(), program_ended);
  form_timer t(nullptr, "t", 10, true);
  EXPECT_NO_THROW(pump_events());
}

// The shown text is UNEXPECTED ERROR:, the exception text, a blank line and a closing sentence,
// titled with the program title. Once the language source returns afrikaans, that frame is
// translated, but the exception text stays as thrown.
TEST_F(program_test, a_handler_failure_is_shown_and_the_program_goes_on) {
  km::test::scripted_dialogs dialogs;
  dialogs.expect_message("UNEXPECTED ERROR: disk full\r\n\r\nThe step was stopped; the program goes on.")
      .icon(msg_icon::critical)
      .title("KORVA-MARKS");
  run_handler([] { throw std::runtime_error("disk full"); });
  EXPECT_FALSE(program_has_ended());
  dialogs.verify();
  set_dialog_language_source([] { return dialog_language::afrikaans; });
  dialogs.expect_message("ONVERWAGTE FOUT: disk full\r\n\r\nDie stap is gestaak; die program gaan voort.")
      .icon(msg_icon::critical);
  run_handler([] { throw std::runtime_error("disk full"); });
  dialogs.verify();
}

}  // namespace
}  // namespace km::platform
