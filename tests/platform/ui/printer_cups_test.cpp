// Paper printing through the print system: which queue a job goes to, the
// job and its options as the print system receives them, refusals, and the
// width of rules on paper and in the PDF.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "platform/clock.h"
#include "platform/fake_clock/fake_clock.h"
#include "platform/ui/printer/device_choice.h"
#include "platform/ui/printer/job_follow.h"
#include "platform/ui/printer/pdf_device.h"
#include "platform/ui/printer/printer_dialog_paper.h"
#include "platform/ui/printer/printer_object.h"
#include "platform/ui/printer/recording_device.h"
#include "platform/ui/printer/system_printer_device.h"
#include "support/fake_cups.h"

namespace km::platform {
namespace {

using test::fake_cups;

// Tests paper printing against cups_system, which each test loads with installed queues, a
// refusal, or a sequence of job states, and then reads for the jobs and status questions it
// recorded. Printers are chosen by name through default_printer_name, make_printer_device and
// current_printer_device, where any name that is not a queue falls back to the PDF writer. A
// printer_object draws a page and end_doc hands the job over, while follow_last_job keeps asking
// about a job end_doc left unsettled. Rule width is checked by rasterizing the PDFs with pdftoppm.
// Queues must be set before a device is made or looked up.
class cups_test : public ::testing::Test {
 protected:
  // Each test starts with a fresh instance, so installed queues, statuses, jobs and
  // status_questions never carry over between tests.
  fake_cups cups_system;
};

TEST_F(cups_test, the_default_printer_is_the_default_queue_else_the_first_else_the_pdf_writer) {
  const struct {
    const char* what;
    std::vector<cups_queue> queues;
    const char* expected;
  } table[] = {
      {"no queue", {}, "KORVA-MARKS PDF"},
      {"one marked default", {{"Office", false}, {"Staffroom", true}}, "Staffroom"},
      {"none marked default", {{"Office", false}, {"Staffroom", false}}, "Office"},
  };
  // Each case replaces the installed queues, so the result reflects only that case's list.
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    cups_system.installed = c.queues;
    EXPECT_EQ(default_printer_name(), c.expected);
    // The printer a new session starts with is that one.
    printer_object p;
    EXPECT_EQ(p.device_name(), c.expected);
    // Any installed queue means a paper printer; with none, the PDF writer is the device. For "no
    // queue", paper is false and the cast must give null.
    const bool paper = !c.queues.empty();
    EXPECT_EQ(dynamic_cast<system_printer_device*>(p.shared_device().get()) != nullptr, paper);
  }
}

TEST_F(cups_test, the_queues_are_offered_as_they_are_now_then_the_pdf_writer) {
  cups_system.installed = {{"Office", false}, {"Staffroom", true}};
  // The list keeps the queues' installed order and appends the PDF writer. The second call, made
  // after Office is gone, shows the list is read afresh each time.
  EXPECT_EQ(available_printer_names(), QStringList({"Office", "Staffroom", "KORVA-MARKS PDF"}));
  cups_system.installed = {{"Staffroom", true}};
  EXPECT_EQ(available_printer_names(), QStringList({"Staffroom", "KORVA-MARKS PDF"}));
  // A name that is no queue gets the PDF writer standing in for it.
  const auto device = make_printer_device("Office");
  EXPECT_EQ(device->name(), "KORVA-MARKS PDF");
  EXPECT_TRUE(std::dynamic_pointer_cast<pdf_device>(device)->stands_in_for_printer());
}

TEST_F(cups_test, the_printer_choice_looks_the_queues_up_again) {
  cups_system.installed = {{"Office", true}, {"Staffroom", false}};
  // Long-edge duplex is attached to the Office device, so the kept device must be the very same
  // object that carries it.
  paper_handling duplex;
  duplex.duplex = duplex_choice::long_edge;
  const auto office = make_printer_device("Office", duplex);
  const auto chosen_file = pdf_device::to_file(QDir::temp().filePath("chosen.pdf"));
  const auto recorder = std::make_shared<recording_device>();

  // Still installed: kept, with the paper handling chosen for it.
  EXPECT_EQ(current_printer_device(office), office);
  // Removed: the default queue of the moment takes its place.
  cups_system.installed = {{"Staffroom", false}};
  // Staffroom is not marked default, but as the only queue it is the first one. This is the same
  // rule as in the first test.
  const auto after_removal = current_printer_device(office);
  EXPECT_EQ(after_removal->name(), "Staffroom");
  EXPECT_TRUE(dynamic_cast<system_printer_device*>(after_removal.get()));
  // Every queue gone: the PDF writer stands in, and a queue added later
  // takes over from it.
  cups_system.installed.clear();
  // With no queue left, the PDF writer comes back. Passing that device in later lets a newly added
  // Library queue replace it.
  const auto stand_in = current_printer_device(after_removal);
  EXPECT_EQ(stand_in->name(), "KORVA-MARKS PDF");
  cups_system.installed = {{"Library", false}};
  EXPECT_EQ(current_printer_device(stand_in)->name(), "Library");
  // A PDF file the user chose and the program's own devices stay.
  EXPECT_EQ(current_printer_device(chosen_file), chosen_file);
  EXPECT_EQ(current_printer_device(recorder), recorder);
}

// One page with a line of text and a rule, in the orientation given.
void print_sample_page(printer_object& p, page_orientation orientation) {
  // Orientation is set before anything is drawn, since the job's orientation option comes from it.
  p.set_orientation(orientation);
  p.print("Learner 1");
  // At 1440 twips per inch, this is a rule 2 inches long, 1 inch down.
  p.line(0, 1440, 2880, 1440);
}

TEST_F(cups_test, a_job_reaches_the_queue_as_a_pdf_with_every_option) {
  cups_system.installed = {{"Office", true}};
  const struct {
    const char* what;
    int copies;
    page_orientation orientation;
    color_mode colors;
    paper_handling paper;
    // The options arrive in a fixed order: media, copies, orientation (the IPP values 3 for
    // portrait, 4 for landscape), colour mode, then sides, media-source and page-ranges. The last
    // three appear only when chosen; an empty tray or range leaves its option out, as in the third
    // and fourth cases.
    std::vector<cups_option> expected;
  } table[] = {
      {"portrait, colour, as the printer likes",
       1,
       page_orientation::portrait,
       color_mode::color,
       {},
       {{"media", "A4"}, {"copies", "1"}, {"orientation-requested", "3"}, {"print-color-mode", "color"}}},
      {"landscape, black, everything chosen",
       3,
       page_orientation::landscape,
       color_mode::monochrome,
       {duplex_choice::long_edge, "tray-2", "1-3,5"},
       {{"media", "A4"},
        {"copies", "3"},
        {"orientation-requested", "4"},
        {"print-color-mode", "monochrome"},
        {"sides", "two-sided-long-edge"},
        {"media-source", "tray-2"},
        {"page-ranges", "1-3,5"}}},
      {"one-sided from the manual feed",
       1,
       page_orientation::portrait,
       color_mode::color,
       {duplex_choice::one_sided, "manual", ""},
       {{"media", "A4"},
        {"copies", "1"},
        {"orientation-requested", "3"},
        {"print-color-mode", "color"},
        {"sides", "one-sided"},
        {"media-source", "manual"}}},
      {"two-sided as the page lies: landscape binds on the short edge",
       1,
       page_orientation::landscape,
       color_mode::color,
       {duplex_choice::automatic, "", ""},
       {{"media", "A4"},
        {"copies", "1"},
        {"orientation-requested", "4"},
        {"print-color-mode", "color"},
        {"sides", "two-sided-short-edge"}}},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    // Cleared so the one job this case sends is the front entry.
    cups_system.jobs.clear();
    // Paper handling goes with the device when it is made, while copies and colours are set on the
    // printer_object.
    printer_object p(make_printer_device("Office", c.paper));
    p.set_job_name("MARK LIST 10A");
    p.set_copies(c.copies);
    p.set_colors(c.colors);
    print_sample_page(p, c.orientation);
    // On failure, the error text is streamed into the assertion message.
    ASSERT_TRUE(p.end_doc()) << p.last_error().text().toStdString();
    ASSERT_EQ(cups_system.jobs.size(), 1u);
    const fake_cups::job& job = cups_system.jobs.front();
    EXPECT_EQ(job.printer, "Office");
    EXPECT_EQ(job.title, "MARK LIST 10A");
    EXPECT_EQ(job.options, c.expected);
    // job.pdf holds the file's bytes as the print system read them, so it can be checked after the
    // file itself is deleted.
    EXPECT_TRUE(job.pdf.startsWith("%PDF-"));
    // The temporary file is gone once the job was handed over.
    EXPECT_FALSE(QFile::exists(job.pdf_path));
    EXPECT_EQ(p.last_page_count(), 1);
    // A queue job leaves no output file path; that path is kept only for file output.
    EXPECT_TRUE(p.last_output_path().isEmpty());
  }
}

TEST_F(cups_test, a_refused_job_fails_with_the_reason_the_print_system_gave) {
  cups_system.installed = {{"Office", true}};
  // With a refusal set, the job is still recorded, but it is turned down with this text.
  cups_system.refusal = "Destination \"Office\" is not accepting jobs.";
  printer_object p(make_printer_device("Office"));
  print_sample_page(p, page_orientation::portrait);
  EXPECT_FALSE(p.end_doc());
  EXPECT_EQ(p.last_error().what, print_error::kind::printer_refused);
  EXPECT_EQ(p.last_error().path, "Office");
  EXPECT_EQ(p.last_error().detail, "Destination \"Office\" is not accepting jobs.");
  ASSERT_EQ(cups_system.jobs.size(), 1u);
  // The temporary PDF is deleted after a refused job too.
  EXPECT_FALSE(QFile::exists(cups_system.jobs.front().pdf_path));
  // A failed end_doc still closes the document.
  EXPECT_FALSE(p.document_open());
}

TEST_F(cups_test, a_job_taken_is_followed_until_it_prints_fails_or_waits) {
  using state = cups_job_status::state;
  // The first three fields are the job's state, its reason keyword and its own message. In the
  // cases below, the fourth is true for a stopped queue and the fifth is what the case names call
  // the queue's word.
  const cups_job_status pending{state::pending, "none", "", false, ""};
  const cups_job_status printing{state::processing, "job-printing", "", false, ""};
  // The detail comes from the job's own message first, then the queue's word, then the reason
  // keyword. For example, "held" has neither message, so its detail is "job-hold-until-specified".
  // An empty status, as in "its state never read", gives job_state_unknown.
  const struct {
    const char* what;
    std::vector<cups_job_status> states;
    print_error::kind expected;
    const char* detail;
    int questions;  // how often the job was asked about; 0: at least twice
  } table[] = {
      {"done at once",
       {{state::completed, "job-completed-successfully", "", false, ""}},
       print_error::kind::none,
       "",
       1},
      {"its state never read", {{}}, print_error::kind::job_state_unknown, "", 0},
      {"its state read only on the second question, done",
       {{}, {state::completed, "job-completed-successfully", "", false, ""}},
       print_error::kind::none,
       "",
       2},
      {"aborted after printing began",
       {pending, printing, {state::aborted, "aborted-by-system", "The paper tray is jammed", false, ""}},
       print_error::kind::job_failed,
       "The paper tray is jammed",
       3},
      {"cancelled with only the queue's word",
       {pending, {state::cancelled, "job-canceled-by-user", "", false, "Jam"}},
       print_error::kind::job_failed,
       "Jam",
       2},
      {"waiting on a stopped queue",
       {{state::pending, "printer-stopped", "", true, "Out of toner"}},
       print_error::kind::job_waiting,
       "Out of toner",
       1},
      {"stopped while printing",
       {printing, {state::stopped, "printer-stopped", "Jammed", false, ""}},
       print_error::kind::job_waiting,
       "Jammed",
       2},
      {"held",
       {{state::held, "job-hold-until-specified", "", false, ""}},
       print_error::kind::job_held,
       "job-hold-until-specified",
       1},
      {"held by the printer with its own word",
       {{state::held, "job-hold-until-specified, resources-are-not-ready", "the printer is on fire", false,
         ""}},
       print_error::kind::job_held,
       "the printer is on fire",
       1},
      {"held with only the queue's word",
       {{state::held, "resources-are-not-ready", "", false, "Warming up"}},
       print_error::kind::job_held,
       "Warming up",
       1},
      // Printing without a word of a problem is waited for longer, and is
      // still not complete until the print system says so.
      {"still printing when the longer time is up",
       {pending, printing},
       print_error::kind::job_printing,
       "",
       0},
      {"still printing, the printer reporting only low toner",
       {pending, {state::processing, "job-printing", "", false, "", "toner-low-report"}},
       print_error::kind::job_printing,
       "",
       0},
      {"printing, then done within the longer time",
       {pending,
        printing,
        printing,
        printing,
        printing,
        printing,
        {state::completed, "job-completed-successfully", "", false, ""}},
       print_error::kind::none,
       "",
       7},
      {"still waiting its turn when the time is up", {pending}, print_error::kind::job_not_printed, "", 0},
      {"still in hand when the time is up, the printer unreachable",
       {pending,
        {state::processing, "job-printing", "The printer may not exist or is unavailable at this time.",
         false, "The printer may not exist or is unavailable at this time.", "none"}},
       print_error::kind::job_not_printed,
       "The printer may not exist or is unavailable at this time.",
       0},
      {"still in hand when the time is up, the queue offline",
       {pending, {state::processing, "job-printing", "", false, "", "offline-report"}},
       print_error::kind::job_not_printed,
       "offline-report",
       0},
      {"waiting behind a job the printer cannot take",
       {{state::pending, "none", "", false, "Unable to connect", "other-error"}},
       print_error::kind::job_not_printed,
       "Unable to connect",
       0},
  };
  cups_system.installed = {{"Office", true}};
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    // Each question takes the next status in order: "printing, then done within the longer time"
    // lists 7 states and expects 7 questions.
    cups_system.statuses = c.states;
    cups_system.status_questions.clear();
    const auto office = std::make_shared<system_printer_device>("Office");
    // 300 ms bounds how long end_doc waits on the job. The cases marked 0 questions are the ones
    // that reach that bound.
    office->set_follow_time(std::chrono::milliseconds(300));
    printer_object p(office);
    print_sample_page(p, page_orientation::portrait);
    EXPECT_EQ(p.end_doc(), c.expected == print_error::kind::none);
    EXPECT_EQ(p.last_error().what, c.expected);
    EXPECT_EQ(p.last_error().detail, c.detail);
    // The path names the queue only when something went wrong; on success it stays empty.
    EXPECT_EQ(p.last_error().path, c.expected == print_error::kind::none ? "" : "Office");
    ASSERT_FALSE(cups_system.status_questions.empty());
    // The first question must be about this case's job, number 17 on Office.
    EXPECT_EQ(cups_system.status_questions.front(), std::make_pair(QString("Office"), 17));
    if (c.questions > 0)
      EXPECT_EQ(int(cups_system.status_questions.size()), c.questions);
    else
      EXPECT_GE(cups_system.status_questions.size(), 2u);
    // Put back so the next case's job is numbered 17 again.
    cups_system.next_job_id = 17;
  }
}

