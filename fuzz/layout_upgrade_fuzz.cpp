// Runs the learner-history layout upgrade (34-byte records into 88-byte
// ones) in a folder holding arbitrary recovery files of a stopped rebuild,
// as the opening does when the file's marker is missing: the record file,
// the work file, the aside copy of the old bytes. Checks that
//   - a marker it leaves never sits beside a file still in the old layout:
//     the record file is the rebuild of the marker's bytes, or its length
//     is a whole number of new records and of no old ones (a file already
//     new, or one changed since it was rebuilt), or both are empty and
//     missing (no file to upgrade);
//   - no copy of the record's bytes is lost: the record file and the aside
//     copy it was given are each found whole in a file of the folder (the
//     save folder included) afterwards, or in the marker.
// The input: a byte of choices (which files are there; whether the record
// file is the rebuild of the aside copy, that rebuild with a byte changed,
// or bytes of the input), two 16-bit lengths, then the aside copy's bytes,
// the record file's bytes and the work file's bytes. Lengths where the two
// layouts meet (44 old records are 17 new ones) are reached by the
// fuzzer's own choice of lengths.
#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>

#include "common/shared_variables.h"
#include "datafiles/conversion_layouts.h"
#include "datafiles/layout_upgrades.h"
#include "datafiles/upgrade_layouts.h"
#include "fuzz_files.h"
#include "platform/numbered_files.h"

namespace {

const km::layout_rebuild rebuild{
    "Ppl_hst_random.txt",      "PH2014_random.txt",        &km::ppl_hst_2014_record, &km::ppl_hst_record,
    &km::g_pplhst_file_number, &km::g_pplhst_record_count, &km::carry_ppl_hst_2014};

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

bool found_whole(const std::map<QString, QByteArray>& files, const QByteArray& bytes) {
  for (const auto& [name, held] : files)
    if (held == bytes) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const int choices = data[0];
  const auto length_at = [&](std::size_t at) { return std::size_t(data[at] | (data[at + 1] << 8)); };
  const QByteArray rest(reinterpret_cast<const char*>(data + 5), qsizetype(size - 5));
  const QByteArray aside = rest.left(qsizetype(length_at(1)));
  const QByteArray raw = rest.mid(aside.size(), qsizetype(length_at(3)));
  const QByteArray work = rest.mid(aside.size() + raw.size());
  QByteArray current = raw;
  const km::platform::record_layout& old_layout = *rebuild.old_layout;
  const km::platform::record_layout& new_layout = *rebuild.new_layout;
  if ((choices >> 3) % 3 != 0) {
    current = km::in_new_layout(aside, old_layout, new_layout, rebuild.carry);
    if ((choices >> 3) % 3 == 2 && !current.isEmpty() && !raw.isEmpty())
      current[qsizetype(std::uint8_t(raw[0])) % current.size()] = raw[1 % raw.size()];
  }

  const QString folder = km::fuzz::fresh_folder(QStringLiteral("DATA"));
  const auto put = [](const char* name, const QByteArray& bytes) {
    km::fuzz::write_file(QStringLiteral("DATA/") + QLatin1String(name), bytes.constData(),
                         std::size_t(bytes.size()));
  };
  if (choices & 1) put("Ppl_hst_random.txt", current);
  if (choices & 2) put("Ppl_hst_random.new", work);
  if (choices & 4) put("PH2014_random.old", aside);
  const std::map<QString, QByteArray> before = km::fuzz::files_below(folder);

  try {
    km::rebuild_in_new_layout(QStringLiteral("C:\\DATA"), rebuild);
  } catch (const std::exception&) {
    // Told to the teacher by the opening; the folder is checked as it is.
  }
  km::platform::close_all_numbered_files();

  const std::map<QString, QByteArray> after = km::fuzz::files_below(folder);
  const auto file = after.find(QStringLiteral("Ppl_hst_random.txt"));
  const auto marker = after.find(QStringLiteral("PH2014_random.txt"));
  if (marker != after.end()) {
    if (file == after.end()) {
      if (!marker->second.isEmpty()) fail("a marker with old bytes beside no record file");
    } else {
      const qsizetype length = file->second.size();
      const bool new_only = length % new_layout.length == 0 && length % old_layout.length != 0;
      if (!new_only &&
          file->second != km::in_new_layout(marker->second, old_layout, new_layout, rebuild.carry))
        fail("a marker stands beside a file still in the old layout");
    }
  }
  for (const char* name : {"Ppl_hst_random.txt", "PH2014_random.old"}) {
    const auto was = before.find(QLatin1String(name));
    if (was != before.end() && !found_whole(after, was->second))
      fail("a copy of the record's bytes was lost");
  }
  return 0;
}
