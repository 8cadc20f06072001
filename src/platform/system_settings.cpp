/*
 * Holds the process's one settings object, made on first use and reset by each start_afresh.
 */
#include "platform/system_settings.h"

#include "platform/program_state.h"

namespace km::platform {

system_settings_t& system_settings() {
  static system_settings_t settings;
  return settings;
}

namespace {

const start_step default_settings{[] { system_settings() = system_settings_t{}; }};

}  // namespace

}  // namespace km::platform
