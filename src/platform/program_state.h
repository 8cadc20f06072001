#pragma once
// The process-wide state the modules keep (open files, locks, windows,
// timers, the shared variables ...), at the program's start and at its end.
// A module that keeps such state registers beside it what the end of the
// program does to it, and the state it starts with:
//
//   const end_step close_files{end_stage::open_files, close_every_file};
//   const start_step default_settings{[] { system_settings() = {}; }};
//
// A module registers its steps exactly when it is linked in, so this layer
// needs to know nothing of the layers above it.

namespace km::platform {

// The end of the program in its order: first every window is unloaded
// without being asked (its timers stopped, hidden, taken out of the window
// registry and deleted once control is back in an event loop, so that a
// handler of the window that ended the program returns safely), then every
// file is closed and every lock given up.
enum class end_stage { windows, open_files };

class end_step {
 public:
  end_step(end_stage stage, void (*step)());
};

// What a module starts with; run by start_afresh().
class start_step {
 public:
  explicit start_step(void (*step)());
};

// Runs every step of the stage in the order the steps were registered.
// end_program runs the windows stage and then the files stage after its end
// hooks.
void run_end_stage(end_stage stage);

// The program's first step: its own services in place (services.h) and
// every module's state as it starts.
void start_afresh();

}  // namespace km::platform
