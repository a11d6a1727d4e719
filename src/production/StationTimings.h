#pragma once
// Every wait of the production station, in one place. A button's own conversation keeps its
// waits in ConversationTimings.h, the controller its own in controller/ControllerTimings.h.

#include "controller/ControllerTimings.h"

namespace ostrel::production {

// After a device notice the station looks this soon: the notices of buttons plugged in together
// (a hub tower switched on) are gathered into one look instead of a listing each.
inline constexpr Millis kArrivalGatherMs = 20;

// After a button is served the station looks whether it is still plugged in (one pulled meanwhile
// is new when it comes back); the buttons that finish within this time share that look.
inline constexpr Millis kFinishedGatherMs = 20;

// A button whose port would not open yet (a port that has just appeared may still be being set
// up) is tried again this soon, for as long as its arrival is recent (kArrivalDelayMs).
inline constexpr Millis kPortNotReadyRetryMs = 250;

// Once the notices of a burst are kArrivalDelayMs old, the station looks once more: by then every
// new port can be opened, as the windows expect.
inline constexpr Millis kSettledLookMs = kArrivalDelayMs;

}  // namespace ostrel::production
