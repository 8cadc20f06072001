// Settles an arbitrary undo journal beside a table, as the next opening of
// the table does after a write in place was stopped, and checks that it
// wrote nothing a journal of that table could have made it write:
//   - no other file of the folder changes, and none is made;
//   - the table keeps its version byte and its layout (header length,
//     record length, field descriptors);
//   - it never grows past its records by more than the bytes the journal
//     holds (no sparse file from a size read out of a damaged journal);
//   - it still opens, and every record it counts reads;
//   - nothing is settled unless it is told: the table changes only when the
//     settling says it took a change back, and the journal leaves without
//     that only when it is whole (its check holds) or when it was handed to
//     the program's handler, which sets it aside and tells the teacher
//     (here it only takes the journal away); a journal handed over changed
//     nothing.
// The first byte of the input says whether the check the journal ends with
// is added to the rest (its low bit), so that the checks past the reader's
// own check are reached; the seeds are journals the program writes
// (tests/platform/dbf_in_place_test.cpp), without their check.
#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "fuzz_files.h"
#include "platform/dbase/dbf_table.h"
#include "platform/dbase/dbf_undo_journal.h"

namespace {

// The table the seeds' journals were written for: six learners, the third
// deleted (tests/platform/dbf_in_place_test.cpp builds the same).
const QByteArray& table() {
  static const QByteArray bytes = [] {
    std::vector<std::vector<QByteArray>> records;
    for (const char* name : {"ADAMS", "BOTHA", "CLOETE", "DU TOIT", "ERASMUS", "FOURIE"})
      records.push_back({QByteArray::number(int(name[0])), name, "10"});
    return km::fuzz::dbf_bytes({{"NR", 'N', 4}, {"NAME", 'C', 12}, {"MARK", 'C', 6}}, records, {2});
  }();
  return bytes;
}

QByteArray read(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) std::abort();
  return f.readAll();
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

int word(const QByteArray& b, int at) { return (unsigned char)b[at] | ((unsigned char)b[at + 1] << 8); }

void check_table(const QString& path, qint64 journal_size) {
  const QByteArray was = table();
  const QByteArray now = read(path);
  if (now == was) return;
  const int header = word(was, 8);
  if (now.size() < header) fail("the table was cut inside its header");
  if (now.size() > was.size() + journal_size) fail("the table grew past its records");
  if (now[0] != was[0] || now.mid(8, header - 8) != was.mid(8, header - 8))
    fail("the table's version or layout changed");
  try {
    const km::platform::dbf_table t(path, km::platform::dbf_table::access::read_only);
    for (std::uint32_t r = 0; r < t.record_count(); ++r) static_cast<void>(t.record_bytes(r));
  } catch (const std::exception&) {
    fail("the table no longer opens");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const QString folder = km::fuzz::fresh_folder(QStringLiteral("DATA"));
  const QString path = folder + QStringLiteral("/PUNTE3.DBF");
  const QString other = folder + QStringLiteral("/OBE_P3.DBF");
  km::fuzz::write_file(QStringLiteral("DATA/PUNTE3.DBF"), table().constData(), std::size_t(table().size()));
  km::fuzz::write_file(QStringLiteral("DATA/OBE_P3.DBF"), table().constData(), std::size_t(table().size()));
  QByteArray journal(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  if (data[0] & 1) journal += QCryptographicHash::hash(journal, QCryptographicHash::Sha256);
  km::fuzz::write_file(QStringLiteral("DATA/PUNTE3.DBF.undo"), journal.constData(),
                       std::size_t(journal.size()));

  static bool told = false;
  told = false;
  km::platform::set_unusable_undo_journal_handler([](const QString& journal_path) {
    told = true;
    QFile::remove(journal_path);
  });
  const bool taken_back = km::platform::settle_dbf_undo_journal(path);

  const bool whole =
      journal.startsWith("KMUNDO3\n") && journal.size() >= 32 &&
      QCryptographicHash::hash(journal.chopped(32), QCryptographicHash::Sha256) == journal.right(32);
  const bool table_changed = read(path) != table();
  if (table_changed && !taken_back) fail("the table changed, and no change was said to be taken back");
  if (told && (table_changed || taken_back)) fail("a journal handed over to be set aside changed the table");
  if (!QFile::exists(path + QStringLiteral(".undo")) && !taken_back && !told && !whole)
    fail("a journal that is not whole went without a word");

  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
    if (name != QLatin1String("PUNTE3.DBF") && name != QLatin1String("OBE_P3.DBF") &&
        name != QLatin1String("PUNTE3.DBF.undo"))
      fail("a file was made beside the table");
  if (read(other) != table()) fail("another table was written");
  check_table(path, journal.size());
  return 0;
}
