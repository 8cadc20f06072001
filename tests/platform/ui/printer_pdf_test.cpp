// The PDF writer, read back with poppler's pdfinfo and pdftotext.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>

#include "platform/clock.h"
#include "platform/fake_clock/fake_clock.h"
#include "platform/file_error.h"
#include "platform/ui/printer/device_choice.h"
#include "platform/ui/printer/html_device.h"
#include "platform/ui/printer/pdf_device.h"
#include "platform/ui/printer/printer_object.h"
#include "support/call_faults.h"
#include "support/put_in_place_calls.h"

namespace km::platform {
namespace {

// Runs a command-line tool and returns its standard output decoded as UTF-8. It returns an empty
// string if the tool does not finish within 30 seconds or exits with a non-zero code, so a failing
// tool shows up later as a failed `contains` or `indexOf` check.
QString run_tool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

class pdf_test : public ::testing::Test {
 protected:
  // Fails each test outright, rather than skipping it, when the temporary folder could not be made
  // or either poppler tool is not on the path.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty() ||
        QStandardPaths::findExecutable("pdftotext").isEmpty())
      FAIL() << "pdfinfo and pdftotext are missing: install poppler-utils (scripts/install-deps.sh)";
  }

  // Each test's own output folder; it is removed when the fixture is destroyed.
  QTemporaryDir dir;
  fake_clock fake;  // 2017-03-17 10:30:00
  // Declared after `fake`, because members are built in declaration order: the fake clock exists
  // before it is installed and outlives its removal. The file names below depend on it.
  scoped_clock use_fake{fake};
};

// Three pages as a report prints them: frame, header text, rules.
void print_three_pages(printer_object& p) {
  // The job name becomes both the PDF title that pdfinfo reports and the start of the output file
  // name.
  p.set_job_name("Marks list");
  p.set_scale_mode(scale_unit::characters);
  p.set_font_name("Lucida Console");
  p.set_font_size(10);
  for (int page = 1; page <= 3; ++page) {
    // `new_page` is called only between pages, so three loops give three pages, not four, as
    // `last_page_count` checks.
    if (page > 1) p.new_page();
    // The orientation change comes after `new_page`, so it applies to page 3 only; pdfinfo must
    // report pages 1 and 2 as portrait.
    if (page == 3) p.set_orientation(page_orientation::landscape);
    // `scale_width` and `scale_height` are read afresh on each page, so the landscape page gets a
    // frame sized to its own shape.
    p.line(0.25, 0.25, p.scale_width() - 0.5, p.scale_height() - 0.5, line_shape::box);
    p.set_current_y(1);
    // `p.page()` is the current page number, giving "PAGE : 1" to "PAGE : 3" for the order check
    // below.
    p.print({print_tab{3}, QStringLiteral("PAGE : %1").arg(p.page())});
    p.print({print_tab{3}, QStringLiteral("Learner %1 first").arg(page)});
    p.print({print_tab{3}, QStringLiteral("Learner %1 second").arg(page)});
    p.line(0.25, 5, p.scale_width() - 0.5, 5);
    p.line(2, 6, 30, 6.1, line_shape::filled_box);
    p.set_current_x(10);
    p.set_current_y(40);
    // The rotated heading is not in the expected order list; only the three header lines of each
    // page are looked for.
    p.print_rotated("Turned heading", 900);
  }
}

TEST_F(pdf_test, three_pages_on_a4_with_their_texts_in_order) {
  printer_object p(std::make_shared<pdf_device>(dir.path()));
  print_three_pages(p);
  ASSERT_TRUE(p.end_doc()) << p.last_error().text().toStdString();
  EXPECT_EQ(p.last_page_count(), 3);

  // The name is the job name and the fake clock's time, with dots between the hours, minutes and
  // seconds.
  const QString expected = QDir(dir.path()).filePath("Marks list 2017-03-17 10.30.00.pdf");
  EXPECT_EQ(p.last_output_path(), expected);
  ASSERT_TRUE(QFile::exists(expected));

  // Passing `-f` and `-l` makes pdfinfo print a size line for each of pages 1 to 3.
  const QString info = run_tool("pdfinfo", {"-f", "1", "-l", "3", expected});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
  // A4 is 595.28 x 841.89 points; the writer rounds it to whole points.
  const QString portrait = "59[56](\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)";
  const QString landscape = "84[12](\\.\\d+)? x 59[56](\\.\\d+)? pts \\(A4\\)";
  EXPECT_TRUE(info.contains(QRegularExpression("Page\\s+1 size:\\s+" + portrait))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression("Page\\s+2 size:\\s+" + portrait)));
  EXPECT_TRUE(info.contains(QRegularExpression("Page\\s+3 size:\\s+" + landscape)));
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Marks list\\n"))) << info.toStdString();

  const QString text = run_tool("pdftotext", {"-layout", expected, "-"});
  const QStringList order = {"PAGE : 1", "Learner 1 first", "Learner 1 second",
                             "PAGE : 2", "Learner 2 first", "Learner 2 second",
                             "PAGE : 3", "Learner 3 first", "Learner 3 second"};
  // `at` marks the end of the last match; each item must be found at or after it, which proves the
  // texts come in page order. A missing item gives -1 and fails `EXPECT_GE`, and `at` stays put so
  // later items are still searched for.
  qsizetype at = 0;
  for (const QString& item : order) {
    const qsizetype found = text.indexOf(item, at);
    EXPECT_GE(found, at) << item.toStdString() << " missing or out of order in:\n" << text.toStdString();
    if (found >= 0) at = found + item.size();
  }
  // pdftotext ends every page with a form feed.
  EXPECT_EQ(text.count(u'\f'), 3);
}

