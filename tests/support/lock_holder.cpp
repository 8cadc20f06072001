/*
 * Runs the holder as a python3 child and talks to it over its standard input and output. The child
 * opens the file for reading and writing, takes a non-blocking exclusive lock unless the length is
 * negative, and prints "locked". After that, each input line "offset hex" is written and flushed
 * and answered with "written", and an empty line or closed input ends the child. Every reply is
 * read through answered(), which waits for one whole line.
 */
#include "support/lock_holder.h"

#include <QDeadlineTimer>

namespace km::test {

namespace {

// The child's arguments are the path, then start, then length. A length of 0 locks from start to
// the end of the file, and a refused lock raises, so "locked" never comes.
const char* const k_holder = R"(
import fcntl, sys
f = open(sys.argv[1], 'r+b')
if int(sys.argv[3]) >= 0:
    fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB, int(sys.argv[3]), int(sys.argv[2]))
print('locked', flush=True)
for line in sys.stdin:
    words = line.split()
    if not words:
        break
    f.seek(int(words[0]))
    f.write(bytes.fromhex(words[1]))
    f.flush()
    print('written', flush=True)
)";

}  // namespace

lock_holder::lock_holder(const QString& native_path) : lock_holder(native_path, 0, 0) {}

lock_holder::lock_holder(const QString& native_path, qint64 start, qint64 length) {
  process_.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(k_holder), native_path, QString::number(start),
                  QString::number(length)});
  // With no_lock, "locked" still comes once the file is open.
  locked_ = process_.waitForStarted(10000) && answered(QByteArrayLiteral("locked"));
}

lock_holder::~lock_holder() { release(); }

bool lock_holder::answered(const QByteArray& answer) {
  // The answer is waited for until it is a whole line: a wait may end with
  // a part of it, or early (another child of the test ended).
  const QDeadlineTimer deadline(10000);
  while (!process_.canReadLine() && process_.state() != QProcess::NotRunning && !deadline.hasExpired())
    process_.waitForReadyRead(int(deadline.remainingTime()));
  return process_.canReadLine() && process_.readLine().trimmed() == answer;
}

bool lock_holder::write(qint64 start, const QByteArray& bytes) {
  if (!locked_) return false;
  // For example, write(16, "AB") sends "16 4142\n".
  process_.write(QByteArray::number(start) + ' ' + bytes.toHex() + '\n');
  return answered(QByteArrayLiteral("written"));
}

bool lock_holder::release() {
  // A holder that already ended or never started reports true, so the destructor's call after
  // release() does nothing more.
  if (process_.state() == QProcess::NotRunning) return true;
  // The empty line ends the child's loop. A child that has not ended within 10 s is killed, and
  // release() then gives false.
  process_.write("\n");
  process_.closeWriteChannel();
  const bool ended = process_.waitForFinished(10000);
  if (!ended) process_.kill();
  locked_ = false;
  return ended;
}

}  // namespace km::test
