#pragma once
// Every interval of the updater window, in one place.

#include "platform/EventLoop.h"

namespace ostrel {

// Finishes start-up once the loop runs (the image checks and showing the window).
inline constexpr Millis kStartProgramDelayMs = 1;
// Ends an update that has made no progress (no acknowledged block, no answer, no restart) for this long.
inline constexpr Millis kWatchDogIntervalMs = 30000;
// Gives the button time to restart before the next command of an update.
inline constexpr Millis kReConnectIntervalMs = 4000;
// After the new main program was started: it needs longer before it answers.
inline constexpr Millis kFinalReConnectIntervalMs = 20000;

// How often the line of a wait (a restart, the button's return, the image check) shows the seconds left.
inline constexpr Millis kCountdownIntervalMs = 1000;

// How long a cancelled update waits for the button's last answer (the transfer's end, "run") before
// it reports the state it knows.
inline constexpr Millis kCancelLimitMs = 10000;

}  // namespace ostrel