// Runs the event loop until `done` or `ms` have passed.
template <typename Done>
void pump_until(Done done, int ms) {
  // Measured in real time, not on the clock the program uses, so advancing a fake_clock does not
  // shorten the wait.
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < ms) {
    // Up to 20 ms of events, then a short sleep, so the loop does not spin while following runs on
    // timers. A timeout just ends the loop; the caller checks the outcome.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
}

TEST_F(cups_test, a_job_told_before_it_was_over_is_followed_and_its_later_failure_hold_or_stop_told) {
  using state = cups_job_status::state;
  using kind = print_error::kind;
  // A processing job with a message but no end, so with a zero follow time end_doc reports
  // job_not_printed and leaves the job unsettled.
  const cups_job_status unreachable{state::processing, "job-printing", "The printer may not exist", false,
                                    ""};
  const cups_job_status held{state::held, "job-hold-until-specified", "the printer is on fire", false, ""};
  const cups_job_status printing{state::processing, "job-printing", "", false, ""};
  const struct {
    const char* what;
    std::vector<cups_job_status> later;              // the states after the one the outcome was told on
    // An outcome is told on each change into it, not on each status: "held later, then cancelled"
    // tells job_held once for two held states. Released and held again tells it twice. A completed
    // or empty later status ends the following without telling anything.
    std::vector<std::pair<kind, const char*>> told;  // what was told later, in order
  } table[] = {
      {"aborted later",
       {unreachable, unreachable, {state::aborted, "aborted-by-system", "The fuser overheated", false, ""}},
       {{kind::job_failed, "The fuser overheated"}}},
      {"cancelled later with only the queue's word",
       {unreachable, {state::cancelled, "job-canceled-by-user", "", false, "Jam"}},
       {{kind::job_failed, "Jam"}}},
      {"printed later", {unreachable, {state::completed, "job-completed-successfully", "", false, ""}}, {}},
      {"forgotten by the print system later", {unreachable, {}}, {}},
      {"held later, then cancelled",
       {unreachable, held, held, {state::cancelled, "job-canceled-by-user", "", false, "Jam"}},
       {{kind::job_held, "the printer is on fire"}, {kind::job_failed, "Jam"}}},
      {"its queue stopped later, then printed",
       {{state::processing, "job-printing", "", true, "Out of toner"},
        {state::pending, "printer-stopped", "", true, "Out of toner"},
        {state::completed, "job-completed-successfully", "", false, ""}},
       {{kind::job_waiting, "Out of toner"}}},
      {"held, released, held again, then aborted",
       {held, printing, held, {state::aborted, "aborted-by-system", "", false, ""}},
       {{kind::job_held, "the printer is on fire"},
        {kind::job_held, "the printer is on fire"},
        {kind::job_failed, "aborted-by-system"}}},
  };
  cups_system.installed = {{"Office", true}};
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    // The first status is the one end_doc reads; the case's later ones follow it.
    cups_system.statuses = {unreachable};
    cups_system.statuses.insert(cups_system.statuses.end(), c.later.begin(), c.later.end());
    cups_system.status_questions.clear();
    const auto office = std::make_shared<system_printer_device>("Office");
    // A zero follow time makes end_doc return after its single question.
    office->set_follow_time(std::chrono::milliseconds(0));
    printer_object p(office);
    print_sample_page(p, page_orientation::portrait);
    ASSERT_FALSE(p.end_doc());
    ASSERT_EQ(p.last_error().what, kind::job_not_printed);
    EXPECT_EQ(p.last_error().detail, "The printer may not exist");
    // The unsettled job's id, 17, is what follow_last_job goes on asking about.
    EXPECT_EQ(office->unsettled_job().id, 17);

    std::vector<print_error> told;
    p.follow_last_job([&](const print_error& e) { told.push_back(e); }, std::chrono::milliseconds(50));
    // Following waits for nothing: the caller goes on at once.
    EXPECT_EQ(cups_system.status_questions.size(), 1u);
    // jobs_followed counts jobs still being followed; it drops to 0 when the job ends.
    EXPECT_EQ(jobs_followed(), 1);
    pump_until([&] { return jobs_followed() == 0; }, 20000);
    EXPECT_EQ(jobs_followed(), 0);
    // One question per later status plus end_doc's own: "aborted later" has 3 later states, so 4
    // questions.
    EXPECT_EQ(int(cups_system.status_questions.size()), int(c.later.size()) + 1);
    EXPECT_EQ(cups_system.status_questions.back(), std::make_pair(QString("Office"), 17));
    // Nothing more is asked or told once the job is over.
    pump_until([] { return false; }, 300);
    EXPECT_EQ(int(cups_system.status_questions.size()), int(c.later.size()) + 1);
    ASSERT_EQ(told.size(), c.told.size());
    for (std::size_t i = 0; i < told.size(); ++i) {
      EXPECT_EQ(told[i].what, c.told[i].first) << i;
      EXPECT_EQ(told[i].path, "Office") << i;
      EXPECT_EQ(told[i].detail, c.told[i].second) << i;
    }
    // A second call has no job left to follow.
    p.follow_last_job([&](const print_error& e) { told.push_back(e); });
    EXPECT_EQ(jobs_followed(), 0);
    cups_system.next_job_id = 17;
  }
}

