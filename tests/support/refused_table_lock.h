#pragma once
// The engine's table lock refused at one taking, as when another program
// holds it: set_dbf_lock_request is given a request that counts every
// taking and refuses the nth (EAGAIN), granting the others with the lock
// the engine itself takes. n = 0 refuses none (the takings are counted).
#include <cstddef>

namespace km::test {

void refuse_table_lock_at(std::size_t n, std::size_t& counted);

}  // namespace km::test
