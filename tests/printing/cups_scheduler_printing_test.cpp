// Reports on paper through a real CUPS scheduler of the test's own: a job
// to a PDF-writing queue arrives whole (pages, A4, orientation, black
// printing, copies), and a queue that refuses jobs, a stopped queue, a
// backend that fails, a held job and a printer that cannot be reached each
// give their own message, never the completion message; a job that fails
// after it was told is told again.
#include <cups/cups.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/services.h"
#include "platform/ui/printer/job_follow.h"
#include "poppler_tools.h"
#include "printing/print_job_end.h"
#include "printing_fixture.h"
#include "support/cups_server.h"

namespace km::test {
namespace {

using platform::printer;

// Reports the error and exits 1 for every job: the print system's
// "backend failed", which the queue's error policy turns into an aborted
// job or a stopped printer.
const QByteArray failing_backend =
    "#!/bin/sh\n"
    "if [ $# -eq 0 ]; then echo 'direct km-fail \"Unknown\" \"Failing printer\"'; exit 0; fi\n"
    "echo 'ERROR: The paper tray is jammed' >&2\n"
    "exit 1\n";

// Warns that the printer does not answer, then after a while reports the
// error and exits 1: a network printer that gives up late.
const QByteArray late_failing_backend =
    "#!/bin/sh\n"
    "if [ $# -eq 0 ]; then echo 'direct km-late \"Unknown\" \"Late printer\"'; exit 0; fi\n"
    "echo 'WARNING: The printer is not responding' >&2\n"
    "sleep 7\n"
    "echo 'ERROR: The fuser overheated' >&2\n"
    "exit 1\n";

// Says nothing for a while, then reports the error and exits 1. A job
// cancelled meanwhile ends it at once (the wait, unlike a plain sleep, is
// cut short by the scheduler's signal), so the next case's job does not
// wait in the queue behind it.
const QByteArray quiet_late_failing_backend =
    "#!/bin/sh\n"
    "if [ $# -eq 0 ]; then echo 'direct km-quiet \"Unknown\" \"Quiet printer\"'; exit 0; fi\n"
    "trap 'kill $! 2>/dev/null; exit 0' TERM\n"
    "sleep 7 &\n"
    "wait $!\n"
    "echo 'ERROR: The fuser overheated' >&2\n"
    "exit 1\n";

// Says why and asks the scheduler to hold the job (exit 3).
const QByteArray holding_backend =
    "#!/bin/sh\n"
    "if [ $# -eq 0 ]; then echo 'direct km-hold \"Unknown\" \"Holding printer\"'; exit 0; fi\n"
    "echo 'ERROR: the printer is on fire' >&2\n"
    "exit 3\n";

// The system's network printer backend (socket://host:port).
const QByteArray socket_backend = "#!/bin/sh\nexec /usr/lib/cups/backend/socket \"$@\"\n";

// The user the jobs are sent as: no account of the system, so the PDF
// writer puts its files in its folder for unknown users.
const char* const job_user = "km-print-test";

// One scheduler for every case of this program.
class cups_scheduler_printing_test : public printing_test {
 protected:
  static void SetUpTestSuite() {
    try {
      server = std::make_unique<cups_server>();
      server->add_backend(QStringLiteral("km-fail"), failing_backend);
      server->add_backend(QStringLiteral("km-late"), late_failing_backend);
      server->add_backend(QStringLiteral("km-quiet"), quiet_late_failing_backend);
      server->add_backend(QStringLiteral("km-hold"), holding_backend);
      server->add_backend(QStringLiteral("socket"), socket_backend);
      const QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
      const QStringList queues[] = {
          {"-p", "km_pdf", "-E", "-v", "cups-pdf:/", "-P", ppd},
          {"-p", "km_refusing", "-E", "-v", "km-fail:/"},
          {"-p", "km_paused", "-E", "-v", "km-fail:/"},
          {"-p", "km_aborting", "-E", "-v", "km-fail:/", "-o", "printer-error-policy=abort-job"},
          {"-p", "km_stopping", "-E", "-v", "km-fail:/", "-o", "printer-error-policy=stop-printer"},
          {"-p", "km_holding", "-E", "-v", "km-fail:/", "-o", "job-hold-until-default=indefinite"},
          {"-p", "km_on_fire", "-E", "-v", "km-hold:/"},
          // Nothing listens on the discard port: the printer cannot be reached.
          {"-p", "km_unreachable", "-E", "-v", "socket://127.0.0.1:9"},
          {"-p", "km_late", "-E", "-v", "km-late:/", "-o", "printer-error-policy=abort-job"},
          {"-p", "km_quiet_late", "-E", "-v", "km-quiet:/", "-o", "printer-error-policy=abort-job"},
      };
      for (const QStringList& queue : queues) server->command(QStringLiteral("lpadmin"), queue);
      server->command(QStringLiteral("cupsreject"), {"-r", "Not taking jobs today", "km_refusing"});
      server->command(QStringLiteral("cupsdisable"), {"-r", "Out of toner", "km_paused"});
      // The program and Qt's print support reach this scheduler only.
      qputenv("CUPS_SERVER", server->address().toUtf8());
      qputenv("CUPS_USER", job_user);
      cupsSetServer(server->address().toUtf8().constData());
      cupsSetUser(job_user);
    } catch (const std::exception& e) {
      server.reset();
      start_failure = e.what();
    }
  }

