#pragma once
// The sweeps (the crash, power-cut and two-at-once tests, the rebuilds
// stopped at each step) stop a write path at each of its file steps. The
// sanitizer run looks for faults of memory in the code a sweep runs rather
// than for more stops in it: with KM_STOPS_SAMPLED set in the environment,
// each sweep stops at a sample of its steps that still reaches every file
// and every kind of step the whole sweep reaches. Every sweep runs whole in
// the first build.
#include <set>
#include <string>
#include <vector>

namespace km::test {

// Whether the sweeps stop at a sample of their steps (KM_STOPS_SAMPLED).
bool stops_sampled();

// Of a run's steps (each a "<kind> <file>" line), the numbers (from 1) of
// the first step of each kind on each file, and of the last step.
std::set<std::size_t> first_of_each_kind(const std::vector<std::string>& steps);

// The steps (from 1) a sweep stops at: every one, or in a sampled sweep the
// first of each kind on each file and the last.
std::set<std::size_t> sweep_stops(const std::vector<std::string>& steps);

}  // namespace km::test
