#pragma once
// The traffic log: one text line per line sent to or received from the button,
// "yyyy-mm-dd hh:mm:ss.zzz OUT: <line>" or "yyyy-mm-dd hh:mm:ss.zzz IN:  <line>", CR LF ended.
// The file is opened, appended to and closed for every line, never held open; it is the user's
// alone (common/LogFile.h). The line's text is shown safe (common/SafeText.h): control characters
// from the button appear as escapes. Secret values (the GPRS password) are masked before, unless
// the user asked for them.

#include <chrono>
#include <string>
#include <string_view>

namespace ostrel {

enum class TrafficDirection { Sent, Received };

// The line for text at local time `when` (without the line end), its controls escaped. A tag names
// the button where several share one log: "yyyy-mm-dd hh:mm:ss.zzz [/dev/pts/3 at 1-1.2 acct 1234]
// OUT: <line>".
std::string TrafficLogLine(std::chrono::system_clock::time_point when, TrafficDirection direction,
                           std::string_view text, std::string_view tag = {});

// Appends line and CR LF to the file at path, creating the file when it does not exist. False,
// with error set to the reason, when the line could not be written.
bool AppendTrafficLogLine(const std::string& path, std::string_view line, std::string& error);

// The text with the value of every secret setting (a row of the parameter table marked Secret,
// such as GPRSP) replaced by "***" up to the line's end: "GPRSP=pass" sent or answered becomes
// "GPRSP=***". Names are matched in any case; "GPRSP?" (no value) is left as it is.
std::string MaskSecretValues(std::string_view text);

}  // namespace ostrel
