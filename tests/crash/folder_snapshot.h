#pragma once
// What a data folder holds, as an independent reader sees it: one
// /usr/bin/python3 process (started once) reads each table with python3-dbf
// (its fields and live records, memo texts included), a workbook by its
// cells as openpyxl reads them and a PDF file by its text as pdftotext
// reads it (the bytes of both carry the time of writing), and every other
// file as the hash of its raw bytes. Backup copies in the folder's "save" folder
// count by their contents, not by their names: a step taken again after a
// crash may keep one copy more of the same table under a numbered name.
// A folder whose files (names and bytes) are as they were at an earlier
// reading gets that reading's answer again without the reader: the sweeps
// meet the same few states thousands of times.
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <map>

namespace km::crash {

class folder_snapshot_reader {
 public:
  folder_snapshot_reader();
  ~folder_snapshot_reader();
  folder_snapshot_reader(const folder_snapshot_reader&) = delete;
  folder_snapshot_reader& operator=(const folder_snapshot_reader&) = delete;

  // The folder's state as one line of text; two folders of the same state
  // give the same text. Empty when the reader is not running.
  QString snapshot(const QString& native_folder);

 private:
  int pid_ = -1;
  int to_reader_ = -1;
  int from_reader_ = -1;
  std::FILE* answers_ = nullptr;
  std::map<QByteArray, QString> answered_;  // by a hash of the folder, its files' names and bytes
};

}  // namespace km::crash
