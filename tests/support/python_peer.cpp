#include "support/python_peer.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace km::test {
namespace {

// A test program reads back several hundred files, and a python3 that
// starts and imports dbf or openpyxl takes a tenth of a second each time.
// So the scripts run in one python3 per test process, started at the
// first call and kept: each script in fresh globals, with the arguments,
// the environment and the working folder of the call, its standard output
// and error caught, its exit status as a process of its own would give
// it, and what it opened freed before the answer comes (a lock taken on a
// file is let go as at a process's end).
//
// The worker reads requests on its standard input: a line with the count
// of fields, then each field as a line with its length and its bytes: the
// script, the working folder, the count of arguments and the arguments,
// the environment ("NAME=value"). It answers on its standard output with a
// line "<status> <length of out> <length of err>" and the two outputs.
const char* const worker_script = R"(
import builtins, gc, io, os, sys, time, traceback
requests = os.fdopen(os.dup(0), 'rb')
answers = os.fdopen(os.dup(1), 'wb')
blank = os.open(os.devnull, os.O_RDWR)
os.dup2(blank, 0)
os.dup2(blank, 1)

def read_field():
    line = requests.readline()
    if not line:
        sys.exit(0)
    data = requests.read(int(line))
    if len(data) != int(line):
        sys.exit(0)
    return data

def status_of(exit):
    if exit.code is None:
        return 0
    if isinstance(exit.code, int):
        return exit.code & 0xff
    print(exit.code, file=sys.stderr)
    return 1

while True:
    count = requests.readline()
    if not count:
        break
    fields = [read_field() for _ in range(int(count))]
    script, folder, argc = fields[0], fields[1], int(fields[2])
    args = [a.decode('utf-8', 'surrogateescape') for a in fields[3:3 + argc]]
    os.environb.clear()
    for entry in fields[3 + argc:]:
        name, _, value = entry.partition(b'=')
        if name:
            os.environb[name] = value
    time.tzset()
    out, err = io.BytesIO(), io.BytesIO()
    sys.stdout = io.TextIOWrapper(out, encoding='utf-8', errors='surrogateescape', write_through=True)
    sys.stderr = io.TextIOWrapper(err, encoding='utf-8', errors='backslashreplace', write_through=True)
    sys.stdin = io.TextIOWrapper(io.BytesIO(), encoding='utf-8')
    sys.argv = ['-c'] + args
    scope = {'__name__': '__main__', '__builtins__': builtins}
    status = 0
    try:
        os.chdir(folder)
        exec(compile(script.decode('utf-8', 'surrogateescape'), '<string>', 'exec'), scope)
    except SystemExit as exit:
        status = status_of(exit)
    except BaseException as e:
        traceback.print_exception(type(e), e, e.__traceback__.tb_next)
        status = 1
    sys.stdout.flush()
    sys.stderr.flush()
    out, err = out.getvalue(), err.getvalue()
    sys.stdout, sys.stderr, sys.stdin = sys.__stdout__, sys.__stderr__, sys.__stdin__
    scope.clear()
    gc.collect()
    try:
        answers.write(b'%d %d %d\n' % (status, len(out), len(err)) + out + err)
        answers.flush()
    except OSError:
        break  # the caller is gone (a child killed in its step)
)";

constexpr auto answer_time = std::chrono::seconds(30);

void add_field(std::string& request, const QByteArray& bytes) {
  request += std::to_string(bytes.size());
  request += '\n';
  request.append(bytes.constData(), std::size_t(bytes.size()));
}

// The environment of the call, as the script is to see it: the arguments
// and the output go over as UTF-8 whatever the user's locale (python's
// UTF-8 mode).
QList<QByteArray> call_environment() {
  QList<QByteArray> entries;
  for (char** e = environ; *e; ++e)
    if (!QByteArray(*e).startsWith("PYTHONUTF8=")) entries << QByteArray(*e);
  entries << QByteArrayLiteral("PYTHONUTF8=1");
  return entries;
}

