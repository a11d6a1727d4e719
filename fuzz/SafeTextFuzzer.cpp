// The safe-text function takes any bytes: what it gives is well-formed UTF-8 with no control
// character (C0, DEL, C1, bidirectional marks) left in it, and giving it its own result again
// changes nothing, so text escaped once is never escaped twice into something else.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/SafeText.h"
#include "common/Utf8.h"

using namespace ostrel;

namespace {

bool IsControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string shown = SafeText(input);
    for (std::size_t pos = 0; pos < shown.size();) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(shown, pos, cp);
        if (length == 0 || IsControl(cp)) std::abort();
        pos += length;
    }
    if (SafeText(shown) != shown) std::abort();
    return 0;
}
