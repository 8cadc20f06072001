#pragma once
// Every test starts and ends with the program's state as the program
// starts with it: first what the end of the program does (every window
// unloaded and deleted, then every file closed and every lock given up),
// then the program's start (platform::start_afresh), then the safe services
// of safe_services.h in place and the default drive emptied.

namespace km::test {

void reset_program_state();

}  // namespace km::test
