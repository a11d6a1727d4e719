// ostrel log: the traffic with the buttons from the daily logs, so that nobody has to know where
// they are: today's, or every day's since a given one; --follow goes on printing what comes.

#include <cstdint>
#include <fstream>
#include <functional>
#include <vector>

#include "cli/ButtonSession.h"
#include "cli/CliTimings.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "common/CommonUtils.h"
#include "common/DailyLogs.h"
#include "common/FilePath.h"
#include "common/QuotedExcerpt.h"

namespace ostrel::cli {

namespace {

// Prints the file's bytes from offset on and gives the offset after them. A file that became
// shorter than offset was written anew: it is printed from its start.
std::uintmax_t PrintFrom(const std::string& path, std::uintmax_t offset, std::ostream& out) {
    std::ifstream in(FilePath(path), std::ios::binary);
    if (!in) return offset;
    in.seekg(0, std::ios::end);
    if (static_cast<std::uintmax_t>(in.tellg()) < offset) offset = 0;
    in.seekg(static_cast<std::streamoff>(offset));
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        out.write(buffer, in.gcount());
        offset += static_cast<std::uintmax_t>(in.gcount());
    }
    out.flush();
    return offset;
}

}  // namespace

int RunLogCommand(const CliRequest& request, CliEnvironment& env) {
    const std::string today = GetDateStamp();
    std::string since = today;
    if (!request.since.empty()) {
        const auto stamp = DateStampOf(request.since, today);
        if (!stamp) {
            PrintError(env, "--since takes a day as YYYY-MM-DD, today or yesterday, not " + QuotedExcerpt(request.since));
            return kExitBadInput;
        }
        since = *stamp;
    }
    std::string followed = TrafficLogPath(env);
    std::uintmax_t offset = 0;
    const std::vector<std::string> logs = DailyLogsSince(env.logDir, kTrafficLogStem, since, today);
    for (const std::string& path : logs) {
        const std::uintmax_t printed = PrintFrom(path, 0, env.out);
        if (path == followed) offset = printed;
    }
    if (logs.empty())
        PrintNote(request, env, "no traffic logged " + (since == today ? std::string("today") : "since " + since) +
                                    " in " + env.logDir);
    if (!request.follow) return kExitDone;

    // What comes to today's log, and after midnight to the next day's, until Ctrl-C.
    PrintNote(request, env, "following " + followed + " (Ctrl-C ends)");
    CatchingInterrupts interrupt(env.interrupt);
    OneShot poll(env.loop);
    std::function<void()> look = [&] {
        offset = PrintFrom(followed, offset, env.out);
        if (const std::string current = TrafficLogPath(env); current != followed) {
            followed = current;
            offset = 0;
        }
        poll.start(kLogFollowPollMs, look);
    };
    poll.start(kLogFollowPollMs, look);
    env.waiter.waitUntil([&] { return interrupt.requested(); });
    return kExitInterrupted;
}

}  // namespace ostrel::cli