// Both jobs share a name and the same fake second, so the second file gets " (2)" before its
// extension instead of replacing the first.
TEST_F(pdf_test, a_second_job_in_the_same_second_gets_its_own_file) {
  printer_object p(std::make_shared<pdf_device>(dir.path()));
  p.set_job_name("Report");
  p.print("one");
  ASSERT_TRUE(p.end_doc());
  p.print("two");
  ASSERT_TRUE(p.end_doc());
  EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("Report 2017-03-17 10.30.00.pdf")));
  EXPECT_EQ(p.last_output_path(), QDir(dir.path()).filePath("Report 2017-03-17 10.30.00 (2).pdf"));
  EXPECT_TRUE(QFile::exists(p.last_output_path()));
}

TEST_F(pdf_test, the_default_folder_is_used_and_created) {
  // This folder is two levels below the temporary folder and does not exist yet; `end_doc` must
  // create it.
  const QString folder = QDir(dir.path()).filePath("docs/KORVA-MARKS");
  set_pdf_folder(folder);
  printer_object p(make_printer_device(pdf_printer_name()));
  EXPECT_EQ(p.device_name(), pdf_printer_name());
  // Each '/', ':' and '?' in the job name becomes '_', giving "Set_up_ 10_".
  p.set_job_name("Set/up: 10?");
  p.print("x");
  const bool ok = p.end_doc();
  // The process-wide folder is cleared before any `ASSERT`, so a failing assertion cannot leave it
  // set for later tests.
  set_pdf_folder(QString());
  ASSERT_TRUE(ok) << p.last_error().text().toStdString();
  EXPECT_EQ(p.last_output_path(), QDir(folder).filePath("Set_up_ 10_ 2017-03-17 10.30.00.pdf"));
  EXPECT_TRUE(QFile::exists(p.last_output_path()));
}

