#pragma once
// Drive C: of a test (its data and program folders) as the test set it up,
// kept beside it and put back before each run, and the data folder's state
// as the independent reader sees it.
#include <QString>
#include <filesystem>
#include <string>

#include "folder_snapshot.h"
#include "support/temp_drives.h"

namespace km::crash {

class kept_drive {
 public:
  explicit kept_drive(const test::temp_drives& drives)
      : drive_(drives.native_drive('C').toStdString()),
        kept_(drives.base().toStdString() + "/pristine"),
        data_(drives.native_drive('C') + QStringLiteral("/DATA")) {}

  // Keeps the drive as it now stands.
  void keep() const { std::filesystem::copy(drive_, kept_, std::filesystem::copy_options::recursive); }
  // Puts back the drive as it was kept.
  void restore() const {
    std::filesystem::remove_all(drive_);
    std::filesystem::copy(kept_, drive_, std::filesystem::copy_options::recursive);
  }
  // The native folder of drive C:.
  const std::string& drive() const { return drive_; }
  // The native data folder C:\DATA.
  const QString& data() const { return data_; }
  // The data folder's state (one reader for the whole test program).
  QString snapshot() const { return reader().snapshot(data_); }

 private:
  static folder_snapshot_reader& reader() {
    static folder_snapshot_reader r;
    return r;
  }
  std::string drive_, kept_;
  QString data_;
};

}  // namespace km::crash
