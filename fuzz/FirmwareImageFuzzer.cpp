// Firmware images and version texts: the marker search over a stream read in blocks of any size
// must find what a plain search of the whole bytes finds; the file-level version and length, the
// dotted-field helpers and both version comparisons must take any bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "FuzzInput.h"
#include "FuzzScratchFile.h"
#include "common/CommonUtils.h"
#include "common/FirmwareImage.h"
#include "common/MarkerSearch.h"

using namespace ostrel;

namespace {

// The documented result, from the whole bytes at once.
std::optional<std::string> PlainMarkerText(const std::string& bytes, const std::string& marker) {
    const std::size_t at = bytes.find(marker);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t from = at + marker.size();
    std::size_t to = bytes.find('\0', from);
    if (to == std::string::npos) to = bytes.size();
    return bytes.substr(from, std::min(to - from, kMaxMarkerTextBytes));
}

std::string PlainField(const std::string& text, char separator, int number) {
    if (number < 1) return "";
    std::size_t from = 0;
    for (int i = 1; i < number; ++i) {
        from = text.find(separator, from);
        if (from == std::string::npos) return "";
        ++from;
    }
    return text.substr(from, text.find(separator, from) - from);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::FuzzScratchFile image(".bin");
    ErrorLogFileName = "/dev/null";
    fuzz::FuzzInput in(data, size);
    const std::size_t blockBytes = 1 + in.byte() % 64;
    std::string marker = in.chunk();
    std::replace(marker.begin(), marker.end(), '\0', '=');
    if (marker.empty()) marker = kSoftVersionMarker;
    const std::string bytes = in.rest();

    std::istringstream stream(bytes);
    if (FindMarkerText(stream, marker, blockBytes) != PlainMarkerText(bytes, marker)) std::abort();

    const std::string path = image.write(bytes);
    if (GetSoftFileLength(path) != static_cast<std::int64_t>(bytes.size())) std::abort();
    const std::string version = GetSoftFileVersion(path);
    if (version.size() > kMaxMarkerTextBytes) std::abort();

    for (int field = 0; field <= 5; ++field)
        if (GetStringField(bytes, '.', field) != PlainField(bytes, '.', field)) std::abort();
    if (GetShortVersion(version) != PlainField(version, '.', 1) + "." + PlainField(version, '.', 2) + "." +
                                        PlainField(version, '.', 4))
        std::abort();

    const std::size_t half = bytes.size() / 2;
    const std::string a = bytes.substr(0, half), b = bytes.substr(half);
    if (CheckHardVersion(a, b) != CheckHardVersion(b, a)) std::abort();
    const int order = CheckSoftVersion(a, b);
    if (order < kReferenceIsNewer || order > kReferenceUnknown) std::abort();
    return 0;
}