  static void TearDownTestSuite() {
    cupsSetServer(nullptr);
    cupsSetUser(nullptr);
    qunsetenv("CUPS_SERVER");
    qunsetenv("CUPS_USER");
    server.reset();
  }

  void SetUp() override {
    printing_test::SetUp();
    ASSERT_TRUE(server) << "the test's CUPS scheduler did not start: " << start_failure;
    platform::services().cups = nullptr;  // the system's client, talking to our scheduler
    printer().set_device(nullptr);
    printer().set_metrics(nullptr);
    g_print_title = QStringLiteral("MARK LIST 10A");
  }

  // Chooses `queue` through SELECT with `copies`, black or colour, and
  // prints `pages` pages (each with a red box) in the orientation given;
  // the end of the job answers with `message`.
  void print_report(const QString& queue, int copies, bool mono, const QString& paper, int pages,
                    const QString& message, platform::msg_icon icon) {
    platform::printer_choice chosen;
    chosen.printer_name = queue;
    chosen.copies = copies;
    dialogs.expect_printer().choose_printer(chosen);
    ASSERT_TRUE(choose_with([&](kies_drukker& window) {
      click(&window, mono ? QStringLiteral("kies_mono") : QStringLiteral("kies_kleur"));
      click(&window, QStringLiteral("druk_wysig"));
    }));
    begin_print_job(paper);
    for (int page = 1; page <= pages; ++page) {
      if (page > 1) printer().new_page();
      printer().print(QStringLiteral("Learner %1").arg(page));
      printer().line(10, 5, 30, 8, platform::line_shape::filled_box, QColor(Qt::red));
    }
    dialogs.expect_message(message).icon(icon);
    end_print_job(false, false);
    dialogs.verify();
  }

  // Runs the event loop, as the program's windows do, until every expected
  // message came or `ms` have passed.
  void wait_for_messages(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (dialogs.pending() > 0 && waited.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(20);
    }
  }

  static std::unique_ptr<cups_server> server;
  static std::string start_failure;
};

std::unique_ptr<cups_server> cups_scheduler_printing_test::server;
std::string cups_scheduler_printing_test::start_failure;

// The newest job of a queue, as the scheduler lists it: id and state.
std::optional<std::pair<int, ipp_jstate_t>> newest_job(const QString& queue) {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
  std::optional<std::pair<int, ipp_jstate_t>> newest;
  for (int i = 0; i < count; ++i)
    if (!newest || jobs[i].id > newest->first) newest = std::make_pair(jobs[i].id, jobs[i].state);
  cupsFreeJobs(count, jobs);
  return newest;
}

// An attribute of the job or queue at `resource` ("/jobs/<id>",
// "/printers/<queue>"), asked by `operation` with its URI as `uri_name`, as
// text ("" when it has none or the scheduler did not answer).
QString ipp_attribute(ipp_op_t operation, const char* uri_name, const QByteArray& resource,
                      const char* name) {
  ipp_t* request = ippNewRequest(operation);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "%s",
                   resource.constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uri_name, nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, name);
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  QString value;
  if (ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO)) {
    char text[256];
    ippAttributeString(attribute, text, sizeof text);
    value = QString::fromUtf8(text);
  }
  ippDelete(response);
  return value;
}

