/*
 * Scans a stream block by block for a marker and returns the bytes after it up to a NUL, cut at
 * kMaxMarkerTextBytes. ReadBlock feeds first the search window and then the text. Only a bad
 * stream throws.
 */
#include "common/MarkerSearch.h"

#include <algorithm>
#include <vector>

#include "common/CommonUtils.h"

namespace ostrel {

namespace {

// Appends the next block to window; false at the end of the stream.
bool ReadBlock(std::istream& in, std::vector<char>& block, std::string& window) {
    if (!in)
        return false;
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    // A short read at the end of the file sets failbit, not badbit, so it still counts as a normal
    // read.
    if (in.bad())
        throw Exception(kInOutErrorClass, "read error");
    const auto count = static_cast<std::size_t>(in.gcount());
    window.append(block.data(), count);
    // Nothing read means the end, which ends both loops in FindMarkerText.
    return count > 0;
}

}  // namespace

std::optional<std::string> FindMarkerText(std::istream& in, std::string_view marker,
                                          std::size_t blockBytes) {
    // At least one byte, so that each read can make progress even when blockBytes is 0.
    std::vector<char> block(std::max<std::size_t>(blockBytes, 1));
    std::string window;  // the unsearched rest plus the tail a marker may start in
    std::size_t found = std::string::npos;
    while (found == std::string::npos) {
        if (!ReadBlock(in, block, window))
            return std::nullopt;
        found = window.find(marker);
        if (found == std::string::npos && window.size() >= marker.size())
            window.erase(0, window.size() - (marker.size() - 1));  // keep a possible marker start
    }

    // The text may already hold bytes after the marker that came in the same block.
    std::string text = window.substr(found + marker.size());
    std::size_t end = text.find('\0');
    // The loop stops once the text is over the limit, so at most one extra block is read before
    // the cut.
    while (end == std::string::npos && text.size() <= kMaxMarkerTextBytes) {
        const std::size_t searchedUpTo = text.size();
        if (!ReadBlock(in, block, text))
            break;
        // The search resumes where the last one ended, so bytes already searched are not scanned
        // again.
        end = text.find('\0', searchedUpTo);
    }
    if (end != std::string::npos)
        text.resize(end);
    if (text.size() > kMaxMarkerTextBytes)
        text.resize(kMaxMarkerTextBytes);
    return text;
}

}  // namespace ostrel
