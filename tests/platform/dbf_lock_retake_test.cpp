// The table lock taken again on the new file of a whole-table write: once
// the new table is in place the write is done, whatever the lock does.
// When another program takes the new file's lock first, the records are
// written all the same, the record set knows them, and the table takes no
// further write (it is "in use"); a retry can therefore never append the
// same records twice.
#include <gtest/gtest.h>

#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_table.h"
#include "platform/dbase/recordset.h"
#include "support/dbf_builder.h"
#include "support/python_peer.h"
#include "support/refused_table_lock.h"
#include "support/temp_drives.h"

namespace {

using km::platform::dbf_error;
using km::platform::dbf_error_kind;
using km::platform::dbf_table;
using km::platform::recordset;
using km::platform::Value;

class dbf_lock_retake_test : public km::test::temp_drives_test {
 protected:
  void SetUp() override {
    km::test::dbf_builder b;
    b.field("NR", 'N', 4).field("NAME", 'C', 10);
    for (int n = 1; n <= 5; ++n) b.record({QByteArray::number(n), "LEARNER" + QByteArray::number(n)});
    table = b.write(c(QStringLiteral("t.dbf")));
  }

  QString table;
  // The first taking (the opening) is granted, the second (the lock taken
  // again on the new file) refused as held by another program.
  km::test::call_faults faults{drives.base()};
  const std::shared_ptr<const std::size_t> requests = km::test::refuse_table_lock_at(faults, 2);
};

TEST_F(dbf_lock_retake_test, a_write_whose_new_file_is_in_place_is_done_and_never_repeated) {
  recordset rs(std::make_unique<dbf_table>(table, dbf_table::access::read_write));
  const std::vector<recordset::record_change> changes{
      {2, {{1, Value(QStringLiteral("CHANGED"))}}},
      {-1, {{0, Value(6.0)}, {1, Value(QStringLiteral("NEW ONE"))}}},
      {-1, {{0, Value(7.0)}, {1, Value(QStringLiteral("NEW TWO"))}}},
  };
  ASSERT_NO_THROW(rs.write_records(changes));
  EXPECT_EQ(*requests, 2U);
  EXPECT_EQ(rs.record_count(), 7) << "the record set was not told of the appended records";

  // A further write is refused as "in use": another program holds the lock.
  try {
    rs.write_records(changes);
    ADD_FAILURE() << "written again without the table lock";
  } catch (const dbf_error& e) {
    EXPECT_EQ(e.kind(), dbf_error_kind::in_use);
  }
  const km::test::python_result read =
      km::test::run_python(QStringLiteral("import dbf, sys\n"
                                          "t = dbf.Table(sys.argv[1]); t.open(dbf.READ_ONLY)\n"
                                          "print(';'.join('%d %s' % (r[0], r[1].strip()) for r in t))\n"),
                           {table});
  ASSERT_EQ(read.exit_code, 0) << read.err.toStdString();
  EXPECT_EQ(read.out.trimmed(), "1 LEARNER1;2 LEARNER2;3 CHANGED;4 LEARNER4;5 LEARNER5;6 NEW ONE;7 NEW TWO");
}

}  // namespace
