// Parameters, version and model queries, and the read and write chains of TAlarmButtonController.
//
// A chain runs from its start operation to its end event without any call from the owner: each
// answer handler (ParamChainSuccess / ParamChainFailure, called by the dispatch in cmCommand while
// connected) sends the next row itself. A refused row never stops a chain; only the end of the
// table or a time-out does. The rows the button refused are kept in RefusedParams so that the
// owner can tell a partial result from a complete one.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/CommonUtils.h"
#include "controller/AlarmButtonController.h"
#include "controller/DeviceCommands.h"

namespace ostrel {

namespace {
constexpr const char* kLabelSetParameter = "TAlarmButtonController.SetParameter";
constexpr const char* kLabelGetDeviceHardVersion = "TAlarmButtonController.GetDeviceHardVersion";
constexpr const char* kLabelGetDeviceSoftVersion = "TAlarmButtonController.GetDeviceSoftVersion";
constexpr const char* kLabelGetDeviceBootVersion = "TAlarmButtonController.GetDeviceBootVersion";
constexpr const char* kLabelGetDeviceModel = "TAlarmButtonController.GetDeviceModel";
constexpr const char* kLabelSaveDeviceParams = "TAlarmButtonController.SaveDeviceParams";
constexpr const char* kLabelStartLoadParams = "TAlarmButtonController.StartLoadParams";
constexpr const char* kLabelStartSaveParams = "TAlarmButtonController.StartSaveParams";

// Class name of the exception a value that is not a number raises (it appears in the error log).
constexpr const char* kConvertErrorClass = "EConvertError";

// The last row of the table; an index at or beyond it (or -1) ends a chain.
constexpr std::int32_t kLastParamIndex = static_cast<std::int32_t>(kParamCount) - 1;

// Upper case of the ASCII letters only: names on the wire are plain ASCII, and other bytes (CP1251
// text) must pass unchanged.
std::string AsciiUpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// Value as a signed 32-bit decimal number: an optional sign and one or more digits, nothing else.
std::int32_t ToInt32(const std::string& value) {
    std::string_view digits(value);
    bool valid = true;
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        valid = !digits.starts_with('-');
    }
    std::int32_t number = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, number);
    if (!valid || digits.empty() || error != std::errc{} || stop != end)
        throw Exception(kConvertErrorClass, "'" + value + "' is not a valid integer value");
    return number;
}

// The one rule both SetParameter and the read chain use; throws when a number does not convert,
// and then leaves the field as it was.
void StoreParameter(TDeviceSettings& settings, const TParamRow& row, const std::string& value) {
    if (row.Kind == pkString) {
        // A value longer than the field is cut to Size-1 characters and a NUL; nothing is
        // written beyond the field.
        settings.setText(row, value);
        return;
    }
    const std::int32_t number = value.empty() ? 0 : ToInt32(value);
    // The low 8, 16 or 32 bits are stored (300 in a byte field stores 44).
    settings.setNumber(row, static_cast<std::uint32_t>(number));
}

// A line end inside a value would split the line on the wire and the button would take the rest
// as a command of its own.
bool FitsOnOneLine(std::string_view value) { return value.find_first_of("\r\n") == std::string_view::npos; }

bool IsLastRow(std::int32_t index) { return index < 0 || index >= kLastParamIndex; }

// Sends the query of one row of the read chain.
void SendLoadRow(TAlarmButtonController& c, std::int32_t index) {
    const std::string name = AsciiUpperCase(ParamTable[static_cast<std::size_t>(index)].Name);
    c.CurrentParamIndex = index;
    c.CurrentCommand = dcLoadParameters;
    c.LastCommand = dcLoadParameters;
    c.SendString(name + std::string(kParamQuerySuffix), name + std::string(kParamAssign),
                 std::string(kErrorAnswer));
}

// Sends the first row of the write chain from index on that can go on the wire, or "save" once
// every row has been offered.
void SendSaveRowFrom(TAlarmButtonController& c, std::int32_t index) {
    for (; index <= kLastParamIndex; ++index) {
        const std::string name = ParamTable[static_cast<std::size_t>(index)].Name;
        if (c.LeftAloneParams.contains(name)) continue;  // not sent: the button keeps its value
        const std::string value = c.GetParameterValue(name);
        if (!FitsOnOneLine(value)) {
            // Not sent, so not written: the button keeps its own value for this row.
            c.RefusedParams.push_back(name);
            continue;
        }
        c.CurrentParamIndex = index;
        c.CurrentParamName = name;
        c.CurrentCommand = dcSaveParameters;
        c.LastCommand = dcSaveParameters;
        c.SendString(name + std::string(kParamAssign) + value, std::string(kParamWriteOkAnswer),
                     std::string(kErrorAnswer));
        return;
    }
    // Every row has been offered: make the button keep what it accepted.
    c.CurrentParamName.clear();
    c.SaveDeviceParams();
}
}  // namespace

// ---- The table and the record ---------------------------------------------------------------

std::int32_t TAlarmButtonController::GetParamterNumber(const std::string& Name) const {
    const std::string wanted = AsciiUpperCase(Name);
    for (std::size_t i = 0; i < ParamTable.size(); ++i)
        if (wanted == AsciiUpperCase(ParamTable[i].Name)) return static_cast<std::int32_t>(i);
    return -1;
}

void TAlarmButtonController::SetParameter(const std::string& Name, const std::string& Value) {
    RunGuarded(kLabelSetParameter, [&] {
        const std::int32_t index = GetParamterNumber(Name);
        if (index < 0) return;
        StoreParameter(*DeviceSettings, ParamTable[static_cast<std::size_t>(index)], Value);
    });
}