// A job attribute's value as text ("" when the job has none).
QString job_attribute(int job_id, const char* name) {
  return ipp_attribute(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", "/jobs/" + QByteArray::number(job_id), name);
}

// Waits at most `ms` until `queue` has no job left that is not over and its
// printer has none in hand (idle, or stopped): a job cancelled is over for
// the scheduler only once its backend has ended, and until then a new job
// waits its turn. "" once it is so, else what the queue still showed.
QString queue_settles(const QString& queue, int ms) {
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    cups_job_t* jobs = nullptr;
    const int active =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    QStringList left;
    for (int i = 0; i < active; ++i)
      left << QStringLiteral("job %1 in state %2").arg(jobs[i].id).arg(jobs[i].state);
    cupsFreeJobs(active, jobs);
    const QString state = ipp_attribute(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri",
                                        "/printers/" + queue.toUtf8(), "printer-state");
    if (active == 0 && !state.isEmpty() && state != QLatin1String("processing")) return {};
    if (waited.elapsed() >= ms)
      return QStringLiteral("after %1 ms: %2 active (%3), printer state \"%4\"")
          .arg(waited.elapsed())
          .arg(active)
          .arg(left.join(QStringLiteral(", ")), state);
    QThread::msleep(50);
  }
}

// A plain text file to hand to a queue in the test's own name.
class probe_file {
 public:
  probe_file() {
    QFile file(folder_.filePath(QStringLiteral("probe.txt")));
    if (file.open(QIODevice::WriteOnly)) file.write("probe\n");
  }
  QByteArray path() const { return QFile::encodeName(folder_.filePath(QStringLiteral("probe.txt"))); }

 private:
  QTemporaryDir folder_;
};

// Why the scheduler refuses a job for `queue`, in the words (and the
// language) it gives this process.
QString refusal_of(const QString& queue) {
  const probe_file probe;
  const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), probe.path().constData(),
                                "probe", 0, nullptr);
  if (id > 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), id, 1);
  return QString::fromUtf8(cupsLastErrorString());
}

// What the printer of `queue` says while it has a job in hand, in the
// language this process asks in: a probe job is handed over, followed until
// the printer's word has stayed the same for a second (at most 30 s), and
// cancelled.
QString printer_message_of(const QString& queue) {
  const probe_file probe;
  const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), probe.path().constData(),
                                "probe", 0, nullptr);
  QString message;
  QString last;
  QElapsedTimer waited, steady;
  waited.start();
  steady.start();
  while (id > 0 && message.isEmpty() && waited.elapsed() < 30000) {
    const QString now = job_attribute(id, "job-printer-state-message");
    if (now != last) {
      last = now;
      steady.restart();
    } else if (!now.isEmpty() && steady.elapsed() >= 1000) {
      message = now;
    }
    QThread::msleep(100);
  }
  if (id > 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), id, 1);
  return message;
}

// Where the PDF writer puts the files of users the system does not know.
QString pdf_writer_folder() {
  QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
  QString folder = QStringLiteral("/var/spool/cups-pdf/ANONYMOUS");
  if (conf.open(QIODevice::ReadOnly))
    for (const QByteArray& line : conf.readAll().split('\n'))
      if (line.trimmed().startsWith("AnonDirName "))
        folder = QString::fromUtf8(line.trimmed().mid(12).trimmed());
  return folder;
}

// The file the PDF writer made of the job, taken out of its folder; "" when
// none came within a minute. Files of an earlier run (whose scheduler
// numbered its jobs alike) are older than the job and left out.
QByteArray take_written_pdf(int job_id, const QDateTime& printed) {
  QDir folder(pdf_writer_folder());
  const QStringList pattern{QStringLiteral("*job_%1.pdf").arg(job_id)};
  const auto fresh = [&](const QString& name) {
    return QFileInfo(folder.filePath(name)).lastModified() >= printed.addSecs(-2);
  };
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 60000) {
    const auto job = newest_job(QStringLiteral("km_pdf"));
    QStringList found = folder.entryList(pattern, QDir::Files);
    found.removeIf([&](const QString& name) { return !fresh(name); });
    if (job && job->first == job_id && job->second == IPP_JSTATE_COMPLETED && !found.isEmpty()) {
      QFile file(folder.filePath(found.front()));
      QByteArray bytes;
      if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
      file.remove();
      return bytes;
    }
    QThread::msleep(200);
  }
  return {};
}

// Page 1 drawn small: how much of it carries colour (red, green and blue
// apart), and the extent of the box each page carries (the rows and
// columns where its red, or grey, fill is densest).
struct page_look {
  double coloured_share = -1;
  int box_width = 0;
  int box_height = 0;
  bool sheet_across = false;  // the sheet as drawn is wider than high
};

