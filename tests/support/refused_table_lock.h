#pragma once
// The engine's table lock refused in the test program's own fcntl calls
// (support/call_faults.h), as when another program holds it or the file
// system refuses locks. The table lock is the one byte at
// dbf_table_lock_offset asked for on a table's file; a record's lock, the
// hold on a table's bytes, and that same byte locked on a temporary or a
// journal of the file layer are other calls, and go through.
#include <cerrno>
#include <cstddef>
#include <memory>

#include "support/call_faults.h"

namespace km::test {

// The errno of a file system that takes no locks (a share mounted without
// lock support).
inline constexpr int locks_unsupported = ENOLCK;

// Whether the call asks for the engine's table lock on a table file.
bool takes_table_lock(const system_call& call);

// Counts the takings of the table lock below the faults' folder and
// refuses the nth of them (from 1) with the errno; n = 0 refuses none.
// The count so far is read through the pointer given back.
std::shared_ptr<const std::size_t> refuse_table_lock_at(call_faults& faults, std::size_t n,
                                                        int error = lock_refused);

// Refuses every taking of the table lock below the faults' folder with the
// errno; the count so far is read through the pointer given back.
std::shared_ptr<const std::size_t> refuse_every_table_lock(call_faults& faults, int error);

}  // namespace km::test
