// The tests' independent readers run in one python3 kept per test process:
// each call must still behave as a python3 of its own would (its exit
// status, its output, the environment and folder of the call, nothing left
// from the call before, its locks let go), and a child made by fork must
// not talk to its parent's.
#include "support/python_peer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using km::test::run_python;

TEST(python_peer, each_call_ends_as_a_python_of_its_own_would) {
  const struct {
    const char* script;
    int status;
    const char* out;
    const char* err;  // a part of the error output
  } table[] = {
      {"print('one'); print('two')", 0, "one\ntwo\n", ""},
      {"import sys\nsys.exit(3)", 3, "", ""},
      {"import sys\nsys.exit(259)", 3, "", ""},
      {"import sys\nsys.exit('no table')", 1, "", "no table\n"},
      {"print('part')\nraise ValueError('bad value')", 1, "part\n", "ValueError: bad value"},
      {"x = (", 1, "", "SyntaxError"},
      {"import sys\nprint(sys.stdin.read() == '')", 0, "True\n", ""},
      {"import os\nos._exit(4)", 4, "", ""},
      {"import sys\nprint(len(sys.argv), repr(sys.argv[0]))", 0, "1 '-c'\n", ""},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.script);
    const km::test::python_result r = run_python(QString::fromUtf8(c.script));
    EXPECT_EQ(r.exit_code, c.status);
    EXPECT_EQ(r.out.toStdString(), c.out);
    EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
  }
}

TEST(python_peer, a_call_sees_its_own_arguments_environment_and_folder_and_nothing_of_the_one_before) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  qputenv("KM_PEER_PROBE", "first");
  EXPECT_EQ(run_python(QStringLiteral("left = 1\nimport os\nos.environ['KM_PEER_LEFT'] = 'x'")).exit_code, 0);
  qputenv("KM_PEER_PROBE", "second");
  const km::test::python_result r =
      run_python(QStringLiteral("import os, sys\n"
                                "print(sys.argv[1:])\n"
                                "print(os.environ.get('KM_PEER_PROBE'), os.environ.get('KM_PEER_LEFT'))\n"
                                "print(os.getcwd() == sys.argv[2])\n"
                                "print('left' in globals())\n"),
                 {QStringLiteral("Müller, Ané"), QDir::currentPath()});
  QDir::setCurrent(before);
  qunsetenv("KM_PEER_PROBE");
  EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
  EXPECT_EQ(QString::fromUtf8(r.out),
            QStringLiteral("['Müller, Ané', '%1']\nsecond None\nTrue\nFalse\n").arg(folder.path()));
}

// A lock the script takes and never lets go of is gone when the call
// returns, as at the end of a process.
TEST(python_peer, a_lock_a_script_keeps_is_let_go_when_the_call_returns) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("t.dbf"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(64, 'x'));
  file.close();
  const km::test::python_result r =
      run_python(QStringLiteral("import fcntl, sys\n"
                                "f = open(sys.argv[1], 'r+b')\n"
                                "fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB)\n"
                                "print('taken')\n"),
                 {path});
  EXPECT_EQ(r.out, "taken\n") << r.err.toStdString();
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  EXPECT_EQ(::fcntl(fd, F_SETLK, &whole), 0) << "the script's lock outlived its call";
  ::close(fd);
}

// The sweeps kill their children in the middle of a step: a child killed
// while its script runs leaves nothing for its parent to read.
TEST(python_peer, a_child_made_by_fork_and_killed_in_a_call_leaves_its_parent_answered_rightly) {
  EXPECT_EQ(run_python(QStringLiteral("print('parent')")).out, "parent\n");
  QTemporaryDir folder;
  const QString started = folder.filePath(QStringLiteral("started"));
  const pid_t child = ::fork();
  if (child == 0) {
    run_python(
        QStringLiteral("import sys, time\nopen(sys.argv[1], 'w').close()\ntime.sleep(5)\nprint('child')"),
        {started});
    ::_exit(0);
  }
  ASSERT_GT(child, 0);
  for (int i = 0; i < 1000 && !QFile::exists(started); ++i) ::usleep(10000);
  ASSERT_TRUE(QFile::exists(started));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(run_python(QStringLiteral("print('parent again')")).out, "parent again\n");
}

}  // namespace
