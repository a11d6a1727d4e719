#pragma once
// Every wait of a conversation with one button, in one place. The controller's own time-outs
// (answer time-out, poll, arrival delay) live in controller/ControllerTimings.h; these only bound
// what the controller leaves open.

#include "controller/ControllerTimings.h"
#include "platform/LinePacket.h"

namespace ostrel::production {

// A silent button is reported by the controller's answer time-out; this margin lets that event
// come first, so the conversation's own watchdog only catches what the controller never reports.
inline constexpr Millis kWatchdogMarginMs = 5000;

// From activation until the main program (or the boot loader) has answered the probe. It covers
// a button found in its boot loader: the probe, "run", the restart and the second probe.
inline constexpr Millis kConnectDeadlineMs =
    LinePacket::ticksToMillis(kAnswerTimeOutTicks) + kReLoaderDelayMs + kWatchdogMarginMs;

// One command (or one row of a chain) must end within this time.
inline constexpr Millis kCommandDeadlineMs = LinePacket::ticksToMillis(kAnswerTimeOutTicks) + kWatchdogMarginMs;

}  // namespace ostrel::production
