/*
 * Cuts a reported location to kMaxLocationLength characters, then turns each byte outside the
 * allowed set into '_': "1-1.4 2" becomes "1-1.4_2".
 */
#include "platform/DeviceSource.h"

namespace ostrel {

std::string LocationText(const std::string& raw) {
    std::string text = raw.substr(0, kMaxLocationLength);
    for (char& c : text) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '-' || c == '_' || c == ':' || c == '/' ||
                          c == '(' || c == ')' || c == '#';
        if (!kept) c = '_';
    }
    return text;
}

}  // namespace ostrel
