// The rules that check and correct what the user types, and the handlers that keep dependent
// controls consistent: the two channel lists exclude each other, the work profile chooses the
// auto-test frame (and under the hot profile fixes the main channel to GPRS).

#include <optional>

#include "common/CommonUtils.h"
#include "configurator/KelmetMainForm.h"
#include "settings/SettingLimits.h"
#include "settings/SettingTexts.h"
#include "settings/SettingsChecks.h"
#include "settings/WorkProfiles.h"

namespace ostrel {

namespace {
// A phone number fills its 20-character setting (all four phone settings are alike).
std::size_t PhoneNumberLength() { return LongestText(*FindParam("TNUM1")); }

// The characters of a UTF-8 text (continuation bytes are no characters of their own).
std::size_t CharacterCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (const char byte : utf8)
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}
constexpr char32_t kBackspace = 8;
constexpr std::string_view kLonePlus = "+";

int MainListIndexOf(const std::vector<TDeviceMode>& channels, char code)
{
    for (std::size_t i = 0; i < channels.size(); ++i)
        if (channels[i].Code == code)
            return static_cast<int>(i);
    return -1;
}
}  // namespace

void TKelmetMainForm::OnMainChannelComboBoxPropertiesChange()
{
    RunGuarded("TKelmetMainForm.OnMainChannelComboBoxPropertiesChange", [&] { UpdateReserveChannelList(); });
}

void TKelmetMainForm::UpdateReserveChannelList()
{
    RunGuarded("TKelmetMainForm.UpdateReserveChannelList", [&] {
        const bool hadReserve = ReserveChannelIndex >= 0;
        const char remembered = ReserveChannelCode();
        // Emptying the list leaves it without a selection (a change the reserve handler sees).
        ReserveChannels.clear();
        SelectReserveChannel(-1);
        ReserveChannels = ReserveChannelChoices(MainChannelCode());
        // The remembered reserve, unless it just became the main channel; else "Нет".
        const int kept = hadReserve ? MainListIndexOf(ReserveChannels, remembered) : -1;
        SelectReserveChannel(kept >= 0 ? kept : kNoChannelMode);
        ShowChannelLists();
    });
}

void TKelmetMainForm::OnReserveChanneComboBoxlPropertiesChange()
{
    RunGuarded("TKelmetMainForm.OnReserveChanneComboBoxlPropertiesChange", [&] {
        if (!AutoTestFrame)
            return;
        AutoTestFrame->SetReserveAutoTestEnabled(ReserveChannelIndex != kNoChannelMode);
        ShowFrame();
    });
}

void TKelmetMainForm::OnWorkProfileComboBoxPropertiesChange()
{
    RunGuarded("TKelmetMainForm.OnWorkProfileComboBoxPropertiesChange", [&] {
        if (AutoTestFrame) {
            View.ShowAutoTestFrame(nullptr);  // the view lets go of the old frame first
            AutoTestFrame.reset();
        }
        MainChannelEnabled = true;
        ShowChannelLists();
        if (WorkProfileIndex < wpHot || WorkProfileIndex > wpCold)
            return;  // no selection: no frame
        const auto profile = static_cast<TWorkProfile>(WorkProfileIndex);
        AutoTestFrame = MakeAutoTestFrame(profile);
        // Under the hot profile the main channel is always GPRS; the reserve list follows.
        if (const std::optional<char> forced = ForcedMainChannel(profile)) {
            SelectMainChannel(MainListIndexOf(MainChannels, *forced));
            MainChannelEnabled = false;
            ShowChannelLists();
        }
        AutoTestFrame->SetReserveAutoTestEnabled(ReserveChannelIndex > kNoChannelMode);
        // A new frame starts with both auto-tests at their "off" values.
        AutoTestFrame->SetMainAutoTestTime(0);
        AutoTestFrame->SetReserveAutoTestTime(0);
        ShowFrame();
    });
}

