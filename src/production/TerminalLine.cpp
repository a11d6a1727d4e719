/*
 * Cuts a line to the terminal's width, counting characters by UTF-8 lead bytes so that a cut never
 * falls inside a character.
 */
#include "production/TerminalLine.h"

namespace ostrel::production {

namespace {
constexpr const char* kCutMark = "...";
constexpr std::size_t kCutMarkColumns = 3;

// Continuation bytes have the form 10xxxxxx; every other byte, including each ASCII byte, starts a
// character.
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// The byte where character number `characters` starts (the end when there are fewer).
std::size_t ByteOfCharacter(const std::string& text, std::size_t characters) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!StartsCharacter(text[i])) continue;
        if (seen == characters) return i;
        ++seen;
    }
    return text.size();
}
}  // namespace

std::string FitToColumns(const std::string& line, std::size_t columns) {
    // The last column is kept free: 80 columns give room 79.
    const std::size_t room = (columns == 0 ? kDefaultTerminalColumns : columns) - 1;
    // When no character number room exists, the line has at most room characters and fits
    // unchanged.
    if (ByteOfCharacter(line, room) == line.size()) return line;
    if (room <= kCutMarkColumns) return line.substr(0, ByteOfCharacter(line, room));
    // With room 79 this keeps 76 characters and adds "..." to make 79; a room of 3 or less is cut
    // without a mark.
    return line.substr(0, ByteOfCharacter(line, room - kCutMarkColumns)) + kCutMark;
}

}  // namespace ostrel::production
