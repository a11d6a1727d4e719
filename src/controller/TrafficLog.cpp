#include "controller/TrafficLog.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "common/LocalTimeText.h"
#include "common/LogFile.h"
#include "common/SafeText.h"
#include "controller/ParameterTable.h"

namespace ostrel {

namespace {
constexpr std::string_view kSentMarker = " OUT: ";
constexpr std::string_view kReceivedMarker = " IN:  ";
constexpr std::string_view kLogLineEnd = "\r\n";
constexpr std::string_view kMaskedValue = "***";
constexpr const char* kLineBreaks = "\r\n";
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
        line += SafeText(tag);  // a port name may come from a registry file
        line += "]";
    }
    line += direction == TrafficDirection::Sent ? kSentMarker : kReceivedMarker;
    // The button's text as it came, but nothing in it can act on a terminal that shows the log.
    line += SafeText(text);
    return line;
}

bool AppendTrafficLogLine(const std::string& path, std::string_view line, std::string& error) {
    std::string whole(line);
    whole += kLogLineEnd;
    return AppendToLogFile(path, whole, error);
}

std::string MaskSecretValues(std::string_view text) {
    std::string masked(text);
    std::string upper(text);  // names are matched in any case
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // From the end, so that the positions found before stay right.
    for (std::size_t at = upper.size(); at-- > 0;) {
        if (upper[at] != '=') continue;
        std::size_t nameStart = at;
        while (nameStart > 0 && std::isalnum(static_cast<unsigned char>(upper[nameStart - 1]))) --nameStart;
        const TParamRow* row = FindParam(std::string_view(upper).substr(nameStart, at - nameStart));
        if (row == nullptr || !row->Secret) continue;
        std::size_t valueEnd = masked.find_first_of(kLineBreaks, at + 1);
        if (valueEnd == std::string::npos) valueEnd = masked.size();
        masked.replace(at + 1, valueEnd - (at + 1), kMaskedValue);
    }
    return masked;
}

}  // namespace ostrel