std::string TAlarmButtonController::GetParameterValue(const std::string& Name) const {
    const std::int32_t index = GetParamterNumber(Name);
    if (index < 0) return {};
    const TParamRow& row = ParamTable[static_cast<std::size_t>(index)];
    if (row.Kind == pkString) return DeviceSettings->text(row);
    return std::to_string(DeviceSettings->number(row));
}

std::string TAlarmButtonController::GetAnswerParameter() const {
    const std::size_t assign = ExpectedOkAnswer.find(kParamAssign);
    if (assign == std::string::npos) return {};
    return ExpectedOkAnswer.substr(0, assign);
}

std::string TAlarmButtonController::GetAnswerValue() const {
    // Taken as it comes, no trimming. A line that matched otherwise (TESTPROGRAM) has no value.
    const std::size_t at = LastAnswer.find(ExpectedOkAnswer);
    if (at == std::string::npos) return {};
    return LastAnswer.substr(at + ExpectedOkAnswer.size());
}

// ---- Single queries ---------------------------------------------------------------------------

bool TAlarmButtonController::GetDeviceHardVersion() {
    bool started = false;
    RunGuarded(kLabelGetDeviceHardVersion, [&] { started = StartCommand(dcHardVersion, kHardVersionCommand); });
    return started;
}

bool TAlarmButtonController::GetDeviceSoftVersion() {
    bool started = false;
    RunGuarded(kLabelGetDeviceSoftVersion, [&] { started = StartCommand(dcSoftVersion, kSoftVersionCommand); });
    return started;
}

bool TAlarmButtonController::GetDeviceBootVersion() {
    bool started = false;
    RunGuarded(kLabelGetDeviceBootVersion, [&] { started = StartCommand(dcBootVersion, kBootVersionCommand); });
    return started;
}

bool TAlarmButtonController::GetDeviceModel() {
    bool started = false;
    RunGuarded(kLabelGetDeviceModel, [&] { started = StartCommand(dcMODEL, kModelCommand); });
    return started;
}

bool TAlarmButtonController::SaveDeviceParams() {
    bool started = false;
    RunGuarded(kLabelSaveDeviceParams, [&] { started = StartCommand(dcSave, kSaveCommand); });
    return started;
}

// ---- The read chain ---------------------------------------------------------------------------

bool TAlarmButtonController::StartLoadParams() {
    bool started = false;
    RunGuarded(kLabelStartLoadParams, [&] {
        if (!IsDeviceReady() || ChannelState.has(csWaiting)) return;
        ParamsComplete = false;
        RefusedParams.clear();
        SendLoadRow(*this, 0);
        started = true;
    });
    return started;
}

// ---- The write chain --------------------------------------------------------------------------

bool TAlarmButtonController::StartSaveParams() {
    bool started = false;
    RunGuarded(kLabelStartSaveParams, [&] {
        if (!IsDeviceReady() || ChannelState.has(csWaiting)) return;
        ParamsComplete = false;
        RefusedParams.clear();
        SendSaveRowFrom(*this, 0);
        started = true;
    });
    return started;
}

// ---- Chain steps (the dispatch calls these) -------------------------------------------------------

void TAlarmButtonController::ParamChainSuccess() {
    if (CurrentCommand == dcLoadParameters) {
        const std::string name = GetAnswerParameter();
        const std::int32_t index = GetParamterNumber(name);
        if (index >= 0) {
            // The same rule and log label as SetParameter; a value that does not convert leaves
            // the field as it was, and the row counts as not read.
            const std::string value = GetAnswerValue();
            const bool stored = RunGuarded(kLabelSetParameter, [&] {
                StoreParameter(*DeviceSettings, ParamTable[static_cast<std::size_t>(index)], value);
            });
            if (!stored) RefusedParams.push_back(name);
        }
        CurrentParamIndex = index;
        RaisePortStringPacket();
        CurrentCommand = dcNone;
        if (IsLastRow(index)) {
            ParamsComplete = true;
            RaisePortStringPacket();
            return;
        }
        SendLoadRow(*this, index + 1);
        return;
    }
    if (CurrentCommand == dcSaveParameters) {
        const std::int32_t index = GetParamterNumber(CurrentParamName);
        CurrentParamIndex = index;
        RaisePortStringPacket();
        CurrentCommand = dcNone;
        SendSaveRowFrom(*this, IsLastRow(index) ? kLastParamIndex + 1 : index + 1);
    }
}

void TAlarmButtonController::ParamChainFailure() {
    if (CurrentCommand == dcLoadParameters) {
        const std::string name = GetAnswerParameter();
        // A refused row is emptied (text) or zeroed (number), so no stale value passes for a read one.
        SetParameter(name, {});
        const std::int32_t index = GetParamterNumber(name);
        if (index >= 0) RefusedParams.push_back(ParamTable[static_cast<std::size_t>(index)].Name);
        CurrentParamIndex = index;
        CurrentCommand = dcNone;
        if (IsLastRow(index)) {
            ParamsComplete = true;
            RaisePortStringPacket();  // IsAnswerOk is false: the last row was refused
            return;
        }
        SendLoadRow(*this, index + 1);
        return;
    }
    if (CurrentCommand == dcSaveParameters) {
        const std::int32_t index = GetParamterNumber(CurrentParamName);
        if (index >= 0) RefusedParams.push_back(CurrentParamName);
        CurrentParamIndex = index;
        CurrentCommand = dcNone;
        SendSaveRowFrom(*this, IsLastRow(index) ? kLastParamIndex + 1 : index + 1);
    }
}

}  // namespace ostrel
