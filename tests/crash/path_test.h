#pragma once
// A test of one write path of the table (all_paths), the path's index its
// parameter: the data and program folders are made and the path's
// starting files written; every message is answered with OK (what the
// next opening tells the teacher is checked by the tests of each step).
#include <gtest/gtest.h>

#include <QDir>

#include "crash_paths.h"
#include "kept_drive.h"
#include "support/scripted_dialogs.h"
#include "support/temp_drives.h"

namespace km::crash {

class answering_dialogs : public test::scripted_dialogs {
 public:
  platform::msg_answer message_box(const platform::message_request&) override {
    return platform::msg_answer::ok;
  }
};

class path_test : public test::temp_drives_test, public ::testing::WithParamInterface<std::size_t> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(drives.native_drive('C') + QStringLiteral("/DATA")));
    ASSERT_TRUE(QDir().mkpath(drives.native_drive('C') + QStringLiteral("/PROGRAM")));
    path().setup();
  }
  const crash_path& path() const { return all_paths()[GetParam()]; }

  answering_dialogs dialogs;
};

// A path test that keeps drive C: as the path's starting files left it,
// and the data folder's state before the path.
class kept_path_test : public path_test {
 protected:
  void SetUp() override {
    path_test::SetUp();
    if (HasFatalFailure()) return;
    kept.keep();
    before = kept.snapshot();
    ASSERT_FALSE(before.isEmpty()) << "the reader (python3-dbf) did not answer";
  }
  const kept_drive kept{drives};
  QString before;
};

}  // namespace km::crash
