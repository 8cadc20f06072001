// What the teacher is told of a table the engine failed on, in both
// languages: a file that another computer holds open when it was to be
// replaced is named, with the news that nothing changed.
#include "common/table_messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "common/shared_variables.h"
#include "platform/dbase/dbf_error.h"
#include "platform/dbase/dbf_file_io.h"
#include "support/value_printing.h"

namespace {

using km::platform::dbf_error;
using km::platform::dbf_error_kind;

// Each case throws through its lambda. The catch hands the dbf_error to table_failure_message for
// folder C:\data and table marks1, with g_language choosing the language. A throw of any other
// type would leave the catch and fail the test.
TEST(table_messages, each_failure_is_told_in_the_chosen_language) {
  struct message_case {
    const char* name;
    std::function<void()> fail;  // throws the engine's failure
    bool afrikaans;
    QString expected;
  };
  const auto held_memo = [] {
    throw km::platform::dbf_file_held_open(QStringLiteral("/srv/data/marks1.dbt"));
  };
  const auto held_table = [] {
    throw km::platform::dbf_file_held_open(QStringLiteral("/srv/data/Marks1.DBF"));
  };
  const auto busy = [] { throw dbf_error(dbf_error_kind::in_use, QStringLiteral("in use")); };
  const auto disk = [] {
    throw dbf_error(dbf_error_kind::disk_error, QStringLiteral("Cannot replace 'x': EIO"));
  };
  // The engine's failures as the system's errno gave them.
  const auto failed_with = [](int error) {
    // Wraps an errno in a thrower so each case keeps its number. ENOSPC and EDQUOT give the
    // full-disk text, while EIO and EFBIG fall back to the engine's own words, which name
    // marks1.dbf and the system's error text.
    return [error] {
      throw km::platform::dbf_io::io_error(QStringLiteral("Cannot write"), "marks1.dbf", error);
    };
  };
  const auto full = failed_with(ENOSPC);
  // Built from the disk_error kind and the wording of a full disk only, so the last case shows
  // that the words alone never pick the full-disk message.
  const auto failed_with_words_of_a_full_disk = [] {
    throw dbf_error(dbf_error_kind::disk_error, QStringLiteral("Cannot write 'marks1.dbf': ") +
                                                    QString::fromLocal8Bit(std::strerror(ENOSPC)));
  };
  // The expected texts show how the folder is written. The held-open and in-use messages
  // upper-case it to C:\DATA, while the full-disk one keeps C:\data as passed. The in-use text
  // keeps marks1 small, but the held-open one upper-cases the file name taken from the thrown
  // path.
  const message_case cases[] = {
      {"memo_held_open_english", held_memo, false,
       QStringLiteral(
           "FILE  'MARKS1.DBT'  IN  'C:\\DATA'  IS OPEN ON ANOTHER COMPUTER ... NOTHING WAS CHANGED !\r\n"
           "CLOSE IT THERE AND TRY AGAIN ...")},
      {"table_held_open_afrikaans", held_table, true,
       QStringLiteral(
           "L\u00CAER  'MARKS1.DBF'  IN  'C:\\DATA'  IS OOP OP 'N ANDER REKENAAR ... NIKS IS VERANDER "
           "NIE !\r\nMAAK DIT DAAR TOE EN PROBEER WEER ...")},
      {"in_use_english", busy, false,
       QStringLiteral("DATASET C:\\DATA\\marks1  ALREADY IN  USE ... TRY AGAIN LATER !")},
      {"in_use_afrikaans", busy, true,
       QStringLiteral("DATASTEL C:\\DATA\\marks1  REEDS IN GEBRUIK ... PROBEER WEER LATER !")},
      {"disk_error_in_the_engines_words", disk, false, QStringLiteral("Cannot replace 'x': EIO")},
      {"full_disk_english", full, false,
       QStringLiteral("THE DISK IS FULL: C:\\data\\marks1 COULD NOT BE WRITTEN.")},
      {"full_disk_afrikaans", full, true,
       QStringLiteral("DIE SKYF IS VOL: C:\\data\\marks1 KON NIE GESKRYF WORD NIE.")},
      {"full_quota_english", failed_with(EDQUOT), false,
       QStringLiteral("THE DISK IS FULL: C:\\data\\marks1 COULD NOT BE WRITTEN.")},
      {"io_error_in_the_engines_words", failed_with(EIO), false,
       QStringLiteral("Cannot write 'marks1.dbf': ") + QString::fromLocal8Bit(std::strerror(EIO))},
      {"file_too_large_in_the_engines_words", failed_with(EFBIG), false,
       QStringLiteral("Cannot write 'marks1.dbf': ") + QString::fromLocal8Bit(std::strerror(EFBIG))},
      // Told by the kind the engine gives, never by the words of its text.
      {"disk_error_in_the_words_of_a_full_disk", failed_with_words_of_a_full_disk, false,
       QStringLiteral("Cannot write 'marks1.dbf': ") + QString::fromLocal8Bit(std::strerror(ENOSPC))},
  };
  for (const message_case& c : cases) {
    SCOPED_TRACE(c.name);
    // g_language is shared state: true selects Afrikaans for this case, and it stays set until the
    // next case changes it.
    km::g_language = c.afrikaans;
    try {
      c.fail();
    } catch (const dbf_error& e) {
      EXPECT_EQ(km::table_failure_message(QStringLiteral("C:\\data"), QStringLiteral("marks1"), e),
                c.expected);
    }
  }
}

}  // namespace
