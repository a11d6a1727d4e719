/*
 * Judges a single setting's stored value against what that setting can hold, and collects those
 * judgements over the whole parameter table. CheckSettingValue picks the check by row name: PORT1
 * by its text, MODE by its code pair, other texts pass, PWRPF, BPAL and PINGT by their own rules,
 * and the rest by the SettingLimits table. Every failure names its one setting in both Setting and
 * Settings; scValue failures carry an empty window message.
 */
#include "settings/SettingValueChecks.h"

#include <string>
#include <string_view>

#include "common/QuotedExcerpt.h"
#include "settings/ChannelModes.h"
#include "settings/CheckMessages.h"
#include "settings/SettingLimits.h"
#include "settings/SettingNames.h"
#include "settings/SettingTexts.h"
#include "settings/ShownSettings.h"
#include "settings/WorkProfiles.h"

namespace ostrel {

namespace {
using namespace setting_names;

constexpr std::uint32_t kFirstPortNumber = 1;

TSettingsFailure Failure(TSettingsCheck check, std::string_view name, const char* message, std::string detail)
{
    // The name fills both the single and the joined setting fields, since only one setting is
    // concerned.
    return {check, std::string(name), std::string(name), message, std::move(detail)};
}

std::string RangeText(std::uint32_t minimum, std::uint32_t maximum)
{
    // E.g. 1 and 65535 give "1..65535".
    return std::to_string(minimum) + ".." + std::to_string(maximum);
}

// A whole decimal number as the window's port edit reads one: blanks around it and a '+' allowed.
bool IsWholeNumberText(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return false;
    // Cuts to the part between the outer blanks, so " +80 " becomes "+80"; a text of blanks only
    // has already failed.
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (text.front() == '+')
        text.remove_prefix(1);
    // An empty rest ("+" alone) fails, as does any inner blank ("8 0").
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<TSettingsFailure> CheckPort(const TDeviceSettings& settings, const TParamRow& row)
{
    const std::string text = ShownText(settings, row);
    const std::string range = RangeText(kFirstPortNumber, kLargestPortNumber);
    // The window shows a text that is no number as port 0; here it is taken for the typo it is.
    if (!IsWholeNumberText(text))
        return Failure(scValue, kPort, "", QuotedExcerpt(text) + " is not a port number (" + range + ")");
    // A text that passed the shape test but reads as 0 or above kLargestPortNumber fails the range
    // test below.
    const std::uint32_t port = PortNumberOf(text);  // 0 also for a number too long to read
    if (port < kFirstPortNumber || port > kLargestPortNumber)
        return Failure(scValue, kPort, "", QuotedExcerpt(text) + " is out of range " + range);
    return std::nullopt;
}

}  // namespace

std::optional<TSettingsFailure> CheckSettingValue(const TDeviceSettings& settings, const TParamRow& row)
{
    const std::string_view name = row.Name;
    // PORT1 and MODE are text fields, so they are handled before the pkString shortcut lets other
    // texts pass.
    if (name == kPort)
        return CheckPort(settings, row);
    if (name == kMode) {
        if (IsShownChannelPair(settings))
            return std::nullopt;
        return Failure(scChannels, kMode, check_messages::kUnknownChannels,
                       QuotedExcerpt(settings.text(row)) +
                           " is not a main channel (V, G or C) and an optional different reserve channel");
    }
    if (row.Kind == pkString)
        return std::nullopt;
    const std::uint32_t value = settings.number(row);
    if (name == kWorkProfile) {
        if (IsWorkProfileValue(value))
            return std::nullopt;
        return Failure(scWorkProfile, kWorkProfile, check_messages::kUnknownWorkProfile,
                       "the work profile must be 1 (hot), 2 (warm) or 3 (cold), not " + std::to_string(value));
    }
    if (name == kSoundProof) {
        if (value == kSoundProofOff || value == kSoundProofOn)
            return std::nullopt;
        return Failure(scValue, kSoundProof, "", std::to_string(value) + " is neither 0 (off) nor 1 (on)");
    }
    // The window leaves the hidden GPRS auto-test interval at 0 until its page has been shown.
    if (name == kGprsAutotestTime && value == 0)
        return std::nullopt;
    // Numbers with no entry in the limits table have no range of their own and pass.
    const TNumberLimits* limits = FindNumberLimits(name);
    if (limits == nullptr)
        return std::nullopt;
    // The table's bounds are compared as unsigned, like the stored value.
    const auto minimum = static_cast<std::uint32_t>(limits->Minimum);
    const auto maximum = static_cast<std::uint32_t>(limits->Maximum);
    if (value >= minimum && value <= maximum)
        return std::nullopt;
    return Failure(scValue, name, "", std::to_string(value) + " is out of range " + RangeText(minimum, maximum));
}

std::vector<TSettingsFailure> CheckSettingValues(const TDeviceSettings& settings)
{
    std::vector<TSettingsFailure> failures;
    // One optional failure per row, in table order; rows that pass add nothing.
    for (const TParamRow& row : ParamTable)
        if (auto failure = CheckSettingValue(settings, row))
            failures.push_back(std::move(*failure));
    return failures;
}

}  // namespace ostrel
