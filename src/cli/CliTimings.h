#pragma once
// Every wait of the command line, in one place. The controller's own time-outs (answer time-out,
// poll, arrival delay) live in controller/ControllerTimings.h; these only bound what the
// controller leaves open.

#include "controller/ControllerTimings.h"
#include "platform/LinePacket.h"

namespace ostrel::cli {

// A silent button is reported by the controller's answer time-out; this margin lets that event
// come first, so the session's own watchdog only catches what the controller never reports.
inline constexpr Millis kWatchdogMarginMs = 5000;

// From activation until the main program (or the boot loader) has answered the probe. It covers
// a button found in its boot loader: the probe, "run", the restart and the second probe.
inline constexpr Millis kConnectDeadlineMs =
    LinePacket::ticksToMillis(kAnswerTimeOutTicks) + kReLoaderDelayMs + kWatchdogMarginMs;

// One command (or one row of a chain) must end within this time.
inline constexpr Millis kCommandDeadlineMs = LinePacket::ticksToMillis(kAnswerTimeOutTicks) + kWatchdogMarginMs;

// Lines of progress without a terminal: one every this many percent of a byte count.
inline constexpr int kPlainProgressStepPercent = 25;
// Width of the progress bar on a terminal, in characters.
inline constexpr int kProgressBarWidth = 30;

}  // namespace ostrel::cli

namespace ostrel::cli {

// The update's own watchdog ends a stalled update with a failure verdict; this only catches an
// update whose logic shows nothing at all for this long (two rounds of its watchdog and its
// longest reconnection wait).
inline constexpr Millis kUpdateStallMs = 120000;

}  // namespace ostrel::cli
