/*
 * Runs test steps in forked children and hands back their exit status, or the text they returned
 * through a pipe.
 */
#include "support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace km::test {

int in_child(const std::function<void()>& f) {
  // Flushed before the fork so that output still buffered is not written twice, once by each
  // process.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    int status = 0;
    try {
      f();
    } catch (...) {
      status = escaped_exception;
    }
    ::_exit(status);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  // A child killed by SIGKILL (9) gives 137; -1 means that the fork or the wait failed.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string output_of_child(const std::function<std::string()>& f) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string text;
    try {
      text = f();
    } catch (...) {
      ::_exit(escaped_exception);
    }
    for (std::size_t at = 0; at < text.size();) {
      const ssize_t n = ::write(fds[1], text.data() + at, text.size() - at);
      if (n <= 0) break;
      at += std::size_t(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  // The parent has closed its write end, so the read ends when the child exits and its end closes.
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
  ::close(fds[0]);
  int status = 0;
  if (pid > 0) ::waitpid(pid, &status, 0);
  return text;
}

std::vector<system_call> calls_in_child(const QString& folder, const std::function<void()>& f) {
  return system_calls_from_text(output_of_child([&] {
    // The faults live only in the child, and their calls come back as text.
    const call_faults faults(folder);
    f();
    return system_calls_to_text(faults.calls());
  }));
}

std::vector<std::string> lines_of(const std::vector<system_call>& calls) {
  std::vector<std::string> lines;
  for (const system_call& c : calls) lines.push_back(c.line());
  return lines;
}

}  // namespace km::test
