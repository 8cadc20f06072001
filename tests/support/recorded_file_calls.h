#pragma once
// The writes and syncs of one file that the test program's own system
// calls saw (call_recorder.h, which a program using this links), for a test
// that checks when a step of the program brings its bytes to the disk
// without anything in the program to tell it: a recording of the file's
// folder runs while the object lives.
#include <QFileInfo>
#include <QString>
#include <string>

#include "support/call_recorder.h"

namespace km::test {

class recorded_file_calls {
 public:
  // The native paths of the folder to record and of the file in it.
  recorded_file_calls(const QString& folder, const QString& file)
      : folder_(folder.toStdString()), file_(QFileInfo(file).canonicalFilePath().toStdString()) {
    crash::start_recording(folder_);
  }
  ~recorded_file_calls() { crash::stop_recording(); }
  recorded_file_calls(const recorded_file_calls&) = delete;
  recorded_file_calls& operator=(const recorded_file_calls&) = delete;

  // The file's calls since the last take, in order: 'w' for a write, 's'
  // for a sync.
  std::string take() {
    std::string seen;
    for (const crash::file_call& c : crash::stop_recording())
      if (c.path == file_ && (c.kind == crash::call_kind::write || c.kind == crash::call_kind::sync))
        seen += c.kind == crash::call_kind::write ? 'w' : 's';
    crash::start_recording(folder_);
    return seen;
  }

 private:
  std::string folder_;
  std::string file_;
};

}  // namespace km::test
