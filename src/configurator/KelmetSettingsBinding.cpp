// The binding between the settings record and the controls: record to controls after a read, a
// write or opening a file; controls to record (after the checks) before a write or a save; and the
// window's empty state. Texts are code page 1251 in the record and UTF-8 in the controls.

#include <string_view>
#include <vector>

#include "common/CommonUtils.h"
#include "configurator/KelmetMainForm.h"
#include "settings/SettingNames.h"
#include "settings/SettingTexts.h"
#include "settings/SettingsChecks.h"

namespace ostrel {

namespace {

// The settings of the form's text edits, and of its spin edits, as the binding fills them.
constexpr std::string_view kGprsTexts[] = {"APNN1", "GPRSU", "GPRSP", "ADRN1", "DNSN1", "DNSN2"};
constexpr std::string_view kCheckedTexts[] = {"APNN1", "GPRSU", "GPRSP", "ADRN1", "DNSN1", "DNSN2",
                                              "TNUM1", "TNUM2", "ACCTN", "TNCSD1", "TNCSD2"};
// The texts a field may hold more of than the edit takes (a file without the closing NUL): cut
// in the record and in the edit.
constexpr std::string_view kCutTexts[] = {"APNN1", "GPRSU"};
constexpr std::string_view kNumbersFromForm[] = {"PORT1", "ACKTM", "GPRSN", "PINGT", "RCONT", "HANDT",
                                                 "KISST", "NKISS", "DIALN", "DIALP", "KEYTM", "ACSDTM",
                                                 "CSDN",  "DCSDN", "DCSDP", "LBEEP_T", "MBEEP_T"};

}  // namespace

void TKelmetMainForm::WriteDataToForm()
{
    const bool filling = FillingForm;
    FillingForm = true;
    RunGuarded("TKelmetMainForm.WriteDataToForm", [&] {
        const TShownSettings s = TShownSettings::FromRecord(DeviceSettings);
        const auto text = [&](std::string_view name) { View.SetSettingText(name, s.text(name)); };
        const auto number = [&](std::string_view name) {
            View.SetSettingNumber(name, static_cast<int>(s.number(name)));
        };
        // 1. GPRS.
        for (std::string_view name : kGprsTexts)
            text(name);
        for (std::string_view name : {"PORT1", "PINGT", "GPRSN", "RCONT", "ACKTM"})
            number(name);

        // 2. Voice, then the subscriber number.
        text("TNUM1");
        text("TNUM2");
        for (std::string_view name : {"HANDT", "KISST", "NKISS", "DIALN", "DIALP"})
            number(name);
        text("ACCTN");

        // 3. Main channel; a change rebuilds the reserve list (input rules). A code that names no
        // channel leaves the selection as it is.
        for (std::size_t i = 0; i < MainChannels.size(); ++i) {
            if (MainChannels[i].Code == s.Channels.Main) {
                SelectMainChannel(static_cast<int>(i));
                break;
            }
        }
        // 4. Reserve channel: its name in the rebuilt list, else the list's first item ("Нет").
        if (FindDeviceMode(s.Channels.Reserve)) {
            int at = 0;
            for (std::size_t i = 0; i < ReserveChannels.size(); ++i)
                if (ReserveChannels[i].Code == s.Channels.Reserve)
                    at = static_cast<int>(i);
            SelectReserveChannel(ReserveChannels.empty() ? -1 : at);
        }

        // 5. The rest of the Common page and CSD.
        number("KEYTM");
        text("TNCSD1");
        text("TNCSD2");
        for (std::string_view name : {"DCSDN", "DCSDP", "CSDN", "ACSDTM"})
            number(name);
        View.SetSoundProof(s.SoundProof);
        number("LBEEP_T");
        number("MBEEP_T");

        // 6. The work profile; a change replaces the auto-test frame (and the hot profile fixes
        // the main channel to GPRS).
        SelectWorkProfile(s.WorkProfile);

        // 7. The auto-test periods.
        if (AutoTestFrame) {
            AutoTestFrame->SetMainAutoTestTime(s.AutoTests.Main);
            AutoTestFrame->SetReserveAutoTestTime(s.AutoTests.Reserve);
            ShowFrame();
        }
    });
    FillingForm = filling;
    View.ShowUnreadSettings(UnreadSettings);
}

TShownSettings TKelmetMainForm::ShownTextsAndChannels()
{
    TShownSettings shown = TShownSettings::FromRecord(DeviceSettings);
    for (std::string_view name : kCheckedTexts)
        shown.Texts[std::string(name)] = View.SettingText(name);
    shown.Channels = {MainChannelCode(), ReserveChannelCode()};
    return shown;
}

bool TKelmetMainForm::ShowFailedFormCheck(const TShownSettings& shown)
{
    const std::vector<TSettingsFailure> failures = CheckBeforeWrite(shown);
    if (failures.empty())
        return false;
    const TSettingsFailure& failure = failures.front();
    View.FocusSetting(failure.Setting);
    // The settings model's messages are translated in their own context.
    std::string message = View.Translate("CheckMessages", failure.Message.c_str());
    if (failure.Check == scControlCharacter)
        message += ": " + SettingLabel(failure.Setting);
    ShowMessageBox(message, kMessageBoxIconError | kMessageBoxOk);
    return true;
}

bool TKelmetMainForm::ReadDataFromForm()
{
    bool filled = false;
    RunGuarded("TKelmetMainForm.ReadDataFromForm", [&] {
        // Text still being typed counts as typed: its own rules run first.
        View.CommitPendingEdits();

        // The corrections below are the form's own, not values the user entered: an unread setting
        // stays unread (and left alone by Write).
        const bool filling = FillingForm;
        FillingForm = true;
        struct Restore {
            bool& flag;
            bool value;
            ~Restore() { flag = value; }
        } restore{FillingForm, filling};

        // 1. Zero fill of the subscriber number (12 -> 0012, empty -> 0000).
        const std::string typedNumber = View.SettingText("ACCTN");
        const std::string subscriber = FilledSubscriberNumber(typedNumber);
        if (subscriber != typedNumber)
            View.SetSettingText("ACCTN", subscriber);

        // 2. The checks; the record is untouched when one fails.
        TShownSettings s = ShownTextsAndChannels();
        if (ShowFailedFormCheck(s))
            return;

        // 3.
        ShowStatus({});

        // 4. Controls to record: the texts cut to their fields (and shown cut), the numbers as
        // their edits commit them, the work profile and the auto-test periods.
        for (std::string_view name : kCutTexts) {
            const std::string kept = CutToField(*FindParam(name), s.text(name));
            if (kept != s.text(name))
                View.SetSettingText(name, kept);
            s.Texts[std::string(name)] = kept;
        }
        for (std::string_view name : kNumbersFromForm)
            s.Numbers[std::string(name)] = static_cast<std::uint32_t>(View.SettingNumber(name));
        s.WorkProfile = static_cast<TWorkProfile>(WorkProfileIndex);
        if (AutoTestFrame)
            s.AutoTests = {AutoTestFrame->GetMainAutoTestTime(), AutoTestFrame->GetReserveAutoTestTime()};
        s.SoundProof = View.SoundProof();
        s.StoreInto(DeviceSettings);
        filled = true;
    });
    return filled;
}

void TKelmetMainForm::WriteEmptyDataToForm()
{
    UnreadSettings.clear();
    View.ShowUnreadSettings(UnreadSettings);
    RunGuarded("TKelmetMainForm.WriteEmptyDataToForm", [&] {
        ForgetDeviceIdentity();
        SelectWorkProfile(wpHot);  // a change creates the hot profile's frame
        if (AutoTestFrame) {
            AutoTestFrame->SetMainAutoTestTime(0);
            AutoTestFrame->SetReserveAutoTestTime(0);
            ShowFrame();
        }
    });
}

}  // namespace ostrel