class python_worker {
 public:
  python_result run(const QString& script, const QStringList& args) {
    python_result r;
    if (!started() && !start()) return r;
    const QList<QByteArray> env = call_environment();
    std::string request = std::to_string(3 + args.size() + env.size()) + "\n";
    add_field(request, script.toUtf8());
    add_field(request, QFile::encodeName(QDir::currentPath()));
    add_field(request, QByteArray::number(args.size()));
    for (const QString& a : args) add_field(request, a.toUtf8());
    for (const QByteArray& e : env) add_field(request, e);
    const auto deadline = std::chrono::steady_clock::now() + answer_time;
    if (!send_all(request)) return stop(r);
    std::string header;
    while (header.empty() || header.back() != '\n') {
      const std::optional<std::string> part = receive(1, deadline);
      if (!part) return stop(r);
      header += *part;
    }
    int status = -1;
    long long out_length = -1;
    long long err_length = -1;
    if (std::sscanf(header.c_str(), "%d %lld %lld", &status, &out_length, &err_length) != 3 ||
        out_length < 0 || err_length < 0)
      return stop(r);
    const std::optional<std::string> out = receive(std::size_t(out_length), deadline);
    const std::optional<std::string> err = out ? receive(std::size_t(err_length), deadline) : std::nullopt;
    if (!err) return stop(r);
    r.exit_code = status;
    r.out = QByteArray::fromStdString(*out);
    r.err = QByteArray::fromStdString(*err);
    return r;
  }

 private:
  // Whether this process has a worker of its own (a child made by fork
  // shares its parent's, which it must not talk to).
  bool started() const { return pid_ > 0 && owner_ == ::getpid(); }

  bool start() {
    pid_ = -1;
    owner_ = ::getpid();
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    QList<QByteArray> env = call_environment();
    std::vector<char*> envp;
    for (QByteArray& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char python[] = "/usr/bin/python3";
    char dash_c[] = "-c";
    std::string code = worker_script;
    char* argv[] = {python, dash_c, code.data(), nullptr};
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, python, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (failed != 0) {
      ::close(ends[0]);
      return false;
    }
    pid_ = pid;
    socket_ = ends[0];
    return true;
  }

  // Ends a worker that stopped answering (killed), ended in a script (its
  // exit status is the script's, as for a process of its own) or answered
  // out of turn: the next call starts a new worker.
  python_result stop(python_result r) {
    if (!ended_) ::kill(pid_, SIGKILL);
    int status = 0;
    if (::waitpid(pid_, &status, 0) == pid_ && ended_ && WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    ended_ = false;
    ::close(socket_);
    pid_ = -1;
    return r;
  }

  bool send_all(const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t n = ::send(socket_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0) {
        ended_ = true;
        return false;
      }
      at += std::size_t(n);
    }
    return true;
  }

  std::optional<std::string> receive(std::size_t length, std::chrono::steady_clock::time_point deadline) {
    std::string bytes(length, '\0');
    for (std::size_t at = 0; at < length;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{socket_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) return std::nullopt;
      const ssize_t n = ::recv(socket_, bytes.data() + at, length - at, 0);
      if (n <= 0) {
        ended_ = true;
        return std::nullopt;
      }
      at += std::size_t(n);
    }
    return bytes;
  }

  pid_t pid_ = -1;
  pid_t owner_ = -1;
  int socket_ = -1;
  bool ended_ = false;  // the worker closed its end: it is ending
};

}  // namespace

python_result run_python(const QString& script, const QStringList& args) {
  static std::mutex one_at_a_time;
  static python_worker worker;
  const std::lock_guard lock(one_at_a_time);
  return worker.run(script, args);
}

bool python_module_available(const QString& module) {
  static QHash<QString, bool> known;
  auto it = known.constFind(module);
  if (it == known.constEnd())
    it = known.insert(module, run_python(QStringLiteral("import ") + module).exit_code == 0);
  return *it;
}

}  // namespace km::test
