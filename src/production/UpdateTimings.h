#pragma once
// The waits of one button's update in a batch or at the station.

#include "platform/EventLoop.h"
#include "production/ConversationTimings.h"

namespace ostrel::production {

// The updater's own watchdog ends a stalled update with a failure verdict; this only catches an
// update whose logic shows nothing at all for this long (two rounds of its watchdog and its
// longest reconnection wait).
inline constexpr Millis kUpdateStallMs = 120000;
// How often the update's state is looked at besides after everything its logic shows.
inline constexpr Millis kUpdateLookMs = 100;
// A button told to start its main program again must answer within this time.
inline constexpr Millis kGiveBackMs = kCommandDeadlineMs;

}  // namespace ostrel::production