TEST_F(cups_test, a_job_that_is_never_over_is_followed_for_a_bounded_time) {
  using state = cups_job_status::state;
  fake_clock clock_now;
  // The follow bound is measured on clock_now, so advancing it stands for half an hour without
  // waiting.
  const scoped_clock clock_in_use(clock_now);
  cups_system.installed = {{"Office", true}};
  // A single state that never ends, so only the bound stops the following.
  cups_system.statuses = {{state::processing, "job-printing", "The printer may not exist", false, ""}};
  const auto office = std::make_shared<system_printer_device>("Office");
  office->set_follow_time(std::chrono::milliseconds(0));
  printer_object p(office);
  print_sample_page(p, page_orientation::portrait);
  ASSERT_FALSE(p.end_doc());
  std::vector<print_error> told;
  p.follow_last_job([&](const print_error& e) { told.push_back(e); }, std::chrono::milliseconds(20),
                    std::chrono::minutes(30));
  // Asked about again and again while the bound is not reached.
  pump_until([&] { return cups_system.status_questions.size() >= 4; }, 20000);
  EXPECT_GE(cups_system.status_questions.size(), 4u);
  EXPECT_EQ(jobs_followed(), 1);
  // 29 of the 30 minutes: still under the bound, so the job is still followed.
  clock_now.advance_ms(29 * 60 * 1000);
  pump_until([&] { return cups_system.status_questions.size() >= 6; }, 20000);
  EXPECT_EQ(jobs_followed(), 1);
  // Then no longer, and nothing is told of it.
  clock_now.advance_ms(60 * 1000);
  pump_until([&] { return jobs_followed() == 0; }, 20000);
  EXPECT_EQ(jobs_followed(), 0);
  const std::size_t asked = cups_system.status_questions.size();
  pump_until([] { return false; }, 200);
  EXPECT_EQ(cups_system.status_questions.size(), asked);
  // Reaching the bound tells nothing; only the outcome end_doc returned was reported.
  EXPECT_TRUE(told.empty());
}

