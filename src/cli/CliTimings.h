#pragma once
// Every wait of the command line, in one place. The controller's own time-outs (answer time-out,
// poll, arrival delay) live in controller/ControllerTimings.h; these only bound what the
// controller leaves open.

#include "production/ConversationTimings.h"
#include "production/UpdateTimings.h"

namespace ostrel::cli {

// The waits of one conversation and one update are the production library's, where every button's
// conversation runs.
using production::kCommandDeadlineMs;
using production::kConnectDeadlineMs;
using production::kUpdateStallMs;
using production::kWatchdogMarginMs;

// ostrel log --follow looks for new lines this often.
inline constexpr Millis kLogFollowPollMs = 500;
// Lines of progress without a terminal: one every this many percent of a byte count.
inline constexpr int kPlainProgressStepPercent = 25;
// Width of the progress bar on a terminal, in characters.
inline constexpr int kProgressBarWidth = 30;

}  // namespace ostrel::cli
