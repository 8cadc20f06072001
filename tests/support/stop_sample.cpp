/*
 * Chooses the step numbers a sweep stops at, and takes a sample only when KM_STOPS_SAMPLED is set.
 */
#include "stop_sample.h"

#include <cstdlib>

namespace km::test {

bool stops_sampled() { return std::getenv("KM_STOPS_SAMPLED") != nullptr; }

std::set<std::size_t> first_of_each_kind(const std::vector<std::string>& steps) {
  std::set<std::size_t> chosen;
  if (steps.empty()) return chosen;
  std::set<std::string> kinds;
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (kinds.insert(steps[i]).second) chosen.insert(i + 1);
  chosen.insert(steps.size());
  return chosen;
}

std::set<std::size_t> sweep_stops(const std::vector<std::string>& steps) {
  if (stops_sampled()) return first_of_each_kind(steps);
  std::set<std::size_t> all;
  for (std::size_t n = 1; n <= steps.size(); ++n) all.insert(n);
  return all;
}

}  // namespace km::test