page_look look_at_page_one(const QString& pdf) {
  QTemporaryDir dir;
  run_tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"),
                                        QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                        QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("page"))});
  const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("page*.png")});
  const QImage image(dir.filePath(pages.value(0)));
  page_look look;
  if (image.isNull()) return look;
  std::vector<int> per_row(std::size_t(image.height())), per_col(std::size_t(image.width()));
  int coloured = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const int spread = std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
      if (spread > 40) ++coloured;
      const bool red = c.red() > 150 && c.green() < 100 && c.blue() < 100;
      const bool grey = spread < 20 && c.red() > 50 && c.red() < 180;
      if (red || grey) {
        ++per_row[std::size_t(y)];
        ++per_col[std::size_t(x)];
      }
    }
  look.sheet_across = image.width() > image.height();
  look.coloured_share = double(coloured) / (image.width() * image.height());
  const auto dense = [](const std::vector<int>& counts) {
    const int most = *std::max_element(counts.begin(), counts.end());
    return int(std::count_if(counts.begin(), counts.end(), [&](int n) { return most > 0 && 2 * n >= most; }));
  };
  look.box_width = dense(per_col);
  look.box_height = dense(per_row);
  return look;
}

TEST_F(cups_scheduler_printing_test, a_job_to_the_pdf_writer_arrives_whole_with_copies_and_colours) {
  const struct {
    const char* what;
    QString paper;
    int pages;
    int copies;
    bool mono;
    bool landscape;
  } table[] = {
      {"landscape, black, two copies", paper_a4_landscape, 3, 2, true, true},
      {"portrait, colour, one copy", paper_a4_portrait, 2, 1, false, false},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    const QDateTime printed = QDateTime::currentDateTime();
    print_report(QStringLiteral("km_pdf"), c.copies, c.mono, c.paper, c.pages,
                 QStringLiteral("PRINTING COMPLETE (%1 pages)").arg(c.pages),
                 platform::msg_icon::information);
    const auto job = newest_job(QStringLiteral("km_pdf"));
    ASSERT_TRUE(job);
    EXPECT_EQ(job_attribute(job->first, "copies"), QString::number(c.copies));
    EXPECT_EQ(job_attribute(job->first, "print-color-mode"),
              c.mono ? QStringLiteral("monochrome") : QStringLiteral("color"));
    EXPECT_EQ(job_attribute(job->first, "job-name"), QStringLiteral("MARK LIST 10A"));

    const QByteArray written = take_written_pdf(job->first, printed);
    ASSERT_FALSE(written.isEmpty()) << "no PDF from the PDF writer\n" << server->error_log().toStdString();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(written) == written.size());
    out.close();
    const QString info =
        run_tool(QStringLiteral("pdfinfo"),
                 {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +%1\n").arg(c.pages))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts (A4)"))) << info.toStdString();
    // The box is wider than high as drawn: a landscape page shows it so on
    // a sheet turned across, or standing upright on a sheet left upright.
    const page_look look = look_at_page_one(pdf);
    EXPECT_GT(look.box_width, 5);
    EXPECT_GT(look.box_height, 5);
    EXPECT_EQ(look.sheet_across == (look.box_width > look.box_height), c.landscape)
        << look.box_width << " x " << look.box_height << "\n"
        << info.toStdString();
    // Black printing leaves no colour on the page; colour printing keeps the red box.
    if (c.mono)
      EXPECT_EQ(look.coloured_share, 0.0);
    else
      EXPECT_GT(look.coloured_share, 0.001);
  }
}

