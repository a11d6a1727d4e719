// The shell of the configurator's logic: the tool items, the status texts, message boxes, the
// channel lists and the selections that run the input rules.

#include "configurator/KelmetMainForm.h"

#include <algorithm>

#include "common/CommonUtils.h"
#include "configurator/KelmetSettingLabels.h"
#include "configurator/KelmetTexts.h"
#include "controller/AlarmButtonController.h"
#include "settings/SettingNames.h"

namespace ostrel {

namespace texts = kelmet_texts;

TKelmetMainForm::TKelmetMainForm(KelmetView& view) : View(view)
{
    Caption = Tr(texts::kKelmetCaption);
    View.SetCaption(Caption);
    const std::string filter = Tr(texts::kSettingsFileFilter);
    // The two dialogs share the filter, suffix and start folder and differ only in their title and
    // last flag.
    OpenDialog = {Tr(texts::kOpenDialogTitle), filter, texts::kSettingsFileSuffix, texts::kSettingsFileStartFolder, true};
    SaveDialog = {Tr(texts::kSaveDialogTitle), filter, texts::kSettingsFileSuffix, texts::kSettingsFileStartFolder, false};
}

TKelmetMainForm::~TKelmetMainForm()
{
    // The controller goes first; the view is then told to drop its frame pointer while the frame
    // still exists, since AutoTestFrame is destroyed only after this body.
    OnFormClose();
    if (AutoTestFrame)
        View.ShowAutoTestFrame(nullptr);  // the view lets go of the frame before it goes
}

std::string TKelmetMainForm::Tr(const char* textId) const { return View.Translate(texts::kKelmetTextContext, textId); }

void TKelmetMainForm::SetOperationRunning(bool Running)
{
    OperationRunning = Running;
    View.SetOperationRunning(Running);
}

void TKelmetMainForm::ErrorMessage(const std::string& Text)
{
    RunGuarded("TKelmetMainForm.ErrorMessage", [&] {
        // The detail is cleared, so a later click on the status panel shows no message box for
        // this error.
        StatusError = true;
        StatusDetail.clear();
        View.ShowStatus(Text, true);
    });
}

void TKelmetMainForm::ShowStatus(const std::string& Text)
{
    StatusError = false;
    StatusDetail.clear();
    View.ShowStatus(Text, false);
}

void TKelmetMainForm::ShowMessageBox(const std::string& Text, int Flags)
{
    View.ShowMessageBox(Text, Tr(texts::kKelmetCaption), Flags);
}

void TKelmetMainForm::OnStatusBarPanels2Click()
{
    RunGuarded("TKelmetMainForm.OnStatusBarPanels2Click", [&] {
        if (!StatusDetail.empty())
            ShowMessageBox(StatusDetail, kMessageBoxIconWarning);
    });
}

std::vector<std::string> TKelmetMainForm::ChannelNames(const std::vector<TDeviceMode>& channels) const
{
    std::vector<std::string> names;
    for (const TDeviceMode& mode : channels)
        names.push_back(View.Translate("ChannelModes", mode.Name));
    return names;
}

void TKelmetMainForm::ShowChannelLists()
{
    View.ShowChannelLists({ChannelNames(MainChannels), MainChannelIndex, MainChannelEnabled,
                           ChannelNames(ReserveChannels), ReserveChannelIndex});
}

void TKelmetMainForm::ShowFrame() { View.ShowAutoTestFrame(AutoTestFrame.get()); }

void TKelmetMainForm::FillMainChannelList()
{
    // Entry 0 ("Нет") is skipped because it is only a reserve choice; the four modes leave three
    // main channels.
    MainChannels.assign(DeviceModes.begin() + kFirstMainChannelMode, DeviceModes.end());
    MainChannelIndex = -1;
    ShowChannelLists();
}

namespace {
// A list position, or -1 (no selection) for one the list does not have.
int PositionIn(const std::vector<TDeviceMode>& channels, int index)
{
    // For example, both 3 in a three-entry list and -1 give -1.
    return index >= 0 && index < static_cast<int>(channels.size()) ? index : -1;
}

char CodeAt(const std::vector<TDeviceMode>& channels, int index)
{
    const int at = PositionIn(channels, index);
    return at < 0 ? kNoChannel : channels[static_cast<std::size_t>(at)].Code;
}
}  // namespace

char TKelmetMainForm::MainChannelCode() const { return CodeAt(MainChannels, MainChannelIndex); }
char TKelmetMainForm::ReserveChannelCode() const { return CodeAt(ReserveChannels, ReserveChannelIndex); }

void TKelmetMainForm::SelectWorkProfile(int index)
{
    // Reselecting the current profile changes nothing: the frame is not rebuilt and the setting is
    // not marked as entered.
    if (index == WorkProfileIndex)
        return;
    WorkProfileIndex = index;
    View.ShowWorkProfile(index);
    // The handler builds the new frame before the profile counts as entered; OnSettingEntered then
    // also clears the two auto-test settings that the frame carries.
    OnWorkProfileComboBoxPropertiesChange();
    OnSettingEntered(setting_names::kWorkProfile);
}

void TKelmetMainForm::SelectMainChannel(int index)
{
    // Out-of-range indexes become -1 before the comparison, so clearing a selection that is
    // already empty does nothing.
    index = PositionIn(MainChannels, index);
    if (index == MainChannelIndex)
        return;
    MainChannelIndex = index;
    ShowChannelLists();
    // This rebuilds the reserve list, whose own selection handler and OnSettingEntered may run
    // nested inside this call.
    OnMainChannelComboBoxPropertiesChange();
    OnSettingEntered(setting_names::kMode);
}

void TKelmetMainForm::SelectReserveChannel(int index)
{
    index = PositionIn(ReserveChannels, index);
    if (index == ReserveChannelIndex)
        return;
    ReserveChannelIndex = index;
    ShowChannelLists();
    OnReserveChanneComboBoxlPropertiesChange();
    // Both lists report the same MODE setting as entered.
    OnSettingEntered(setting_names::kMode);
}

void TKelmetMainForm::OnSettingEntered(std::string_view name)
{
    // While the record fills the form, nothing counts as entered, so the binding's own changes
    // never clear the unread marks.
    if (FillingForm || UnreadSettings.empty())
        return;
    // The view is refreshed only when a mark actually disappeared; erasing a name that is not
    // unread leaves it alone.
    bool changed = UnreadSettings.erase(std::string(name)) > 0;
    // The auto-test periods are in the work profile's frame, which the profile replaces: a change
    // of the profile counts as entering them.
    if (name == setting_names::kWorkProfile) {
        changed |= UnreadSettings.erase(std::string(setting_names::kMainAutoTest)) > 0;
        changed |= UnreadSettings.erase(std::string(setting_names::kReserveAutoTest)) > 0;
    }
    if (changed)
        View.ShowUnreadSettings(UnreadSettings);
}

std::string TKelmetMainForm::SettingLabel(std::string_view name) const
{
    const char* id = SettingLabelId(name);
    // A setting without a label id falls back to its raw parameter name.
    return id ? Tr(id) : std::string(name);
}

std::string TKelmetMainForm::SettingLabels(const std::vector<std::string>& names, std::string_view separator) const
{
    std::vector<std::string> labels;
    for (const std::string& name : names) {
        std::string label = SettingLabel(name);
        // Settings that share a label are listed once, in first-seen order.
        if (std::find(labels.begin(), labels.end(), label) == labels.end())
            labels.push_back(std::move(label));
    }
    std::string joined;
    for (const std::string& label : labels)
        joined += (joined.empty() ? "" : std::string(separator)) + label;
    return joined;
}

}  // namespace ostrel
