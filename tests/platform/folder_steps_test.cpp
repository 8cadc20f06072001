/*
 * Tests the folder steps (copy_folder, copy_folder_whole, remove_partial_copies and rename_folder)
 * on temporary drives, where a Windows path such as "D:\DST" maps to the native folder
 * base()/D/DST. Failures come back as a file_error, and each test checks its kind. call_faults is
 * set on a native drive to fail or hook single system calls there. Two tests fork a child that
 * holds a lock on a ".partial" folder. They show that removing partial copies skips any folder
 * another process still holds and takes it once that process has ended.
 */
#include "platform/folder_steps.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/file_error.h"
#include "support/call_faults.h"
#include "support/temp_drives.h"
#include "support/value_printing.h"

namespace km::platform {
namespace {

class folder_steps_test : public test::temp_drives_test {
 protected:
  // Gives "<missing>" for a file that cannot be opened, so a failed EXPECT_EQ shows the file's
  // absence instead of an empty value.
  QByteArray read(const QString& relative) const {
    QFile f(drives.base() + "/" + relative);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  bool exists(const QString& relative) const { return QFileInfo::exists(drives.base() + "/" + relative); }
};

TEST_F(folder_steps_test, copy_folder_copies_everything_below_it) {
  drives.write_native("C/SRC/a.txt", "a");
  drives.write_native("C/SRC/SUB/b.bin", QByteArray("\x00\x01\x02", 3));
  drives.write_native("C/SRC/SUB/DEEP/c.txt", "c");
  drives.make_native_folder("C/SRC/EMPTY");
  // NEW does not exist under D beforehand, so the copy has to make every parent folder of the
  // destination itself.
  copy_folder("C:\\SRC", "D:\\NEW\\DST");
  EXPECT_EQ(read("D/NEW/DST/a.txt"), "a");
  EXPECT_EQ(read("D/NEW/DST/SUB/b.bin"), QByteArray("\x00\x01\x02", 3));
  EXPECT_EQ(read("D/NEW/DST/SUB/DEEP/c.txt"), "c");
  // An empty folder has no file to copy, so this checks that folders are made on their own and not
  // only as the parents of files.
  EXPECT_TRUE(QFileInfo(drives.base() + "/D/NEW/DST/EMPTY").isDir());
  EXPECT_EQ(read("C/SRC/a.txt"), "a");  // the source stays
}

TEST_F(folder_steps_test, copy_folder_overwrites_only_when_asked) {
  drives.write_native("C/SRC/a.txt", "new");
  drives.write_native("C/DST/a.txt", "old");
  drives.write_native("C/DST/keep.txt", "keep");
  // With the third argument false, the existing a.txt makes the call throw and stay untouched.
  // With the default, the file is overwritten while keep.txt survives, so the copy merges into the
  // destination instead of replacing it.
  EXPECT_THROW(copy_folder("C:\\SRC", "C:\\DST", false), file_error);
  EXPECT_EQ(read("C/DST/a.txt"), "old");
  copy_folder("C:\\SRC", "C:\\DST");
  EXPECT_EQ(read("C/DST/a.txt"), "new");
  EXPECT_EQ(read("C/DST/keep.txt"), "keep");
}

TEST_F(folder_steps_test, copy_folder_failures) {
  try {
    copy_folder("C:\\MISSING", "C:\\DST");
    ADD_FAILURE() << "no failure";
  } catch (const file_error& e) {
    EXPECT_EQ(e.which(), file_error::kind::path_not_found);
  }
  drives.write_native("C/SRC/a.txt", "a");
  // A plain file sits where the destination folder would go; the copy must fail with
  // file_already_exists and leave that file's text as it was.
  drives.write_native("C/BLOCK", "a file where the folder should go");
  try {
    copy_folder("C:\\SRC", "C:\\BLOCK");
    ADD_FAILURE() << "no failure";
  } catch (const file_error& e) {
    EXPECT_EQ(e.which(), file_error::kind::file_already_exists);
  }
  EXPECT_EQ(read("C/BLOCK"), "a file where the folder should go");
}

TEST_F(folder_steps_test, copy_folder_whole_appears_only_complete) {
  drives.write_native("C/SRC/a.txt", "a");
  drives.write_native("C/SRC/SUB/b.txt", "b");
  // A partial copy of a run that was cut off.
  drives.write_native("D/DST.partial/stale.txt", "stale");

  {
    // The disk is full when the copy of SUB\b.txt is put in place.
    test::call_faults faults(drives.native_drive('D'));
    // Every rename whose path names b.txt on D fails with disk_full. a.txt is already copied by
    // then, so the check below shows that the partly made copy is removed along with the old stale
    // one.
    faults.fail_each(test::call_kind::rename, "b.txt", test::disk_full);
    try {
      copy_folder_whole("C:\\SRC", "D:\\DST");
      ADD_FAILURE() << "no failure";
    } catch (const file_error& e) {
      EXPECT_EQ(e.which(), file_error::kind::disk_full);
    }
  }
  // a.txt was copied before the failure; nothing of the copy is left.
  EXPECT_FALSE(exists("D/DST"));
  EXPECT_FALSE(exists("D/DST.partial"));

  drives.write_native("D/DST.partial/stale.txt", "stale");
  // The trailing backslash on the destination must still land in D/DST. stale.txt from the
  // rewritten DST.partial must not reach the result, so the old partial folder is dropped and not
  // reused.
  copy_folder_whole("C:\\SRC", "D:\\DST\\");
  EXPECT_EQ(read("D/DST/a.txt"), "a");
  EXPECT_EQ(read("D/DST/SUB/b.txt"), "b");
  EXPECT_FALSE(exists("D/DST/stale.txt"));
  EXPECT_FALSE(exists("D/DST.partial"));

  // A destination that is there is never copied into.
  EXPECT_THROW(copy_folder_whole("C:\\SRC", "D:\\DST"), file_error);
  // A source that does not exist fails before anything is made at the destination, as the check
  // for D/NEW shows.
  EXPECT_THROW(copy_folder_whole("C:\\NONE", "D:\\NEW"), file_error);
  EXPECT_FALSE(exists("D/NEW"));
}

// Partial copies a cut-off copy left go at the next opening of their
// folder, but not one a copy at work (here or in another process) holds.
TEST_F(folder_steps_test, partial_copies_go_at_the_opening_of_their_folder_unless_held) {
  drives.write_native("D/OLD.partial/stale.txt", "stale");
  drives.write_native("D/OLD.partial/SUB/deep.txt", "deep");
  drives.write_native("D/KEEP/a.txt", "a");
  // KEEP.partial.txt is a file, not a folder, and KEEP has no ".partial" suffix; both must survive
  // the sweep.
  drives.write_native("D/KEEP.partial.txt", "a file, not a copy");
  drives.write_native("D/HELD.partial/busy.txt", "busy");
  // Another process copying into HELD.partial holds it.
  int to_child[2];
  ASSERT_EQ(::pipe(to_child), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // The child takes an exclusive flock on the folder itself and keeps it until its pipe read
    // ends. It closes its own copy of the write end first, so the read sees end of file as soon as
    // the parent closes its end.
    const int fd = ::open(QFile::encodeName(drives.base() + "/D/HELD.partial").constData(), O_RDONLY);
    ::flock(fd, LOCK_EX);
    ::close(to_child[1]);
    char c;
    static_cast<void>(::read(to_child[0], &c, 1));  // until the parent closes its end
    ::_exit(0);
  }
  ::close(to_child[0]);
  ::usleep(200 * 1000);  // the child takes its hold
  remove_partial_copies("D:\\");
  EXPECT_FALSE(exists("D/OLD.partial"));
  EXPECT_TRUE(exists("D/HELD.partial/busy.txt"));
  EXPECT_EQ(read("D/KEEP/a.txt"), "a");
  EXPECT_EQ(read("D/KEEP.partial.txt"), "a file, not a copy");
  ::close(to_child[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Once the other process has ended, its partial copy is a leftover too.
  remove_partial_copies("D:\\");
  EXPECT_FALSE(exists("D/HELD.partial"));
}

TEST_F(folder_steps_test, a_copy_at_work_holds_its_partial_copy) {
  drives.write_native("C/SRC/a.txt", "a");
  drives.write_native("C/SRC/b.txt", "b");
  bool seen_while_copying = false;
  // Another opening of D:\ while the first file is copied.
  test::call_faults faults(drives.native_drive('D'));
  faults.add_hook([&](const test::system_call& call) {
    if (call.kind != test::call_kind::open_write || seen_while_copying) return 0;
    remove_partial_copies("D:\\");
    seen_while_copying = exists("D/DST.partial");
    return 0;
  });
  copy_folder_whole("C:\\SRC", "D:\\DST");
  EXPECT_TRUE(seen_while_copying);
  EXPECT_EQ(read("D/DST/a.txt"), "a");
  EXPECT_EQ(read("D/DST/b.txt"), "b");
}

TEST_F(folder_steps_test, rename_folder_keeps_the_contents) {
  drives.write_native("C/SCHOOL/NW_ADMIN/x/y.txt", "y");
  // The source is written in lower case while the folder on disk is upper case, so the lookup of
  // the source ignores case.
  rename_folder("C:\\school\\nw_admin", "C:\\SCHOOL\\NW_ADMIN_20170317");
  EXPECT_FALSE(exists("C/SCHOOL/NW_ADMIN"));
  EXPECT_EQ(read("C/SCHOOL/NW_ADMIN_20170317/x/y.txt"), "y");
}

TEST_F(folder_steps_test, rename_folder_failures) {
  drives.make_native_folder("C/A");
  drives.make_native_folder("C/B");
  // Returns kind::other when no error is thrown, so a rename that wrongly succeeds fails the
  // expectations below.
  const auto kind_of = [](const QString& from, const QString& to) {
    try {
      rename_folder(from, to);
    } catch (const file_error& e) {
      return e.which();
    }
    return file_error::kind::other;
  };
  EXPECT_EQ(kind_of("C:\\A", "C:\\B"), file_error::kind::file_already_exists);
  // "C:\b" counts as the existing "B", so the check for an existing destination ignores case too.
  EXPECT_EQ(kind_of("C:\\A", "C:\\b"), file_error::kind::file_already_exists);
  EXPECT_EQ(kind_of("C:\\NONE", "C:\\C"), file_error::kind::path_not_found);
  // The destination's parent folder NO does not exist, and rename_folder reports that instead of
  // making it.
  EXPECT_EQ(kind_of("C:\\A", "C:\\NO\\C"), file_error::kind::path_not_found);
  // None of the four failing calls may move or remove either folder.
  EXPECT_TRUE(exists("C/A"));
  EXPECT_TRUE(exists("C/B"));
}

}  // namespace
}  // namespace km::platform
