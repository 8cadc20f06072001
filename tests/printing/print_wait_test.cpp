// The wait for the printer: while the program waits for the print system to
// say what became of a report's job, the progress window tells that it
// waits and offers a way out, and takes every key for itself; the teacher
// who leaves it (Escape, or its button by Space or Enter) is told nothing
// yet, and is told the job's end, whatever it is, when it comes.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "platform/ui/printer/system_printer_device.h"
#include "printing/print_job_end.h"
#include "printing/wys_druk_vordering.h"
#include "printing_fixture.h"
#include "support/fake_cups.h"

namespace km::test {
namespace {

using platform::cups_job_status;
using platform::msg_icon;
using state = cups_job_status::state;

const cups_job_status printing{state::processing, "job-printing", "", false, ""};
const cups_job_status aborted{state::aborted, "aborted-by-system", "The fuser overheated", false, ""};
const cups_job_status completed{state::completed, "job-completed-successfully", "", false, ""};

class print_wait_test : public printing_test {
 protected:
  void SetUp() override {
    printing_test::SetUp();
    cups_system.installed = {{"Office", true}};
    office = std::make_shared<platform::system_printer_device>("Office");
    office->set_follow_time(std::chrono::milliseconds(500));
    platform::printer().set_device(office);
    g_print_title = QStringLiteral("MARK LIST 10A");
  }

  // Prints one page on the office printer, with the progress window up.
  void print_page() {
    g_print_go = true;
    begin_print_job();
    platform::printer().print(QStringLiteral("Learner 1"));
  }

  // Ends the job, doing `action` on the progress window once it waits for
  // the printer; what the window showed then is kept.
  void end_job_leaving(const std::function<void()>& action) {
    bool acted = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      wys_druk_vordering* window = progress_window();
      // Acted on once the window has the keyboard, as the teacher sees it.
      if (acted || !window || !window->waiting() || QApplication::activeWindow() != window) return;
      acted = true;
      poll.stop();
      shown_page = window->wdv_bladsy()->text();
      shown_button = window->wdv_los()->isVisible() ? window->wdv_los()->text() : QString();
      focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
      // A key meant for another window goes nowhere while it waits.
      QTest::keyClicks(&behind, QStringLiteral("x"));
      action();
    });
    poll.start();
    end_print_job(false, false);
    poll.stop();
    EXPECT_TRUE(acted) << "the progress window never waited for the printer";
  }

  // Lets the event loop run until every expected message came.
  void wait_for_messages() {
    QElapsedTimer waited;
    waited.start();
    while (dialogs.pending() > 0 && waited.elapsed() < 20000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(10);
    }
  }

  fake_cups cups_system;
  std::shared_ptr<platform::system_printer_device> office;
  QLineEdit behind;
  QString shown_page, shown_button, focus;
};

TEST_F(print_wait_test, the_teacher_leaves_the_wait_and_is_told_the_jobs_end_when_it_comes) {
  const struct {
    const char* what;
    int key;  // the key that leaves
    bool afrikaans;
    std::vector<cups_job_status> later;  // after the first look
    bool printing_time_up;               // the clock passes the time a printing job is waited for
    std::vector<std::pair<const char*, msg_icon>> told;
  } cases[] = {
      {"Escape, then the job fails",
       Qt::Key_Escape,
       false,
       {printing, aborted},
       false,
       {{"PRINTING FAILED !!\r\nThe printer Office took the document but could not print it. The "
         "fuser overheated",
         msg_icon::critical}}},
      {"Space on the button, then the job prints",
       Qt::Key_Space,
       true,
       {printing, completed},
       false,
       {{"DRUKWERK VOLTOOI (1 bladsye)", msg_icon::information}}},
      {"Enter on the button, then the job is long at the printer and fails",
       Qt::Key_Return,
       false,
       {printing, printing, aborted},
       true,
       {{"PRINTING STILL AT THE PRINTER !!\r\nThe printer Office is still printing the document; the print "
         "system has not said it is done.",
         msg_icon::exclamation},
        {"PRINTING FAILED !!\r\nThe printer Office took the document but could not print it. The "
         "fuser overheated",
         msg_icon::critical}}},
  };
  behind.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_language = c.afrikaans;
    cups_system.statuses = {printing};
    cups_system.statuses.insert(cups_system.statuses.end(), c.later.begin(), c.later.end());
    cups_system.status_questions.clear();
    behind.clear();
    print_page();
    // Nothing is told while the teacher has left and the job is not over.
    end_job_leaving([&] { press_on_focus(c.key); });
    dialogs.verify();
    EXPECT_EQ(shown_page, c.afrikaans ? "WAG VIR DIE DRUKKER ..." : "WAITING FOR THE PRINTER ...");
    EXPECT_EQ(shown_button, c.afrikaans ? "GAAN VOORT MET WERK" : "CARRY ON WORKING");
    EXPECT_EQ(focus, "wdv_los");
    EXPECT_EQ(behind.text(), QString());
    EXPECT_FALSE(progress_window()->isVisible());
    EXPECT_FALSE(progress_window()->waiting());
    EXPECT_EQ(platform::jobs_followed(), 1);

    if (c.printing_time_up) clock_.advance_ms(60 * 1000);
    for (const auto& [text, icon] : c.told) dialogs.expect_message(QString::fromUtf8(text)).icon(icon);
    wait_for_messages();
    dialogs.verify();
    platform::stop_following_jobs();
  }
}

// Without a key from the teacher the wait goes on until the print system
// says the job's end, which is told at once.
TEST_F(print_wait_test, a_teacher_who_stays_is_told_the_end_as_the_wait_ends) {
  cups_system.statuses = {printing, printing, aborted};
  print_page();
  dialogs
      .expect_message(
          QStringLiteral("PRINTING FAILED !!\r\nThe printer Office took the document but could not print "
                         "it. The fuser overheated"))
      .icon(msg_icon::critical);
  end_print_job(false, false);
  dialogs.verify();
  EXPECT_EQ(cups_system.status_questions.size(), 3u);
  EXPECT_EQ(platform::jobs_followed(), 0);
  EXPECT_FALSE(progress_window()->wdv_los()->isVisible());
}

}  // namespace
}  // namespace km::test
