#pragma once
// Every time-out, interval and wait of the device controller, in one place.

#include <cstddef>

#include "platform/EventLoop.h"

namespace ostrel {

// Discovery runs this long after an arrival broadcast (the port needs time to appear).
inline constexpr Millis kArrivalDelayMs = 3500;
// While the button is missing (or its port failed to open), discovery repeats at this interval.
inline constexpr Millis kCheckDevicePollMs = 2000;
// After the boot loader was told "run", the button is rediscovered this long after its answer.
inline constexpr Millis kReLoaderDelayMs = 1000;
// A firmware-write request must be answered by the receiver's "C" within this time.
inline constexpr Millis kAnswerTimerMs = 10000;
// DTR stays off at least this long between a close of the port and its reopening (a plain
// blocking wait, taken only for what is left of it).
inline constexpr Millis kDtrToggleSleepMs = 10;
// With the traffic log off, each non-empty line sent or received costs this wait instead.
inline constexpr Millis kLogOffLineSleepMs = 1;

// Answer time-outs in framer ticks of 1/18.2 s.
inline constexpr int kAnswerTimeOutTicks = 550;        // about 30 s: ordinary commands
inline constexpr int kWriteRequestTimeOutTicks = 825;  // about 45 s: "wr_prog" / "wr_boot"
inline constexpr int kTransferTimeOutTicks = 500;      // about 27.5 s: the line after a transfer, and later commands

// A friendly name is read into a buffer of this size; longer names are cut.
inline constexpr std::size_t kFriendlyNameMaxLength = 257;

}  // namespace ostrel
