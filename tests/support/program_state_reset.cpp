#include "support/program_state_reset.h"

#include <QCoreApplication>

#include "platform/program_state.h"
#include "support/safe_services.h"

namespace km::test {

void reset_program_state() {
  platform::run_end_stage(platform::end_stage::windows);
  // The windows a test left go now, while their files are still open.
  if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  platform::run_end_stage(platform::end_stage::open_files);
  platform::start_afresh();
  put_safe_services_in_place();
}

}  // namespace km::test