TEST_F(pdf_test, an_unwritable_folder_fails_at_end_doc_and_leaves_nothing) {
  // A plain file at this path means the "out" folder beneath it can never be created.
  QFile blocker(QDir(dir.path()).filePath("not-a-folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString folder = QDir(dir.path()).filePath("not-a-folder/out");
  printer_object p(std::make_shared<pdf_device>(folder));
  p.print("lost");
  // Printing into the unwritable folder succeeds; the failure appears only at `end_doc`, with the
  // folder named, no output path and the document closed.
  EXPECT_FALSE(p.end_doc());
  EXPECT_EQ(p.last_error().what, print_error::kind::folder_not_writable);
  EXPECT_EQ(p.last_error().path, folder);
  EXPECT_TRUE(p.last_output_path().isEmpty());
  EXPECT_FALSE(p.document_open());
}

TEST_F(pdf_test, to_file_replaces_the_named_file) {
  const QString path = QDir(dir.path()).filePath("report.pdf");
  {
    // Scoped so the old file is closed before the device writes to the same path.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
  }
  printer_object p(pdf_device::to_file(path));
  p.print("Replaced");
  ASSERT_TRUE(p.end_doc());
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // A PDF header at byte 0 shows that the old contents were replaced, not appended to.
  EXPECT_TRUE(written.read(5) == "%PDF-");
  EXPECT_TRUE(run_tool("pdftotext", {path, "-"}).contains("Replaced"));
}

// A printed file is put in place by a rename; its folder's entries are then
// flushed, so that the finished file outlasts a power cut.
TEST_F(pdf_test, a_printed_file_has_its_folder_flushed_after_it_is_put_in_place) {
  // Pairs an output file name with a factory for its device, so the same checks run for both PDF
  // and HTML output.
  struct output_case {
    const char* name;
    std::function<std::shared_ptr<print_device>(const QString&)> device;
  };
  const output_case cases[] = {
      {"report.pdf", [](const QString& path) { return pdf_device::to_file(path); }},
      {"report.html", [](const QString& path) { return std::make_shared<html_device>(path); }},
  };
  for (const output_case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = QDir(dir.path()).filePath(QLatin1String(c.name));
    // Built before the printer, so the calls made by `end_doc` appear in `faults.calls()`.
    const test::call_faults faults(dir.path());
    printer_object p(c.device(path));
    p.print("Flushed");
    EXPECT_TRUE(p.end_doc());
    EXPECT_TRUE(QFile::exists(path));
    // The calls from the rename that put the file in place on: one sync of
    // its folder.
    const std::vector<test::system_call> calls = faults.calls();
    // Finds the rename that puts the output file in place; `number` orders the calls, so only
    // folder syncs made after it are collected.
    const auto renamed = std::find_if(calls.begin(), calls.end(), [&](const test::system_call& call) {
      return call.kind == test::call_kind::rename && call.path == test::call_path(path);
    });
    ASSERT_NE(renamed, calls.end());
    std::vector<std::string> flushed;
    for (const test::system_call& call : calls)
      if (call.kind == test::call_kind::folder_sync && call.number > renamed->number)
        flushed.push_back(call.path);
    // Exactly one folder sync follows the rename, and it is of the output folder itself.
    EXPECT_EQ(flushed, std::vector<std::string>{test::call_path(dir.path())});
  }
}

// A printed file is written whole and flushed under another name, then
// renamed into place; a rename the disk fails leaves the old file and
// nothing beside it.
TEST_F(pdf_test, a_printed_file_is_written_flushed_and_renamed_into_place) {
  struct output_case {
    const char* name;
    std::function<std::shared_ptr<print_device>(const QString&)> device;
  };
  const output_case cases[] = {
      {"report.pdf", [](const QString& path) { return pdf_device::to_file(path); }},
      {"report.html", [](const QString& path) { return std::make_shared<html_device>(path); }},
  };
  for (const output_case& c : cases) {
    SCOPED_TRACE(c.name);
    // An absolute path, so `call_path` matches the paths held in the recorded calls.
    const QString path = QDir(dir.path()).absoluteFilePath(QLatin1String(c.name));
    {
      const test::call_faults faults(dir.path());
      printer_object p(c.device(path));
      p.print("Stepped");
      EXPECT_TRUE(p.end_doc());
      EXPECT_EQ(test::put_in_place_calls(faults.calls(), test::call_path(path)), "write sync rename");
    }

    // The disk fails the rename: the old file stays, and no temporary.
    test::call_faults faults(dir.path());
    // Each rename whose name matches the case's file fails as if the disk were full.
    faults.fail_each(test::call_kind::rename, c.name, test::disk_full);
    // The first run's output, read before the second run so it can be compared afterwards; it is
    // empty if the file cannot be opened.
    const QByteArray old = [&] {
      QFile f(path);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    printer_object again(c.device(path));
    again.print("Not written");
    EXPECT_FALSE(again.end_doc());
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), old);
    // Only the final file is left; no temporary file remains beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QLatin1String(c.name)});
    // Removed so that the next case's folder listing holds only its own file.
    QFile::remove(path);
  }
}

// `now` is a count of days; its fraction is the time of day. For example, 0.4375 × 24 h = 10.5 h
// gives 10.30.00, and 0.999988426 of a day is 86399 s, giving 23.59.59.
struct file_name_case {
  const char* job;
  double now;
  const char* expected;
};

TEST(pdf_file_name, job_name_and_time_make_the_name) {
  const file_name_case table[] = {
      {"Marks list", 42811.4375, "Marks list 2017-03-17 10.30.00.pdf"},
      {"  MARK BOOK 10/A  ", 42811.0, "MARK BOOK 10_A 2017-03-17 00.00.00.pdf"},
      {"a\\b:c*d?e\"f<g>h|i", 45000.999988426, "a_b_c_d_e_f_g_h_i 2023-03-15 23.59.59.pdf"},
      {"", 42811.5, "KORVA-MARKS 2017-03-17 12.00.00.pdf"},
      {"..", 42811.5, "KORVA-MARKS 2017-03-17 12.00.00.pdf"},
  };
  for (const file_name_case& c : table) {
    SCOPED_TRACE(c.job);
    EXPECT_EQ(pdf_file_name(c.job, c.now), c.expected);
  }
}

TEST(printer_choice, the_pdf_writer_is_always_offered) {
  // The PDF writer must come last in the list and appear only once, whatever printers the machine
  // has.
  const QStringList names = available_printer_names();
  ASSERT_FALSE(names.isEmpty());
  EXPECT_EQ(names.back(), pdf_printer_name());
  EXPECT_EQ(names.count(pdf_printer_name()), 1);
  EXPECT_FALSE(default_printer_name().isEmpty());
  // An unknown printer name falls back to the PDF writer.
  EXPECT_EQ(make_printer_device("No Such Printer 42")->name(), pdf_printer_name());
}

}  // namespace
}  // namespace km::platform
