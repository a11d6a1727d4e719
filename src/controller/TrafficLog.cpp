#include "controller/TrafficLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/LocalTimeText.h"

namespace ostrel {

namespace {
constexpr std::string_view kSentMarker = " OUT: ";
constexpr std::string_view kReceivedMarker = " IN:  ";
constexpr std::string_view kLogLineEnd = "\r\n";
}  // namespace

std::string TrafficLogLine(std::chrono::system_clock::time_point when, TrafficDirection direction,
                           std::string_view text, std::string_view tag) {
    using namespace std::chrono;
    const std::time_t seconds = system_clock::to_time_t(time_point_cast<system_clock::duration>(when));
    // to_time_t may round; take the milliseconds from the whole seconds it gives.
    const auto millis =
        duration_cast<milliseconds>(when - system_clock::from_time_t(seconds)).count();
    std::tm local{};
    ToLocalCalendar(seconds, local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(millis < 0 ? 0 : millis % 1000));

    std::string line = stamp;
    line += fraction;
    if (!tag.empty()) {
        line += " [";
        line += tag;
        line += "]";
    }
    line += direction == TrafficDirection::Sent ? kSentMarker : kReceivedMarker;
    line += text;
    return line;
}

bool AppendTrafficLogLine(const std::string& path, std::string_view line, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "ab");  // appends, creating the file when missing
    if (file == nullptr) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string whole(line);
    whole += kLogLineEnd;
    const bool written = std::fwrite(whole.data(), 1, whole.size(), file) == whole.size();
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write " + path + ": " + std::strerror(written ? errno : writeErrno);
        return false;
    }
    return true;
}

}  // namespace ostrel
