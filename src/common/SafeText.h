#pragma once
// Text from a button, a file or the environment, made safe to put on a terminal or into a log:
// nothing in it can move the cursor, rewrite a line, set the clipboard or turn the text around.

#include <string>
#include <string_view>

namespace ostrel {

// Whether a terminal would obey the character rather than show it: C0 controls, DEL, C1 controls
// and the bidirectional marks and overrides.
bool IsTerminalControl(char32_t cp);

// The text with every control character shown as a visible escape:
//   - C0 controls (tab, CR and LF included) and DEL as \x00 .. \x1f, \x7f;
//   - C1 controls (U+0080 .. U+009F) and the bidirectional marks and overrides (U+061C, U+200E,
//     U+200F, U+202A .. U+202E, U+2066 .. U+2069) as \u0085, \u202e;
//   - every byte that is not part of well-formed UTF-8 (raw bytes, a cut sequence, an overlong
//     form) as \xHH, so that such input shows exactly what came.
// All other characters, the backslash included, pass unchanged; the result is valid UTF-8 and
// holds no control byte. For showing, not for parsing back: "\x1b" sent as four characters
// looks the same as an escaped ESC.
std::string SafeText(std::string_view untrusted);

// The same for a text of several lines (a message that lists buttons in columns): line feeds and
// tabs kept, everything else as SafeText shows it. A tab only moves to the next column.
std::string SafeLines(std::string_view untrusted);

}  // namespace ostrel
