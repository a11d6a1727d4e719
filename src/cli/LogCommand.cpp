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
#include "common/SafeText.h"

namespace ostrel::cli {

namespace {

enum class CutLine { Print, Wait };

// Prints the file's lines from offset on, each shown safe (a log file is text anyone who could
// write it may have planted escape sequences in), and gives the offset after them. A last line
// without its end is printed, or left for the next look while the log is being followed. A file
// that became shorter than offset was written anew: it is printed from its start.
std::uintmax_t PrintFrom(const std::string& path, std::uintmax_t offset, std::ostream& out, CutLine cutLine) {
    std::ifstream in(FilePath(path), std::ios::binary);
    if (!in) return offset;
    in.seekg(0, std::ios::end);
    if (static_cast<std::uintmax_t>(in.tellg()) < offset) offset = 0;
    in.seekg(static_cast<std::streamoff>(offset));
    std::string line;
    while (std::getline(in, line)) {
        const bool whole = !in.eof();
        if (!whole && cutLine == CutLine::Wait) break;
        offset += line.size() + (whole ? 1 : 0);
        if (!line.empty() && line.back() == '\r') line.pop_back();  // a log written on Windows
        out << SafeText(line) << "\n";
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
        const std::uintmax_t printed = PrintFrom(path, 0, env.out, request.follow ? CutLine::Wait : CutLine::Print);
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
        offset = PrintFrom(followed, offset, env.out, CutLine::Wait);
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