TEST_F(cups_test, a_job_over_when_told_or_never_taken_is_not_followed) {
  cups_system.installed = {{"Office", true}};
  const auto office = std::make_shared<system_printer_device>("Office");
  printer_object p(office);
  print_sample_page(p, page_orientation::portrait);
  // With no statuses set, the job reads as done at once in this case, so no job is left unsettled
  // (id 0).
  ASSERT_TRUE(p.end_doc());  // done at once
  EXPECT_EQ(office->unsettled_job().id, 0);
  p.follow_last_job([](const print_error&) { ADD_FAILURE() << "nothing to tell"; });
  EXPECT_EQ(jobs_followed(), 0);

  // The same printer_object prints a second page, and this time the job is refused, so there is no
  // job to follow.
  cups_system.refusal = "Not accepting jobs";
  print_sample_page(p, page_orientation::portrait);
  ASSERT_FALSE(p.end_doc());
  p.follow_last_job([](const print_error&) { ADD_FAILURE() << "nothing to tell"; });
  EXPECT_EQ(jobs_followed(), 0);
}

// The thickness in dots of a rule from 0 to 2880 twips across at 1440
// twips down the printable area (a quarter inch from the sheet's edges), the page
// drawn at `dpi` dots per inch.
int rule_thickness(const QByteArray& pdf, int dpi) {
  QTemporaryDir dir;
  QFile file(dir.filePath("in.pdf"));
  // Every failure returns -1, which can never equal a measured thickness, so the assertion fails.
  if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) return -1;
  file.close();
  QProcess tool;
  // Only a strip one dot wide down the middle of the rule, which runs from
  // 0.25 to 2.25 inches across at 1.25 inches down: from 1 to 1.5 inches.
  tool.start("pdftoppm", {"-gray", "-r", QString::number(dpi), "-aaVector", "no", "-f", "1", "-l", "1", "-x",
                          QString::number(dpi * 5 / 4), "-y", QString::number(dpi), "-W", "1", "-H",
                          QString::number(dpi / 2), file.fileName(), dir.filePath("page")});
  // Waits up to 30 s; a timeout or a nonzero exit returns -1.
  if (!tool.waitForFinished(30000) || tool.exitCode() != 0) return -1;
  // pdftoppm adds a page suffix to the "page" prefix, so the file is found by pattern and the
  // first match is taken.
  QFile page(dir.filePath(QDir(dir.path()).entryList({"page*.pgm"}).value(0)));
  if (!page.open(QIODevice::ReadOnly)) return -1;
  const QByteArray pgm = page.readAll();
  // P5 header: "P5\n<width> <height>\n255\n", then one byte per pixel.
  const QList<QByteArray> head = pgm.left(64).split('\n');
  const QList<QByteArray> size = head.value(1).split(' ');
  const int width = size.value(0).toInt();
  const int height = size.value(1).toInt();
  // The pixels start after three header lines and their three newlines. For "P5", "1 600" and
  // "255" that is 2+5+3+3 = 13.
  const qsizetype start = head.value(0).size() + head.value(1).size() + head.value(2).size() + 3;
  if (width <= 0 || pgm.size() < start + qsizetype(width) * height) return -1;
  int dark = 0;
  // The strip is one pixel wide, so each row has one pixel. The count of dark rows is the rule's
  // thickness in dots.
  for (int row = 0; row < height; ++row)
    if (quint8(pgm.at(start + qsizetype(row) * width)) < 128) ++dark;
  return dark;
}

