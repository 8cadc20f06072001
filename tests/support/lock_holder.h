#pragma once
// Another program holding a lock on a table: a python process that takes
// an exclusive lock on the whole file (as a writer that locks the whole
// table) or on a range of its bytes (as a program that locks the record it
// edits), or none, and keeps the file open until release() or the end of
// the object, writing what it is told to through the file it holds.
#include <QByteArray>
#include <QProcess>
#include <QString>

namespace km::test {

class lock_holder {
 public:
  // Starts the holder on a native path; locked() tells whether it got the lock.
  explicit lock_holder(const QString& native_path);
  // The lock on length bytes from start only; with length no_lock, the
  // file held open without any lock (as a program keeps a table open while
  // its window shows it), locked() then telling that it is open.
  lock_holder(const QString& native_path, qint64 start, qint64 length);
  static constexpr qint64 no_lock = -1;
  ~lock_holder();
  lock_holder(const lock_holder&) = delete;
  lock_holder& operator=(const lock_holder&) = delete;

  bool locked() const { return locked_; }
  // Writes bytes at start through the holder's own file, as the holder of a
  // record's lock writes the record back; true when they were written.
  bool write(qint64 start, const QByteArray& bytes);
  // Gives the lock back and waits for the process to end; true when it did.
  bool release();

 private:
  // True when the holder's next line of output is `answer`.
  bool answered(const QByteArray& answer);

  QProcess process_;
  bool locked_ = false;
};

}  // namespace km::test
