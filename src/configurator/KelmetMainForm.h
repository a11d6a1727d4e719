#pragma once
// TKelmetMainForm: the configurator window's logic, without any widget. It follows the button
// through the controller, fills the Info page, reads the button's 39 settings into the one settings
// record and writes them back, opens and saves settings files, moves the record to and from the
// settings controls, and keeps dependent controls consistent (the channel lists, the work profile
// and its auto-test frame). What it shows goes to a KelmetView (the Qt window, or a test's view).
//
// Which file implements what:
//   KelmetMainForm.cpp        the shell: tool items, status texts, message boxes, channel lists
//   KelmetWorkflow.cpp        creation, the controller's events, Read, Write, Cancel
//   KelmetSettingsBinding.cpp the settings record to and from the controls
//   KelmetInputRules.cpp      the rules that check and tie the controls together
//   KelmetSettingsFiles.cpp   settings files: Open and Save
//
// An owner (the program's main, or a test) runs it like this:
//
//     TKelmetMainForm form(view);
//     form.Env = {loop, portFactory, &deviceSource, programPath, logDir};
//     form.OnFormCreate();     // finds the button; the window shows itself once the loop runs
//     ... run the loop; the view passes the user's clicks and input to the handlers below ...
//     form.OnFormClose();      // lets go of the button
//
// Without OnFormCreate the form has no controller and works with settings files only (call
// FillMainChannelList and WriteEmptyDataToForm first, as the start timer does).
//
// Everything runs on the event loop's thread. Every handler runs its body through RunGuarded
// under "TKelmetMainForm.<operation>".

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "configurator/AutoTests.h"
#include "configurator/KelmetView.h"
#include "controller/ParameterTable.h"
#include "platform/DeviceSource.h"
#include "platform/EventLoop.h"
#include "platform/SerialPort.h"
#include "settings/ChannelModes.h"
#include "settings/ShownSettings.h"

namespace ostrel {

class TAlarmButtonController;

// What the owner (the program's main, or a test) gives the window so that it can reach a button.
struct TKelmetEnvironment {
    EventLoop* Loop = nullptr;
    SerialPortFactory PortFactory;
    DeviceSource* Source = nullptr;
    // The program file: its version goes into the caption.
    std::string ProgramPath;
    // Folder of the error log and the traffic log; empty: ProgramLogDir of the program.
    std::string LogDir;
};

class TKelmetMainForm {
public:
    explicit TKelmetMainForm(KelmetView& view);
    // Destroys the controller first, so that none of its events reaches a half-destroyed form.
    ~TKelmetMainForm();
    TKelmetMainForm(const TKelmetMainForm&) = delete;
    TKelmetMainForm& operator=(const TKelmetMainForm&) = delete;

    // ---- Window state -----------------------------------------------------------------------
    std::unique_ptr<TAutoTestsFrame> AutoTestFrame;  // the current work profile's frame
    std::string Caption;
    std::string ModelText;
    std::string HardVersionText;
    std::string SoftVersionText;
    bool DeviceConnected = false;
    std::string StatusText;
    // The whole of the status panel's text where it says more than fits (refused settings, one a
    // line); empty when the panel's text is all there is.
    std::string StatusDetail;
    bool ControllerLogEnabled = true;
    std::string ControllerLogFileName;

    // ---- What the controls show (kept here so that every view and test reads the same) -------
    int WorkProfileIndex = -1;  // -1: no selection
    // The channels of the two lists, in list order, and the selected positions.
    std::vector<TDeviceMode> MainChannels;
    int MainChannelIndex = -1;
    bool MainChannelEnabled = true;
    std::vector<TDeviceMode> ReserveChannels;
    int ReserveChannelIndex = -1;
    bool OperationRunning = false;
    bool ReadWriteEnabled = true;
    bool ProgressBarVisible = false;
    int ProgressBarPosition = 0;
    bool StatusError = false;  // the status text is on red
    bool WindowShown = false;

    // Settings the last read could not get from the button (it refused them): their controls are
    // marked, and Write leaves them alone - the button keeps its own value - until the user enters
    // a value into them. A settings file opened gives every setting a value again.
    std::set<std::string, std::less<>> UnreadSettings;

    // ---- Shell (KelmetMainForm.cpp) -----------------------------------------------------------
    // Tool items usable while idle; "Отмена" shown while an operation runs.
    void SetOperationRunning(bool Running);
    // An error text on red in the status panel; it stays red until the state is shown again.
    void ErrorMessage(const std::string& Text);
    // A text that is no error (a completion, a cancel, an empty panel) on the window's own colour.
    void ShowStatus(const std::string& Text);
    void ShowMessageBox(const std::string& Text, int Flags);
    // The status text in full (the list of refused settings) in a message box, when there is more
    // than the panel shows.
    void OnStatusBarPanels2Click();
    // Refills the main-channel list with the channels of DeviceModes a button can transmit on
    // ("Голос", "GPRS", "CSD"), leaving it without a selection.
    void FillMainChannelList();
    // The code of the channel a list shows; an empty choice is none.
    char MainChannelCode() const;
    char ReserveChannelCode() const;

