/*
 * Maps channel names to the one-character codes of DeviceModes and back, reads and writes the two
 * code bytes of the MODE setting, and judges whether MODE holds a pair the channel lists can show.
 * Every record access finds the MODE row by name through ModeRow, so that row must exist in the
 * parameter table.
 */
#include "settings/ChannelModes.h"

#include <string>

namespace ostrel {

namespace {
constexpr std::size_t kMainChannelByte = 0;
constexpr std::size_t kReserveChannelByte = 1;

const TParamRow& ModeRow() { return *FindParam("MODE"); }
}  // namespace

const TDeviceMode* FindDeviceMode(char code)
{
    // Linear search in table order; '\0' finds the "none" entry, so a null result means an unknown
    // code.
    for (const TDeviceMode& mode : DeviceModes)
        if (mode.Code == code)
            return &mode;
    return nullptr;
}

// The explicit kNoChannel test is needed because FindDeviceMode('\0') succeeds.
bool IsChannelCode(char code) { return code != kNoChannel && FindDeviceMode(code) != nullptr; }

char ChannelCodeNamed(std::string_view name)
{
    for (const TDeviceMode& mode : DeviceModes)
        if (name == mode.Name)
            return mode.Code;
    return kNoChannel;
}

std::vector<TDeviceMode> ReserveChannelChoices(char mainCode)
{
    std::vector<TDeviceMode> choices;
    // "None" is kept even when mainCode is kNoChannel; for main 'G' the result is Нет, Голос, CSD.
    for (const TDeviceMode& mode : DeviceModes)
        if (mode.Code == kNoChannel || mode.Code != mainCode)
            choices.push_back(mode);
    return choices;
}

TChannels ChannelsOf(const TDeviceSettings& settings)
{
    const TParamRow& mode = ModeRow();
    return {static_cast<char>(settings.bytes[mode.Offset + kMainChannelByte]),
            static_cast<char>(settings.bytes[mode.Offset + kReserveChannelByte])};
}

void StoreChannels(TDeviceSettings& settings, TChannels channels)
{
    const TParamRow& mode = ModeRow();
    // Zeroing all Size bytes first leaves every byte after the two codes at 0.
    for (std::size_t i = 0; i < mode.Size; ++i)
        settings.bytes[mode.Offset + i] = 0;
    settings.bytes[mode.Offset + kMainChannelByte] = static_cast<std::uint8_t>(channels.Main);
    settings.bytes[mode.Offset + kReserveChannelByte] = static_cast<std::uint8_t>(channels.Reserve);
}

bool IsShownChannelPair(const TDeviceSettings& settings)
{
    const std::string mode = settings.text(ModeRow());
    const TChannels channels = ChannelsOf(settings);
    // A text as long as the field means no NUL inside it; "" fails here, since its main code is
    // '\0'.
    if (mode.size() >= ModeRow().Size || !IsChannelCode(channels.Main))
        return false;
    // "GV" and "G" pass, "GG" fails.
    return channels.Reserve == kNoChannel || (IsChannelCode(channels.Reserve) && channels.Reserve != channels.Main);
}

}  // namespace ostrel