TEST_F(cups_scheduler_printing_test, a_job_not_printed_is_never_reported_as_complete) {
  using icon = platform::msg_icon;
  // The scheduler's own words come in the language of the user's locale.
  const QString refusal = refusal_of(QStringLiteral("km_refusing"));
  ASSERT_FALSE(refusal.isEmpty());
  const QString unreachable = printer_message_of(QStringLiteral("km_unreachable"));
  ASSERT_FALSE(unreachable.isEmpty()) << server->error_log().toStdString();
  const struct {
    const char* queue;
    bool afrikaans;
    const char16_t* message;
    const QString* said;  // the scheduler's own words after the message, if any
    icon shown;
  } table[] = {
      {"km_refusing", false, u"PRINTING FAILED !!\r\nThe printer km_refusing did not accept the document. ",
       &refusal, icon::critical},
      {"km_refusing", true,
       u"DRUKWERK HET MISLUK !!\r\nDie drukker km_refusing het die dokument nie aanvaar nie. ", &refusal,
       icon::critical},
      {"km_paused", false,
       u"PRINTING IS WAITING !!\r\nThe document waits in the queue of the printer km_paused, which is "
       u"stopped. "
       u"Out of toner",
       nullptr, icon::exclamation},
      {"km_paused", true,
       u"DRUKWERK WAG NOG !!\r\nDie dokument wag in die tou van die drukker km_paused, wat gestop is. "
       u"Out of toner",
       nullptr, icon::exclamation},
      {"km_aborting", false,
       u"PRINTING FAILED !!\r\nThe printer km_aborting took the document but could not print it. "
       u"The paper tray is jammed",
       nullptr, icon::critical},
      {"km_aborting", true,
       u"DRUKWERK HET MISLUK !!\r\nDie drukker km_aborting het die dokument aanvaar maar kon dit nie druk "
       u"nie. "
       u"The paper tray is jammed",
       nullptr, icon::critical},
      {"km_stopping", false,
       u"PRINTING IS WAITING !!\r\nThe document waits in the queue of the printer km_stopping, which is "
       u"stopped. The paper tray is jammed",
       nullptr, icon::exclamation},
      {"km_holding", false,
       u"PRINTING IS WAITING !!\r\nThe document is held in the queue of the printer km_holding. "
       u"job-hold-until-specified",
       nullptr, icon::exclamation},
      {"km_on_fire", false,
       u"PRINTING IS WAITING !!\r\nThe document is held in the queue of the printer km_on_fire. "
       u"the printer is on fire",
       nullptr, icon::exclamation},
      // Printing without a word of a problem is waited for, and its failure
      // told: never "complete" before the print system says so.
      {"km_quiet_late", false,
       u"PRINTING FAILED !!\r\nThe printer km_quiet_late took the document but could not print it. "
       u"The fuser overheated",
       nullptr, icon::critical},
      {"km_quiet_late", true,
       u"DRUKWERK HET MISLUK !!\r\nDie drukker km_quiet_late het die dokument aanvaar maar kon dit nie druk "
       u"nie. The fuser overheated",
       nullptr, icon::critical},
      {"km_unreachable", false,
       u"PRINTING IS WAITING !!\r\nThe document waits in the queue of the printer km_unreachable, which has "
       u"not printed it yet. ",
       &unreachable, icon::exclamation},
      {"km_unreachable", true,
       u"DRUKWERK WAG NOG !!\r\nDie dokument wag in die tou van die drukker km_unreachable, wat dit nog "
       u"nie gedruk het nie. ",
       &unreachable, icon::exclamation},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.queue);
    SCOPED_TRACE(c.afrikaans);
    g_language = c.afrikaans;
    const QString message = QString::fromUtf16(c.message) + (c.said ? *c.said : QString());
    // Each case's job is the queue's only one: it never waits behind the
    // one before, whose backend may still be ending.
    const QString unsettled = queue_settles(QString::fromLatin1(c.queue), 30000);
    ASSERT_EQ(unsettled, QString()) << "the queue did not come to rest\n"
                                    << server->error_log().toStdString();
    print_report(QString::fromLatin1(c.queue), 1, false, paper_a4_portrait, 1, message, c.shown);
    // The next case starts on an empty queue, the jobs left there no longer
    // followed (their cancelling would be told).
    platform::stop_following_jobs();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, c.queue, CUPS_JOBID_ALL, 1);
  }
}

TEST_F(cups_scheduler_printing_test,
       a_job_that_fails_after_it_was_told_is_told_again_without_holding_the_window) {
  using icon = platform::msg_icon;
  const struct {
    const char* queue;
    bool afrikaans;
    const char16_t* first;
    icon first_icon;
    const char16_t* later;
  } table[] = {
      {"km_late", false,
       u"PRINTING IS WAITING !!\r\nThe document waits in the queue of the printer km_late, which has not "
       u"printed it yet. The printer is not responding",
       icon::exclamation,
       u"PRINTING FAILED !!\r\nThe printer km_late took the document but could not print it. "
       u"The fuser overheated"},
      {"km_late", true,
       u"DRUKWERK WAG NOG !!\r\nDie dokument wag in die tou van die drukker km_late, wat dit nog nie gedruk "
       u"het nie. The printer is not responding",
       icon::exclamation,
       u"DRUKWERK HET MISLUK !!\r\nDie drukker km_late het die dokument aanvaar maar kon dit nie druk nie. "
       u"The fuser overheated"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.queue);
    SCOPED_TRACE(c.afrikaans);
    g_language = c.afrikaans;
    print_report(QString::fromLatin1(c.queue), 1, false, paper_a4_portrait, 1, QString::fromUtf16(c.first),
                 c.first_icon);
    // The job is still in the printer's hands when the print ends.
    const auto job = newest_job(QString::fromLatin1(c.queue));
    ASSERT_TRUE(job);
    EXPECT_EQ(job->second, IPP_JSTATE_PROCESSING);
    dialogs.expect_message(QString::fromUtf16(c.later)).icon(icon::critical);
    wait_for_messages(30000);
    dialogs.verify();
    EXPECT_EQ(newest_job(QString::fromLatin1(c.queue))->second, IPP_JSTATE_ABORTED);
  }
}

}  // namespace
}  // namespace km::test
