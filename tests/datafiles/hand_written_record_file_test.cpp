// Record files written under a temporary name and put in place when the
// writing is over.

#include <stdexcept>

#include "common/file_number_pool.h"
#include "common/record_file_not_ready.h"
#include "datafiles/code_file_name.h"
#include "datafiles/temporary_record_file.h"
#include "datafiles/write_failure_messages.h"
#include "hand_written_fixture.h"
#include "platform/dialogs.h"
#include "platform/file_error.h"
#include "platform/name_case.h"
#include "platform/numbered_files.h"
#include "support/call_faults.h"

namespace km::test {
namespace {

const QString target = QStringLiteral("x_random.txt");
const QString temporary = QStringLiteral("x_random.tmp");

class hand_written_record_file_test : public hand_written_test {
 protected:
  // Writes records of 4 bytes through a temporary file.
  void write(start_from start, const std::function<void()>& records) {
    // The records go to whichever file is open under `number`, which put_record also uses. With
    // 4-byte records, record n sits at bytes 4(n-1) to 4n-1, so record 2 lands at bytes 4 to 7.
    write_record_file(folder, target, number, 4, start, records);
  }
  void put_record(int n, const char* bytes) { platform::put_record(number, n, QByteArray(bytes)); }

  // Zero while no file is open. Each test expects it back at zero once write returns or throws, so
  // the file is closed on every path.
  std::int16_t number = 0;
};

TEST_F(hand_written_record_file_test,
       a_leftover_temporary_file_is_not_taken_and_the_records_land_under_the_real_name) {
  // A file left under the temporary name beforehand must not become the start of the new file. It
  // is also gone after the write.
  put(temporary, "LEFTOVER");
  write(start_from::nothing, [&] {
    EXPECT_EQ(data_file(target), QByteArrayLiteral("<missing>"))
        << "nothing under the real name while writing";
    put_record(1, "ABCD");
  });
  EXPECT_EQ(data_file(target), QByteArrayLiteral("ABCD"));
  EXPECT_EQ(data_file(temporary), QByteArrayLiteral("<missing>"));
  EXPECT_EQ(number, 0);

  // With present_records the write begins from the "ABCD" already under the real name, so record 2
  // follows it and gives "ABCDEFGH".
  write(start_from::present_records, [&] { put_record(2, "EFGH"); });
  EXPECT_EQ(data_file(target), QByteArrayLiteral("ABCDEFGH")) << "begun from the records there";
}

TEST_F(hand_written_record_file_test, a_failure_part_way_puts_the_records_written_in_place_and_is_passed_on) {
  put(target, "OLD1OLD2");
  // The exception from the callback passes out of write unchanged. Because the write began from
  // nothing, the old "OLD1OLD2" is replaced by only the one record written, "NEW1".
  EXPECT_THROW(write(start_from::nothing,
                     [&] {
                       put_record(1, "NEW1");
                       throw std::runtime_error("broke off");
                     }),
               std::runtime_error);
  EXPECT_EQ(data_file(target), QByteArrayLiteral("NEW1"));
  EXPECT_EQ(data_file(temporary), QByteArrayLiteral("<missing>"));
  EXPECT_EQ(number, 0);
}

// A temporary file that cannot be made or written, or put in place (a full
// disk, a folder that cannot be written), is no failure of a source: the
// old file stays whole, nothing is left behind and the teacher is told.
TEST_F(hand_written_record_file_test, a_write_that_fails_leaves_the_old_file_whole_and_is_told) {
  struct row {
    const char* name;
    call_kind kind;
    const char* file;
    int error;
    platform::file_error::kind told;
  };
  using told = platform::file_error::kind;
  // Each row makes one system call fail on one file: opening the temporary for writing, writing
  // into it, or the rename onto the real name. The expected message carries the matching
  // file_error kind.
  const row rows[] = {
      {"temporary file cannot be made", call_kind::open_write, "x_random.tmp", access_denied,
       told::permission_denied},
      {"record cannot be written", call_kind::write, "x_random.tmp", disk_full, told::disk_full},
      {"file cannot be put in place", call_kind::rename, "x_random.txt", disk_full, told::disk_full},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row starts from the same old one-record file, so a leftover from the previous row
    // cannot hide a failure.
    put(target, "OLD1");
    dialogs.expect_message(record_file_not_made_message(target, platform::file_error(r.told, QString())))
        .icon(platform::msg_icon::exclamation);
    {
      // The block ends the faults' lifetime before dialogs.verify and the file checks below read
      // the folder.
      call_faults faults(drives.native_drive('C'));
      faults.fail_each(r.kind, r.file, r.error);
      EXPECT_THROW(write(start_from::nothing, [&] { put_record(1, "NEW1"); }), record_file_not_ready);
    }
    dialogs.verify();
    EXPECT_EQ(data_file(target), QByteArrayLiteral("OLD1"));
    EXPECT_EQ(data_file(temporary), QByteArrayLiteral("<missing>"));
    EXPECT_EQ(number, 0);
  }
}

TEST_F(hand_written_record_file_test,
       temporary_names_are_taken_for_neither_a_record_file_nor_a_subject_file) {
  // After case folding, no temporary name may end like a record file or start like a subject file,
  // so a listing of either kind never picks one up. It must also differ from its real name.
  for (const char* code : {"HWK", "PI4SU", "PI4VH", "PRMPROM"}) {
    const QString name = temporary_name_of(code_file_name(code));
    SCOPED_TRACE(name.toStdString());
    const QString folded = platform::fold_name_case(name);
    EXPECT_FALSE(folded.endsWith(QLatin1String("_RANDOM.TXT")));
    EXPECT_FALSE(folded.startsWith(QLatin1String("SU_")));
    EXPECT_FALSE(platform::names_equal(name, code_file_name(code)));
  }
}

}  // namespace
}  // namespace km::test