    // ---- Selections the user (or the form itself) makes; a change runs the list's handler ------
    void SelectWorkProfile(int index);
    void SelectMainChannel(int index);
    void SelectReserveChannel(int index);
    // The user changed a setting's control (not the form): an unread setting becomes one Write sends.
    void OnSettingEntered(std::string_view name);

    // ---- Input rules (KelmetInputRules.cpp) ---------------------------------------------------
    void OnMainChannelComboBoxPropertiesChange();
    void OnReserveChanneComboBoxlPropertiesChange();
    void OnWorkProfileComboBoxPropertiesChange();
    void UpdateReserveChannelList();
    void OnSubscriberNumberEditPropertiesValidate(std::string& DisplayValue, bool& Error);
    // A character typed into a phone number; Key becomes 0 when it is refused.
    void OnCIDPhone1EditKeyPress(char32_t& Key);
    void OnCIDPhone2EditKeyPress(char32_t& Key);
    void OnCSDPhone1EditKeyPress(char32_t& Key);
    void OnCSDPhone2EditKeyPress(char32_t& Key);
    void OnCIDPhone1EditPropertiesChange();
    void OnCIDPhone2EditPropertiesChange();
    void OnCSDPhone1EditPropertiesChange();
    void OnCSDPhone2EditPropertiesChange();
    void OnPhonesEditPropertiesValidate(const std::string& CommittedValue, std::string& DisplayValue, bool& Error);
    void OnSpinEditIntegerPropertiesValidate(int CommittedValue, std::string& DisplayValue, bool& Error);
    void OnGPRSTabSheetShow();

    // ---- The device and its settings ----------------------------------------------------------
    // The owner sets this before OnFormCreate; without it the form works with files only.
    TKelmetEnvironment Env;
    std::unique_ptr<TAlarmButtonController> Controller;
    // The one settings record of the program: the controller reads into it and writes from it,
    // the binding moves it to and from the controls, a settings file is its byte image.
    TDeviceSettings DeviceSettings;

    // ---- Settings binding (KelmetSettingsBinding.cpp) ------------------------------------------
    void WriteDataToForm();
    bool ReadDataFromForm();
    void WriteEmptyDataToForm();
    // The model and versions of a button that is gone; the settings in the form are kept.
    void ForgetDeviceIdentity();

    // ---- Device workflow (KelmetWorkflow.cpp) --------------------------------------------------
    // The window's creation handler: logs, caption, controller, first search, start timer. The
    // owner calls it once after setting Env.
    void OnFormCreate();
    void OnStartProgramTimer();
    // Destroys the controller (closing the port); the window itself is not changed.
    void OnFormClose();
    void OnDeviceChange(const DeviceChangeMessage& Message);
    void OnDeviceStateChange();
    void OnPortOpen() {}
    void OnPortStringPacket();
    void OnPortPacketTimeout();
    void ErrorEndCommand();
    void ShowCurrentState();
    void OnReadButtonToolClick();
    void OnWriteButtonToolClick();
    void OnCancelToolItemClick();

    // ---- Settings files (KelmetSettingsFiles.cpp) ----------------------------------------------
    TFileDialogSettings OpenDialog;
    TFileDialogSettings SaveDialog;
    void OnOpenFileToolClick();
    // Opens the settings file at path as "Открыть" does after its dialog (kelmet FILE, the file
    // manager's "open with").
    void OpenSettingsFile(const std::string& path);
    void OnSaveFileToolClick();

    // The text with this id as the view translates it (the form's own context).
    std::string Tr(const char* textId) const;

private:
    KelmetView& View;
    bool FillingForm = false;  // the form is being filled from the record, not by the user
    std::unique_ptr<OneShot> StartProgramTimer;

    // Shell.
    void ShowChannelLists();
    void ShowFrame();
    void ShowProgress(bool visible);
    void SetProgressPosition(int position);
    // The channel names as the user reads them.
    std::vector<std::string> ChannelNames(const std::vector<TDeviceMode>& channels) const;
    // A setting's label as the user reads it, or its parameter name where it has no control.
    std::string SettingLabel(std::string_view name) const;
    std::string SettingLabels(const std::vector<std::string>& names, std::string_view separator) const;

    // Input rules.
    void LimitPhoneKeyPress(std::string_view setting, char32_t& key);
    void CutPastedPhone(std::string_view setting);

    // Binding.
    // The form's texts and channels as the settings model takes them; the settings without a
    // control as the record holds them.
    TShownSettings ShownTextsAndChannels();
    // The first check of the settings model that the form fails, shown and focused; false when
    // all pass.
    bool ShowFailedFormCheck(const TShownSettings& shown);

    // Workflow.
    // Ends a completed read or write: progress hidden, idle, the record shown again; rows the
    // button refused are named on red instead of the plain completion text.
    void EndParameterChain(const char* completionText, const char* refusedPrefix);
    // Read or Write that the controller did not start ends the running state at once.
    void EndNotStarted();
    // A read or write that Cancel let go on still fills or sends the one settings record.
    bool ParameterChainGoesOn() const;

    // Settings files: the file into the record and the form; throws when it cannot be read, for
    // the calling handler to log.
    void ReadSettingsFileIntoForm(const std::string& path);
};

}  // namespace ostrel
