// A failed write is told by its cause as the system's errno gives it: a full
// disk or a full quota as a full disk, a refused access as such, and an
// input or output error as neither, whether a file is copied, written whole
// through a numbered file, or written by the table engine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <functional>
#include <memory>
#include <string>

#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_file_io.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/numbered_files.h"
#include "support/call_faults.h"
#include "support/hex_dump.h"
#include "support/temp_drives.h"
#include "support/thrown_file_error.h"

namespace km::platform {
namespace {

using kind = file_error::kind;

struct errno_case {
  const char* name;
  int error;
  kind file_kind;
  dbf_error_kind engine_kind;
};

TEST(write_failure_cause, each_errno_is_told_by_its_cause) {
  const errno_case cases[] = {
      {"no space left", ENOSPC, kind::disk_full, dbf_error_kind::disk_full},
      {"quota exceeded", EDQUOT, kind::disk_full, dbf_error_kind::disk_full},
      {"input or output error", EIO, kind::other, dbf_error_kind::disk_error},
      {"access refused", EACCES, kind::permission_denied, dbf_error_kind::disk_error},
      {"not permitted", EPERM, kind::permission_denied, dbf_error_kind::disk_error},
      {"read-only file system", EROFS, kind::permission_denied, dbf_error_kind::disk_error},
      {"file too large", EFBIG, kind::other, dbf_error_kind::disk_error},
      {"network share gone", ENOTCONN, kind::other, dbf_error_kind::disk_error},
  };
  for (const errno_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(errno_means_disk_full(c.error), c.file_kind == kind::disk_full);
    EXPECT_EQ(write_failure_kind(c.error), c.file_kind);
    const dbf_error e =
        dbf_io::io_error(QStringLiteral("Cannot write"), QStringLiteral("MARKS3.DBF"), c.error);
    EXPECT_EQ(e.kind(), c.engine_kind);
    EXPECT_EQ(e.number(), dbf_errno::disk_error) << "the handlers test the number of a disk error";
    EXPECT_TRUE(e.text().startsWith(QStringLiteral("Cannot write 'MARKS3.DBF': "))) << e.text().toStdString();
  }
}

// The engine's writes on a real descriptor: /dev/full takes no byte
// (ENOSPC), a descriptor open for reading takes none either (EBADF).
TEST(write_failure_cause, the_engine_tells_a_full_disk_from_the_errno_of_its_write) {
  if (!QFile::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full";
  struct device_case {
    const char* name;
    bool for_writing;
    dbf_error_kind expected;
  };
  for (const device_case& c : {device_case{"full device", true, dbf_error_kind::disk_full},
                               device_case{"opened for reading", false, dbf_error_kind::disk_error}}) {
    SCOPED_TRACE(c.name);
    const dbf_io::file_handle f = dbf_io::open_existing(QStringLiteral("/dev/full"), c.for_writing, "full");
    try {
      dbf_io::write_at(f, 0, "x", 1, QStringLiteral("full"));
      ADD_FAILURE() << "the write did not fail";
    } catch (const dbf_error& e) {
      EXPECT_EQ(e.kind(), c.expected) << e.text().toStdString();
    }
  }
}

// The system fails the first call of a kind that puts the new b.txt in
// place (the rename onto b.txt for a rename) with an errno: a write, a
// flush or a rename by a full disk, an input or output error, a refused
// access or a rename refused because the file is open elsewhere; an
// opening for writing by an input or output error.
struct fault_case {
  const char* name;
  test::call_kind call;
  int error;
  kind told;          // by a copy and by the close of a numbered file
  kind table_rename;  // what the table engine's replacement throws, as a file kind
};

const fault_case fault_cases[] = {
    {"full_disk_at_the_write", test::call_kind::write, test::disk_full, kind::disk_full, kind::disk_full},
    {"full_disk_at_the_flush", test::call_kind::sync, test::disk_full, kind::disk_full, kind::disk_full},
    {"io_error_at_the_flush", test::call_kind::sync, test::io_error, kind::other, kind::other},
    {"full_disk_at_the_rename", test::call_kind::rename, test::disk_full, kind::disk_full, kind::disk_full},
    {"io_error_at_the_rename", test::call_kind::rename, test::io_error, kind::other, kind::other},
    // A server refuses the rename of a file another computer has open with
    // access denied: the engine takes it so.
    {"refused_rename", test::call_kind::rename, test::access_denied, kind::permission_denied,
     kind::file_already_open},
    {"rename_refused_as_open_elsewhere", test::call_kind::rename, test::open_elsewhere,
     kind::permission_denied, kind::file_already_open},
    {"io_error_at_the_opening", test::call_kind::open_write, test::io_error, kind::other, kind::other},
};

class write_fault_test : public test::temp_drives_test, public ::testing::WithParamInterface<fault_case> {
 protected:
  void SetUp() override {
    test::temp_drives_test::SetUp();
    drives.write_native("C/a.txt", "new bytes");
    drives.write_native("C/b.txt", "old bytes");
  }
  // Fails the first call of the case's kind from now on (of a rename, the
  // one onto b.txt), as long as the faults live.
  std::unique_ptr<test::call_faults> arm() {
    const fault_case& f = GetParam();
    auto faults = std::make_unique<test::call_faults>(drives.native_drive('C'));
    faults->fail_nth(f.call, f.call == test::call_kind::rename ? "b.txt" : "", 1, f.error);
    return faults;
  }
};

TEST_P(write_fault_test, a_copy_tells_the_cause) {
  {
    const auto faults = arm();
    EXPECT_EQ(test::thrown_file_error_kind([] { copy_file("C:\\a.txt", "C:\\b.txt"); }), GetParam().told);
  }
  EXPECT_EQ(test::read_native_file(c("b.txt")), QByteArray("old bytes"));
}

TEST_P(write_fault_test, the_close_of_a_file_written_for_output_tells_the_cause) {
  open_file(1, "C:\\b.txt", open_mode::output);
  print_line(1, "new line");
  {
    const auto faults = arm();
    EXPECT_EQ(test::thrown_file_error_kind([] { close_numbered_file(1); }), GetParam().told);
  }
  EXPECT_EQ(test::read_native_file(c("b.txt")), QByteArray("old bytes"));
}

TEST_P(write_fault_test, the_table_engines_replacement_tells_the_cause) {
  std::unique_ptr<test::call_faults> faults = arm();
  try {
    dbf_io::replace_files({{c("b.txt"), "new bytes"}});
    ADD_FAILURE() << "the replacement did not fail";
  } catch (const dbf_file_held_open&) {
    EXPECT_EQ(GetParam().table_rename, kind::file_already_open);
  } catch (const dbf_error& e) {
    const kind told = e.kind() == dbf_error_kind::disk_full    ? kind::disk_full
                      : e.kind() == dbf_error_kind::read_only  ? kind::permission_denied
                      : e.kind() == dbf_error_kind::disk_error ? kind::other
                                                               : kind::bad_file_mode;
    EXPECT_EQ(told, GetParam().table_rename) << e.text().toStdString();
  }
  faults.reset();
  EXPECT_EQ(test::read_native_file(c("b.txt")), QByteArray("old bytes"));
}

INSTANTIATE_TEST_SUITE_P(faults, write_fault_test, ::testing::ValuesIn(fault_cases),
                         [](const auto& info) { return std::string(info.param.name); });

class write_failure_cause_test : public test::temp_drives_test {};

// A numbered file that cannot be made, in each mode that makes one, and a
// folder that cannot be made are told by the system's cause as a write is:
// a full disk is no folder that cannot be written.
TEST_F(write_failure_cause_test, a_file_or_folder_that_cannot_be_made_tells_the_cause) {
  struct making_case {
    const char* name;
    int error;
    kind told;
  };
  const making_case cases[] = {
      {"no space left", ENOSPC, kind::disk_full},
      {"quota exceeded", EDQUOT, kind::disk_full},
      {"access refused", EACCES, kind::permission_denied},
      {"read-only file system", EROFS, kind::permission_denied},
      {"input or output error", EIO, kind::other},
  };
  for (const making_case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const open_mode mode :
         {open_mode::output, open_mode::append, open_mode::random, open_mode::binary}) {
      SCOPED_TRACE(int(mode));
      test::call_faults faults(drives.native_drive('C'));
      faults.fail_each(test::call_kind::open_write, "new.txt", c.error);
      EXPECT_EQ(
          test::thrown_file_error_kind([mode] { open_file(1, QStringLiteral("C:\\new.txt"), mode, 16); }),
          c.told);
      EXPECT_FALSE(is_numbered_file_open(1));
    }
    test::call_faults faults(drives.native_drive('C'));
    faults.fail_each(test::call_kind::make_folder, "NEW", c.error);
    EXPECT_EQ(test::thrown_file_error_kind([] { create_folder(QStringLiteral("C:\\NEW")); }), c.told);
    EXPECT_FALSE(folder_exists(QStringLiteral("C:\\NEW")));
  }
}

}  // namespace
}  // namespace km::platform
