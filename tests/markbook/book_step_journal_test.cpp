// The journals of the mark book's own steps (a task row inserted or
// deleted, the update of a book from its learner list) are kept as the
// export's and the move's are: a step whose journal cannot be removed is
// marked done, so the next opening never runs it again over later changes;
// and the journal is locked while its step runs, so that another computer
// (another process) opening the book meanwhile leaves the step alone.
#include "markbook/book_step_journal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <functional>
#include <string>
#include <vector>

#include "common/shared_variables.h"
#include "mark_book_fixture.h"
#include "markbook/book_table.h"
#include "markbook/mark_book_update.h"
#include "markbook/mark_set_shift.h"
#include "markbook/setup_file.h"
#include "platform/dbase/data_control.h"
#include "platform/file_system.h"
#include "support/call_faults.h"
#include "support/hex_dump.h"

namespace km {
namespace {

using test::call_kind;

enum class book_step { insert_row, delete_row, update };

struct book_step_case {
  const char* name;
  book_step step;
};

const book_step_case book_steps[] = {
    {"task_row_insert", book_step::insert_row},
    {"task_row_delete", book_step::delete_row},
    {"mark_book_update", book_step::update},
};

std::string case_name(const ::testing::TestParamInfo<book_step_case>& info) { return info.param.name; }

class book_step_journal_test : public test::mark_book_test,
                               public ::testing::WithParamInterface<book_step_case> {
 protected:
  void SetUp() override {
    test::mark_book_test::SetUp();
    g_language = false;
    // Five learners in the book with marks under tasks 1 to 3, one of
    // them (105) no longer listed, and a listed learner (106) new to it.
    write_book({{"101", "ANN", {"1.1", "2.1", "3.1"}},
                {"102", "BEN", {"1.2", "2.2", "3.2"}},
                {"103", "CID", {"1.3", "2.3", "3.3"}},
                {"104", "DEE", {"1.4", "2.4", "3.4"}},
                {"105", "EVE", {"1.5", "2.5", "3.5"}}});
    write_learners({{"101", "ANN"}, {"102", "BEN"}, {"103", "CID"}, {"104", "DEE"}, {"106", "FAY"}});
    setup_rows rows;
    const char* names[] = {"TASK ONE", "", "Test 3, \"B\""};
    for (int r = 0; r < 3; ++r)
      rows[std::size_t(r)] = {QLatin1String(names[r]), QString::number(10 * (r + 1)), QStringLiteral("41"),
                              QStringLiteral("100"), QStringLiteral("S1")};
    write_setup_file(setup_path(), rows);
  }

  static QString setup_path() { return QStringLiteral("C:\\DATA\\setup_3.txt"); }

  // Runs the step as the set-up window or the opening of the book runs it.
  void run(book_step step) const {
    if (step == book_step::update) {
      static_cast<void>(update_mark_book(folder, n, QStringLiteral("C:\\PROGRAM")));
      return;
    }
    setup_rows rows = read_setup_file(setup_path()).rows;
    static_cast<void>(change_task_rows(folder, n, setup_path(), rows, step == book_step::insert_row, 2));
  }

  // The next opening of the book and of its set-up.
  void open_next() const {
    platform::data_control control;
    static_cast<void>(open_book_table(control, folder, marks_table_file(n), true));
    control.close_database();
    static_cast<void>(read_setup_file(setup_path()));
  }

  // The files the steps change, each by the hash of its bytes.
  std::string files() const {
    std::string all;
    for (const QString& file : {marks_table_file(n), learner_table_file(n), QStringLiteral("setup_3.txt")})
      all += file.toStdString() + " " +
             QCryptographicHash::hash(test::read_native_file(native(file)), QCryptographicHash::Sha1)
                 .toHex()
                 .toStdString() +
             "\n";
    return all;
  }
  QStringList journals() const { return platform::list_files(folder, QStringLiteral("*.jnl*")); }

  // A change made after the step: a task renamed in the set-up, or a
  // learner gone from the learner list, which only the next update is to
  // act on.
  void change_later(book_step step) const {
    if (step == book_step::update) {
      write_learners({{"101", "ANN"}, {"103", "CID"}, {"104", "DEE"}, {"106", "FAY"}});
      return;
    }
    setup_rows rows = read_setup_file(setup_path()).rows;
    rows[0].task_project = QStringLiteral("RENAMED LATER");
    write_setup_file(setup_path(), rows);
  }
};

using complete_book_step = book_step_journal_test;

TEST_P(complete_book_step, whose_journal_cannot_be_removed_stays_complete) {
  const book_step step = GetParam().step;
  {
    test::call_faults refused(c(QStringLiteral("DATA")));
    refused.add_hook([](const test::system_call& call) {
      return call.kind == call_kind::remove && call.path.find(".jnl") != std::string::npos
                 ? test::access_denied
                 : 0;
    });
    run(step);
    ASSERT_EQ(journals().size(), 1) << "the journal could not be removed";
    // The set-up is read (an opening that cannot remove the journal either)
    // and changed; then the journal can go.
    change_later(step);
  }
  const std::string changed = files();

  open_next();
  EXPECT_EQ(files(), changed) << "the opening ran the complete step again over the later change";
  EXPECT_EQ(journals(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(steps, complete_book_step, ::testing::ValuesIn(book_steps), case_name);

// The step runs in a child process that stops at each of its file calls;
// meanwhile this process, as a second computer, opens the folder's book:
// it must write nothing, and the step ends as a clean run ends. Left out:
// the lock of a temporary the step has just made, the one instant where
// another process's cleaner may take the temporary (the step then takes
// another name).
using book_step_opened_elsewhere = book_step_journal_test;

bool writes(call_kind kind) {
  return kind == call_kind::write || kind == call_kind::rename || kind == call_kind::remove ||
         kind == call_kind::make_folder || kind == call_kind::remove_folder;
}

TEST_P(book_step_opened_elsewhere, at_every_file_step_leaves_the_running_step_alone) {
  const book_step step = GetParam().step;
  const QString data = c(QStringLiteral("DATA"));
  const std::string before = files();
  run(step);
  const std::string clean = files();
  ASSERT_NE(clean, before);
  QDir(c(QStringLiteral("DATA/save"))).removeRecursively();
  SetUp();  // the starting files again
  ASSERT_EQ(files(), before);

  int to_opener[2], to_step[2];
  ASSERT_EQ(::pipe(to_opener), 0);
  ASSERT_EQ(::pipe(to_step), 0);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(to_opener[0]);
    ::close(to_step[1]);
    test::call_faults paused(data);
    paused.add_hook([&](const test::system_call& call) {
      if (call.kind == call_kind::lock && call.path.ends_with(".tmp")) return 0;
      char c = 's';
      if (::write(to_opener[1], &c, 1) != 1 || ::read(to_step[0], &c, 1) != 1) ::_exit(98);
      return 0;
    });
    try {
      run(step);
    } catch (...) {
      ::_exit(99);
    }
    ::_exit(0);
  }
  ::close(to_opener[1]);
  ::close(to_step[0]);
  int steps = 0;
  std::vector<std::string> settled_here;
  char c = 0;
  while (::read(to_opener[0], &c, 1) == 1) {
    ++steps;
    std::vector<std::string> written;
    {
      const test::call_faults opener(data);
      finish_interrupted_book_steps(folder);
      for (const test::system_call& call : opener.calls())
        if (writes(call.kind)) written.push_back(call.line());
    }
    if (!written.empty()) settled_here.push_back("call " + std::to_string(steps) + " (" + written[0] + ")");
    if (::write(to_step[1], &c, 1) != 1) break;
  }
  ::close(to_opener[0]);
  ::close(to_step[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_GT(steps, 5);
  EXPECT_EQ(settled_here, std::vector<std::string>()) << "settled by the other process at these steps";
  EXPECT_EQ(files(), clean);
  EXPECT_EQ(journals(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(steps, book_step_opened_elsewhere, ::testing::ValuesIn(book_steps), case_name);

}  // namespace
}  // namespace km
