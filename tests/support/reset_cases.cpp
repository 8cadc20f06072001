/*
 * Resets before each first reading, so state a case left behind cannot shift the starting value of
 * the next case.
 */
#include "support/reset_cases.h"

#include <gtest/gtest.h>

#include "support/program_state_reset.h"

namespace km::test {

void expect_reset_restores(std::span<const reset_case> cases) {
  for (const reset_case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_program_state();
    const QString at_start = c.read();
    c.change();
    EXPECT_NE(c.read(), at_start) << "the change did not show";
    reset_program_state();
    EXPECT_EQ(c.read(), at_start);
  }
}

}  // namespace km::test
