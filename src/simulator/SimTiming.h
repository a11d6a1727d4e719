#pragma once
// Every time-out, interval, limit and retry count of the simulated button, in one place.

#include <cstddef>

#include "platform/EventLoop.h"

namespace ostrel::sim {

inline constexpr Millis kRestartMs = 300;             // a restart, unless the options say otherwise
inline constexpr std::size_t kMaxLineBytes = 256;     // a longer command line is answered ERROR and dropped

// XMODEM-1K receiver.
inline constexpr Millis kCRetryMs = 1000;             // 'C' is repeated this often until the first block
inline constexpr Millis kCWaitLimitMs = 60000;        // ... for at most this long, then ERROR
inline constexpr Millis kBlockTimeoutMs = 10000;      // silence inside a transfer counts as one NAK
inline constexpr Millis kPurgeQuietMs = 100;          // after a broken block, wait for this much line silence before NAK
inline constexpr int kMaxNaksInRow = 10;              // that many NAKs in a row abort the transfer
// The image is checked after the last ACK, so its verdict line follows a moment later and a sender
// that stops reading at the ACK does not swallow it.
inline constexpr Millis kImageCheckMs = 50;

// A chattering button (--chatter) sends one line that answers nothing this often, unless the
// options say otherwise; the option takes whole seconds up to the limit.
inline constexpr Millis kMaxChatterSeconds = 3600;

// What the button remembers for inspection: the newest this many lines received and images
// written. A history is cut back to that size when it has grown to twice of it, so memory stays
// bounded over any number of sessions and trimming costs little per entry.
inline constexpr std::size_t kLinesKept = 1000;
inline constexpr std::size_t kImagesKept = 8;

// Line-rate pacing: 8N1 costs ten bit times per byte.
inline constexpr int kBitsPerByte = 10;
inline constexpr Micros kMicrosPerSecond = 1000000;

}  // namespace ostrel::sim