TEST_F(cups_test, a_rule_is_as_wide_on_paper_as_in_the_pdf) {
  cups_system.installed = {{"Office", true}};
  QTemporaryDir dir;
  const QString pdf_path = dir.filePath("rule.pdf");
  // A recorder, a PDF file and a queue. Only the queue sends a job to cups_system, which the
  // single job checked below relies on.
  const std::shared_ptr<print_device> devices[] = {
      std::make_shared<recording_device>(), pdf_device::to_file(pdf_path), make_printer_device("Office")};
  for (const auto& device : devices) {
    SCOPED_TRACE(device->name().toStdString());
    printer_object p(device);
    p.set_draw_width(2);
    // 1440 twips per inch / 600 = 2.4, so one drawing pixel is 1/600 inch.
    EXPECT_DOUBLE_EQ(p.twips_per_pixel_x(), 2.4);
    p.line(0, 1440, 2880, 1440);
    // The first op of the first page is the rule just drawn.
    const print_op rule = p.pending_document()->pages.front().ops.front();
    // DrawWidth 2 is 2 / 600 inch: 4.8 twips, 0.24 point.
    EXPECT_DOUBLE_EQ(rule.pen_width, 4.8);
    ASSERT_TRUE(p.end_doc()) << p.last_error().text().toStdString();
  }
  // On the page: 2 / 600 inch is 4 dots of a 1200-dot printer, both in the
  // PDF file and in the job that went to the print system.
  QFile written(pdf_path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // 4.8 twips at 1200 dpi is 4.8 / 1440 * 1200 = 4 dots.
  EXPECT_EQ(rule_thickness(written.readAll(), 1200), 4);
  ASSERT_EQ(cups_system.jobs.size(), 1u);
  EXPECT_EQ(rule_thickness(cups_system.jobs.front().pdf, 1200), 4);
}

TEST(printer_dialog_paper, the_dialogs_choices_become_the_print_systems_terms) {
  EXPECT_EQ(duplex_of(QPrinter::DuplexNone), duplex_choice::one_sided);
  EXPECT_EQ(duplex_of(QPrinter::DuplexLongSide), duplex_choice::long_edge);
  EXPECT_EQ(duplex_of(QPrinter::DuplexShortSide), duplex_choice::short_edge);
  EXPECT_EQ(duplex_of(QPrinter::DuplexAuto), duplex_choice::automatic);

  EXPECT_EQ(media_source_keyword(QPrinter::Upper), "top");
  EXPECT_EQ(media_source_keyword(QPrinter::Lower), "bottom");
  EXPECT_EQ(media_source_keyword(QPrinter::Manual), "manual");
  EXPECT_EQ(media_source_keyword(QPrinter::LargeCapacity), "large-capacity");
  // Auto maps to an empty keyword, which, as in the fourth options case, leaves media-source out
  // of the job.
  EXPECT_EQ(media_source_keyword(QPrinter::Auto), "");

  const struct {
    const char* slot;
    const char* keyword;
  } input_slots[] = {
      {"Tray2", "tray-2"},
      {"ByPassTray", "by-pass-tray"},
      {"Manual", "manual"},
      {"Auto", "auto"},
      {"LargeCapacity", "large-capacity"},
      {"Tray 3", "tray-3"},
      {"", ""},
  };
  for (const auto& s : input_slots) {
    SCOPED_TRACE(s.slot);
    EXPECT_EQ(media_source_keyword(QString(s.slot)), s.keyword);
  }
}

}  // namespace
}  // namespace km::platform