void TKelmetMainForm::OnSubscriberNumberEditPropertiesValidate(std::string& DisplayValue, bool& Error)
{
    RunGuarded("TKelmetMainForm.OnSubscriberNumberEditPropertiesValidate", [&] {
        DisplayValue = FilledSubscriberNumber(DisplayValue);
        Error = false;
    });
}

void TKelmetMainForm::LimitPhoneKeyPress(std::string_view setting, char32_t& key)
{
    // A full number takes no more characters, not even over a selection; Backspace still works.
    if (CharacterCount(View.SettingText(setting)) >= PhoneNumberLength() && key != kBackspace)
        key = 0;
}

void TKelmetMainForm::OnCIDPhone1EditKeyPress(char32_t& Key)
{
    RunGuarded("TKelmetMainForm.OnCIDPhone1EditKeyPress", [&] { LimitPhoneKeyPress("TNUM1", Key); });
}

void TKelmetMainForm::OnCIDPhone2EditKeyPress(char32_t& Key)
{
    RunGuarded("TKelmetMainForm.OnCIDPhone2EditKeyPress", [&] { LimitPhoneKeyPress("TNUM2", Key); });
}

void TKelmetMainForm::OnCSDPhone1EditKeyPress(char32_t& Key)
{
    RunGuarded("TKelmetMainForm.OnCSDPhone1EditKeyPress", [&] { LimitPhoneKeyPress("TNCSD1", Key); });
}

void TKelmetMainForm::OnCSDPhone2EditKeyPress(char32_t& Key)
{
    RunGuarded("TKelmetMainForm.OnCSDPhone2EditKeyPress", [&] { LimitPhoneKeyPress("TNCSD2", Key); });
}

void TKelmetMainForm::CutPastedPhone(std::string_view setting)
{
    const std::string text = View.SettingText(setting);
    const std::string kept = CutToField(*FindParam(setting), text);
    if (kept != text)
        View.SetSettingText(setting, kept);
}

void TKelmetMainForm::OnCIDPhone1EditPropertiesChange()
{
    RunGuarded("TKelmetMainForm.OnCIDPhone1EditPropertiesChange", [&] { CutPastedPhone("TNUM1"); });
}

void TKelmetMainForm::OnCIDPhone2EditPropertiesChange()
{
    RunGuarded("TKelmetMainForm.OnCIDPhone2EditPropertiesChange", [&] { CutPastedPhone("TNUM2"); });
}

void TKelmetMainForm::OnCSDPhone1EditPropertiesChange()
{
    RunGuarded("TKelmetMainForm.OnCSDPhone1EditPropertiesChange", [&] { CutPastedPhone("TNCSD1"); });
}

void TKelmetMainForm::OnCSDPhone2EditPropertiesChange()
{
    RunGuarded("TKelmetMainForm.OnCSDPhone2EditPropertiesChange", [&] { CutPastedPhone("TNCSD2"); });
}

void TKelmetMainForm::OnPhonesEditPropertiesValidate(const std::string& CommittedValue, std::string& DisplayValue,
                                                     bool& Error)
{
    RunGuarded("TKelmetMainForm.OnPhonesEditPropertiesValidate", [&] {
        // A lone plus sign is undone; an empty number is a valid "no number".
        if (DisplayValue == kLonePlus)
            DisplayValue = CommittedValue;
        Error = false;
    });
}

void TKelmetMainForm::OnSpinEditIntegerPropertiesValidate(int CommittedValue, std::string& DisplayValue, bool& Error)
{
    RunGuarded("TKelmetMainForm.OnSpinEditIntegerPropertiesValidate", [&] {
        RevertUnlessWholeNumber(DisplayValue, CommittedValue);
        Error = false;
    });
}

void TKelmetMainForm::OnGPRSTabSheetShow()
{
    RunGuarded("TKelmetMainForm.OnGPRSTabSheetShow", [&] {
        if (View.SettingNumber("PINGT") == 0)
            View.SetSettingNumber("PINGT", kShortestGprsAutotestTime);
        View.SetSettingEnabled("PINGT", true);
    });
}

}  // namespace ostrel
