// ostrel log: the traffic with the buttons from the daily logs, so that nobody has to know where
// they are: today's, or every day's since a given one; --follow goes on printing what comes.

#include <algorithm>
#include <cstdint>
#include <cstring>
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
std::uintmax_t PrintFrom(const std::string& path, std::uintmax_t offset, std::ostream& out, CutLine cutLine,
                         const std::string& mark) {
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
        out << mark << SafeText(line) << "\n";
    }
    out.flush();
    return offset;
}

// The programs that log their traffic into the one log folder: ostrel's own lines are shown as
// they are, the windows' after the program's name.
struct ShownLog {
    const char* stem;
    const char* mark;
};
constexpr ShownLog kShownLogs[] = {
    {kCommandLineLogStem, ""}, {kConfiguratorLogStem, "[kelmet] "}, {kUpdaterLogStem, "[drosvel] "}};

std::string TodaysLog(const CliEnvironment& env, const ShownLog& log) {
    return env.logDir + log.stem + GetDateStamp() + kTrafficLogExtension;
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
    // Day by day, oldest first; within a day ostrel's log, then the configurator's, then the
    // updater's.
    struct DayLog {
        std::string day;
        std::size_t program;
        std::string path;
    };
    std::vector<DayLog> logs;
    for (std::size_t program = 0; program < std::size(kShownLogs); ++program)
        for (const std::string& path : DailyLogsSince(env.logDir, kShownLogs[program].stem, since, today))
            logs.push_back({path.substr(path.size() - std::strlen(kTrafficLogExtension) - 8, 8), program, path});
    std::stable_sort(logs.begin(), logs.end(), [](const DayLog& a, const DayLog& b) {
        return a.day != b.day ? a.day < b.day : a.program < b.program;
    });
    // Each of today's logs is followed from where its printing ended.
    std::vector<std::string> followed;
    std::vector<std::uintmax_t> offsets(std::size(kShownLogs), 0);
    for (const ShownLog& log : kShownLogs) followed.push_back(TodaysLog(env, log));
    for (const DayLog& log : logs) {
        const std::uintmax_t printed = PrintFrom(log.path, 0, env.out, request.follow ? CutLine::Wait : CutLine::Print,
                                                 kShownLogs[log.program].mark);
        if (log.path == followed[log.program]) offsets[log.program] = printed;
    }
    if (logs.empty())
        PrintNote(request, env, "no traffic logged " + (since == today ? std::string("today") : "since " + since) +
                                    " in " + env.logDir);
    if (!request.follow) return kExitDone;

    // What comes to today's logs, and after midnight to the next day's, until Ctrl-C.
    PrintNote(request, env, "following today's logs in " + env.logDir + " (Ctrl-C ends)");
    CatchingInterrupts interrupt(env.interrupt);
    OneShot poll(env.loop);
    std::function<void()> look = [&] {
        for (std::size_t program = 0; program < std::size(kShownLogs); ++program) {
            offsets[program] =
                PrintFrom(followed[program], offsets[program], env.out, CutLine::Wait, kShownLogs[program].mark);
            if (const std::string current = TodaysLog(env, kShownLogs[program]); current != followed[program]) {
                followed[program] = current;
                offsets[program] = 0;
            }
        }
        poll.start(kLogFollowPollMs, look);
    };
    poll.start(kLogFollowPollMs, look);
    env.waiter.waitUntil([&] { return interrupt.requested(); });
    return kExitInterrupted;
}

}  // namespace ostrel::cli
