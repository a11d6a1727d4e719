/*
 * Applies the cross-setting rules to a whole record in place and reports each change it makes as a
 * TRuleChange. ApplySettingsRules reads PWRPF and the channel pair first, and returns no changes
 * when either is unusable. Otherwise it runs the port rule, then the channel rule, then the period
 * rule, so changes come out in that order. Each rule reads its settings, computes the new values,
 * writes them back, and records the before and after texts with a reason only when a value
 * differs. The reasons are built from ProfileWord, ChannelWord and PeriodReason.
 */
#include "settings/SettingsRules.h"

#include <string_view>

#include "settings/AutoTestPeriods.h"
#include "settings/SettingNames.h"
#include "settings/SettingTexts.h"
#include "settings/SettingValueChecks.h"
#include "settings/ShownSettings.h"
#include "settings/WorkProfiles.h"

namespace ostrel {

namespace {
using namespace setting_names;

// The lookup result is dereferenced unchecked, so callers here pass only setting_names constants.
const TParamRow& Row(std::string_view name) { return *FindParam(name); }

const char* ProfileWord(TWorkProfile profile)
{
    switch (profile) {
    case wpHot: return "hot";
    case wpWarm: return "warm";
    case wpCold: return "cold";
    }
    // Reached only for a value outside the enum's three members.
    return "";
}

const char* ChannelWord(char code)
{
    switch (code) {
    case kVoiceChannel: return "voice";
    case kGprsChannel: return "GPRS";
    case kCsdChannel: return "CSD";
    // Any other code reads as "none"; ChannelsText never prints a reserve equal to kNoChannel.
    default: return "none";
    }
}

// Why a profile's frame changed a period, in the frame's own terms.
std::string PeriodReason(TWorkProfile profile, bool main)
{
    switch (profile) {
    case wpHot:
        return main ? "the hot profile's main auto-test is always on, from 30 s to 30 min"
                    : "the hot profile's reserve auto-test is off or from 1 min to 48 h in whole minutes;"
                      " under a minute it is 1 h";
    case wpWarm:
        return "the warm profile's auto-test is one period for both channels, in whole hours from 1 h;"
               " the reserve one only with the main one";
    case wpCold:
        return "the cold profile's auto-test is one period for both channels, in whole days from 1 day;"
               " the reserve one switches the main one on";
    }
    // Reached only for a value outside the enum's three members.
    return {};
}

// The hot profile fixes the main channel; a reserve equal to it is none, as the reserve list then
// offers the channel no more.
void ApplyChannelRule(TWorkProfile profile, TDeviceSettings& settings, std::vector<TRuleChange>& changes)
{
    const std::optional<char> forced = ForcedMainChannel(profile);
    const TChannels before = ChannelsOf(settings);
    // With no forced channel, or the main already on it, the record is untouched and nothing is
    // reported.
    if (!forced || before.Main == *forced)
        return;
    // Example: hot, voice with reserve GPRS becomes GPRS with no reserve, while voice with reserve
    // CSD becomes GPRS, reserve CSD.
    const TChannels after{*forced, before.Reserve == *forced ? kNoChannel : before.Reserve};
    StoreChannels(settings, after);
    changes.push_back({std::string(kMode), ChannelsText(before), ChannelsText(after),
                       std::string("the ") + ProfileWord(profile) + " profile always uses " + ChannelWord(*forced)});
}

void ApplyPeriodRule(TWorkProfile profile, TDeviceSettings& settings, std::vector<TRuleChange>& changes)
{
    const TAutoTestPeriods before{settings.number(Row(kMainAutoTest)), settings.number(Row(kReserveAutoTest))};
    // Both periods go through the frame together, since a profile's frame can tie one period to
    // the other.
    const TAutoTestPeriods after = FramedAutoTestPeriods(profile, before);
    // Both are written back even when unchanged; only a period that differs is reported, each with
    // its own reason.
    settings.setNumber(Row(kMainAutoTest), after.Main);
    settings.setNumber(Row(kReserveAutoTest), after.Reserve);
    if (after.Main != before.Main)
        changes.push_back({std::string(kMainAutoTest), std::to_string(before.Main), std::to_string(after.Main),
                           PeriodReason(profile, true)});
    if (after.Reserve != before.Reserve)
        changes.push_back({std::string(kReserveAutoTest), std::to_string(before.Reserve),
                           std::to_string(after.Reserve), PeriodReason(profile, false)});
}

// " 5050", "+5050" and "05050" are the port 5050, and go to the button as "5050". A text that is no
// port is left for the checks to name.
void ApplyPortRule(TDeviceSettings& settings, std::vector<TRuleChange>& changes)
{
    // A port text the checks reject is left as it is, so the check names it rather than this rule
    // rewriting it.
    if (CheckSettingValue(settings, Row(kPort)))
        return;
    const std::string before = ShownText(settings, Row(kPort));
    const std::string after = std::to_string(PortNumberOf(before));
    // Example: " 5050" reads as 5050, becomes "5050" and is stored; "5050" already equals its
    // number and is not reported.
    if (before == after)
        return;
    settings.setText(Row(kPort), after);
    changes.push_back({std::string(kPort), "\"" + before + "\"", "\"" + after + "\"", "a port is stored as its number"});
}

}  // namespace

std::string ChannelsText(TChannels channels)
{
    // Example: main voice, reserve CSD gives "voice, reserve CSD"; reserve none gives just
    // "voice".
    std::string text = ChannelWord(channels.Main);
    if (channels.Reserve != kNoChannel)
        text += std::string(", reserve ") + ChannelWord(channels.Reserve);
    return text;
}

std::vector<TRuleChange> ApplySettingsRules(TDeviceSettings& settings)
{
    const std::uint32_t pwrpf = settings.number(Row(kWorkProfile));
    // Both guards run before any rule, so a record failing either is returned unchanged with no
    // changes listed.
    if (!IsWorkProfileValue(pwrpf) || !IsShownChannelPair(settings))
        return {};
    const TWorkProfile profile = WorkProfileOf(pwrpf);
    std::vector<TRuleChange> changes;
    ApplyPortRule(settings, changes);
    ApplyChannelRule(profile, settings, changes);
    ApplyPeriodRule(profile, settings, changes);
    return changes;
}

}  // namespace ostrel
