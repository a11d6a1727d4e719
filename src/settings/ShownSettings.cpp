/*
 * Converts between a settings record and the form's view of it, TShownSettings. FromRecord routes
 * each table row: the five special settings skip the loop and are filled after it through their
 * own conversions. PORT1 becomes a number, text rows all go to Texts, and number rows go to
 * Numbers only when shown. StoreInto writes back along the same split and skips names the form
 * does not show, so texts carried only for the checks are never written. StoredLikeTheForm chains
 * the two, reframing the auto-test periods in between.
 */
#include "settings/ShownSettings.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "settings/SettingNames.h"
#include "settings/SettingTexts.h"

namespace ostrel {

namespace {
using namespace setting_names;
constexpr std::array<std::string_view, 6> kNotShown = {"TCMN1", "TCMN2", "AXLMD", "TSTMD", "AKBMD", "BPGSM"};
constexpr std::string_view kBlanks = " \t\r\n\v\f";

// Settings with a conversion of their own rather than a plain text or number.
bool IsSpecial(std::string_view name)
{
    // These five are held in Channels, WorkProfile, AutoTests and SoundProof rather than in the
    // maps.
    return name == kMode || name == kWorkProfile || name == kMainAutoTest || name == kReserveAutoTest ||
           name == kSoundProof;
}

const TParamRow& Row(std::string_view name) { return *FindParam(name); }
}  // namespace

bool IsShownSetting(std::string_view name)
{
    return FindParam(name) != nullptr && std::find(kNotShown.begin(), kNotShown.end(), name) == kNotShown.end();
}

std::uint32_t PortNumberOf(std::string_view text)
{
    // An empty or all-blank text gives 0.
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return 0;
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    // Example: " +5050\n" trims to "+5050", drops the plus and reads 5050. "50x", "-1", a lone "+"
    // or a number past 32 bits all give 0.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc{} && end == text.data() + text.size() ? number : 0;
}

TShownSettings TShownSettings::FromRecord(const TDeviceSettings& settings)
{
    TShownSettings shown;
    for (const TParamRow& row : ParamTable) {
        const std::string_view name = row.Name;
        if (IsSpecial(name))
            continue;
        // PORT1 is tested before the kind, since the record keeps it as a text.
        if (name == kPort)
            shown.Numbers.emplace(name, PortNumberOf(ShownText(settings, row)));
        else if (row.Kind == pkString)
            shown.Texts.emplace(name, ShownText(settings, row));
        else if (IsShownSetting(name))
            shown.Numbers.emplace(name, settings.number(row));
    }
    shown.Channels = ChannelsOf(settings);
    shown.WorkProfile = WorkProfileOf(settings.number(Row(kWorkProfile)));
    shown.AutoTests = {settings.number(Row(kMainAutoTest)), settings.number(Row(kReserveAutoTest))};
    // Only exactly kSoundProofOn reads as on; any other value reads as off and is stored back as
    // 0.
    shown.SoundProof = settings.number(Row(kSoundProof)) == kSoundProofOn;
    return shown;
}

void TShownSettings::StoreInto(TDeviceSettings& settings) const
{
    for (const auto& [name, text] : Texts)
        if (IsShownSetting(name))
            StoreShownText(settings, Row(name), text);
    for (const auto& [name, number] : Numbers) {
        if (name == kPort)
            settings.setText(Row(name), std::to_string(number));
        else if (IsShownSetting(name))
            settings.setNumber(Row(name), number);
    }
    StoreChannels(settings, Channels);
    // WorkProfileOf falls back to hot for an unknown PWRPF, so such a record gets PWRPF 1 here.
    settings.setNumber(Row(kWorkProfile), PwrpfOf(WorkProfile));
    settings.setNumber(Row(kMainAutoTest), AutoTests.Main);
    settings.setNumber(Row(kReserveAutoTest), AutoTests.Reserve);
    settings.setNumber(Row(kSoundProof), SoundProof ? kSoundProofOn : 0);
}

TDeviceSettings StoredLikeTheForm(const TDeviceSettings& settings)
{
    TShownSettings shown = TShownSettings::FromRecord(settings);
    shown.AutoTests = StoredAutoTestPeriods(shown.WorkProfile, shown.AutoTests);
    // The copy keeps every setting the form does not show, and the unnamed bytes, as they were.
    TDeviceSettings stored = settings;
    shown.StoreInto(stored);
    return stored;
}

std::string TShownSettings::text(std::string_view name) const
{
    const auto found = Texts.find(name);
    // A name the maps lack gives an empty text or 0 rather than failing.
    return found == Texts.end() ? std::string() : found->second;
}

std::uint32_t TShownSettings::number(std::string_view name) const
{
    const auto found = Numbers.find(name);
    return found == Numbers.end() ? 0 : found->second;
}

}  // namespace ostrel
