#pragma once
// The configurator window's own delays (the controller's are in controller/ControllerTimings.h).

#include "platform/EventLoop.h"

namespace ostrel {

// The start timer: finishes start-up once the event loop runs.
inline constexpr Millis kKelmetStartProgramDelayMs = 1;

}  // namespace ostrel
