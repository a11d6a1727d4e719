#pragma once
// The command lines the controller sends and the answer texts that end them. Each line goes out
// followed by CR LF; an answer line that contains the success text ends the command as success,
// one that contains the failure text as failure.

#include <string_view>

namespace ostrel {

struct TCommandText {
    std::string_view Line;
    std::string_view OkText;
    std::string_view ErrorText;
};

inline constexpr std::string_view kErrorAnswer = "ERROR";
// The button's test firmware answers this in place of a success text.
inline constexpr std::string_view kTestProgramAnswer = "TESTPROGRAM";
// The button's debug output contains this (in any letter case); such lines are only logged.
inline constexpr std::string_view kDebugLineMarker = "DEBUG ::";

inline constexpr TCommandText kHardVersionCommand{"verhw?", "VERHW=", kErrorAnswer};
inline constexpr TCommandText kSoftVersionCommand{"versw?", "VERSW=", kErrorAnswer};
inline constexpr TCommandText kBootVersionCommand{"versw?", "VERSW=", kErrorAnswer};
inline constexpr TCommandText kModelCommand{"model?", "MODEL=", kErrorAnswer};
inline constexpr TCommandText kSaveCommand{"save", "OK", kErrorAnswer};
// The connection probe: the boot loader answers "OK", the main program "ERROR".
inline constexpr TCommandText kConnectCommand{"loader", "OK", kErrorAnswer};
inline constexpr TCommandText kRunCommand{"run", "OK", kErrorAnswer};
inline constexpr TCommandText kBootCommand{"boot", "BOOTLOADER", kErrorAnswer};
inline constexpr TCommandText kULoaderCommand{"uloader", "OK", kErrorAnswer};
// The receiver's "C" handshake answers a write request.
inline constexpr TCommandText kWriteProgCommand{"wr_prog", "C", kErrorAnswer};
inline constexpr TCommandText kWriteBootCommand{"wr_boot", "C", kErrorAnswer};
// The line the button sends after a transfer.
inline constexpr std::string_view kTransferOkAnswer = "OK";

// A parameter query is NAME + kParamQuerySuffix, answered NAME + kParamAssign + value; a write is
// NAME + kParamAssign + value, answered "OK".
inline constexpr std::string_view kParamQuerySuffix = "?";
inline constexpr std::string_view kParamAssign = "=";
inline constexpr std::string_view kParamWriteOkAnswer = "OK";

// Framing of answer lines.
inline constexpr std::string_view kLineEnd = "\r\n";       // after every line sent
inline constexpr std::string_view kAnswerEndString = "\r";  // ends an answer line
inline constexpr std::string_view kHandshakeEndString = "CCC";  // ends the receiver's handshake

}  // namespace ostrel
