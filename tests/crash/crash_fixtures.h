#pragma once
// Small helpers the entries of the crash test share: paths in the data
// folder and tables written byte by byte (tests/support/dbf_builder).
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "common/file_number_pool.h"
#include "common/open_random_files.h"
#include "common/shared_variables.h"
#include "crash_paths.h"
#include "datafiles/datafile_services.h"
#include "platform/win_path.h"
#include "support/dbf_builder.h"
#include "support/mark_book_table.h"

namespace km::crash {

inline QString in_data(const QString& file) { return platform::join_win_path(data_folder, file); }
inline QString native_in_data(const QString& file) { return platform::to_native_path(in_data(file)); }

// A mark book of 40 mark fields with (number, name, first marks) records.
inline void write_book(const QString& file, const std::vector<std::vector<QByteArray>>& records) {
  test::dbf_builder b = test::mark_book_table();
  for (const std::vector<QByteArray>& values : records) b.record(values);
  b.write(native_in_data(file));
}

// punte3.dbf and obe_p3.dbf, the tables an export of book 3 appends to,
// each with the record of one learner another program wrote.
inline void write_export_targets() {
  test::dbf_builder punte;
  punte.field("EF_T_NR", 'N', 8).field("EF_NAME", 'C', 40).field("EF_PUNT", 'C', 5).field("EF_KLAS", 'C', 3);
  punte.record({"900", "Earlier Learner", "12.0", "8A"}).write(native_in_data("punte3.dbf"));
  test::dbf_builder obe;
  obe.field("EO_T_NR", 'N', 8).field("EO_NAME", 'C', 40).field("EO_P_S", 'C', 2).field("EO_PUNT", 'C', 5);
  obe.record({"900", "Earlier Learner", "1", "12.0"}).write(native_in_data("obe_p3.dbf"));
}

// Another program locks the header of the table through a file of its
// own (an open file description, as a file server's lock for a client
// is), for as long as the run goes on.
inline void lock_the_header_elsewhere(const QString& table) {
  const int fd = ::open(QFile::encodeName(native_in_data(table)).constData(), O_RDONLY | O_CLOEXEC);
  struct flock fl {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_len = 32;
  if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &fl) != 0) throw std::runtime_error("the header lock was refused");
}

// Opens the record file of a file code in a folder as the program does
// (building, converting, upgrading or filling it through the data-file
// services), then closes every file.
inline void open_record_file(const char* code, const QString& folder = QLatin1String(data_folder),
                             const QString& year = QStringLiteral("2014")) {
  static datafile_services services;
  g_year = year;
  set_data_file_services(&services);
  QString opened = folder;
  open_random_files(QLatin1String(code), opened);
  std::int16_t all = 999;
  close_file(all);
}

}  // namespace km::crash
