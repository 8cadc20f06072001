#include "platform/program_state.h"

#include <array>
#include <vector>

#include "platform/services.h"

namespace km::platform {

namespace {

// Made on first use, since the steps register while the program is being
// initialised.
std::array<std::vector<void (*)()>, 2>& end_steps() {
  static std::array<std::vector<void (*)()>, 2> s;
  return s;
}

std::vector<void (*)()>& start_steps() {
  static std::vector<void (*)()> s;
  return s;
}

}  // namespace

end_step::end_step(end_stage stage, void (*step)()) { end_steps()[std::size_t(stage)].push_back(step); }

start_step::start_step(void (*step)()) { start_steps().push_back(step); }

void run_end_stage(end_stage stage) {
  for (void (*step)() : end_steps()[std::size_t(stage)]) step();
}

void start_afresh() {
  services() = services_t{};
  for (void (*step)() : start_steps()) step();
}

}  // namespace km::platform
