#pragma once
// TDrosvelMainForm: the updater window's logic, without any widget. It checks the three firmware
// images at start-up, follows the button's connection through the controller, reads its hardware,
// software and boot-loader versions, tells in one text with one icon whether and how the button can
// be updated, and on UpdateButton drives the button through the two- or six-step update. What it
// shows goes to a DrosvelView (the Qt window, or a terminal).
//
// Which file implements what:
//   DrosvelMainForm.cpp       creation, start-up checks, destruction, device-change messages
//   DrosvelConnection.cpp     the connection handshake: state changes, answers, time-outs
//   DrosvelVerdict.cpp        CheckVersions and ShowDeviceState
//   DrosvelUpdateSequence.cpp the update: click, answers of the update, timers, transfer status
//
// An owner (the window's main, `ostrel update`, a test) runs it like this:
//
//     TDrosvelMainForm form(environment, view);   // environment: loop, ports, device source, folders
//     form.OnFormCreate();                        // finds the button; start-up checks follow on the loop
//     ... run the loop; call form.OnUpdateButtonClick() when the user asks for the update ...
//     view.CloseWindow() from the logic means: end the program (then destroy the form).
//
// The fields below say where things stand (DeviceReady, UpdateInProgress, UpdateFinished,
// UpdateButtonEnabled, ProgressBarVisible ...); an update has ended when UpdateInProgress is false
// and the progress bar is hidden again, or when the watchdog has shown its failure text.
//
// Everything runs on the event loop's thread. The handlers the controller and the timers call run
// their body through RunGuarded under "TDrosvelMainForm.<operation>".

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/DailyLogs.h"
#include "controller/AlarmButtonController.h"
#include "firmware/BundleCheck.h"
#include "firmware/ImageRole.h"
#include "platform/DeviceSource.h"
#include "platform/EventLoop.h"
#include "platform/SerialPort.h"
#include "updater/DrosvelView.h"

namespace ostrel {

// What the owner (the program's main, or a test) gives the window.
struct TDrosvelEnvironment {
    EventLoop* Loop = nullptr;
    SerialPortFactory PortFactory;
    DeviceSource* Source = nullptr;
    // The program file: its version goes into the caption, and by default the images lie beside it.
    std::string ProgramPath;
    // Folder of Base.bin, UBoot.bin and Boot.bin; empty: the program's folder.
    std::string ImagesDir;
    // Folder of the error log and the traffic log; empty: ProgramLogDir of the program.
    std::string LogDir;
    // The command-line arguments after the program name.
    std::vector<std::string> Arguments;
    // The keys a release must be signed with; none: a manifest's hashes are checked, no signature.
    firmware::BundleTrust Trust = {};
};

inline constexpr const char* kDrosvelIdentityText = "Ostrel";
inline constexpr const char* kProgBinName = firmware::kMainProgramFile;
inline constexpr const char* kUBootBinName = firmware::kBootLoaderUpdaterFile;
inline constexpr const char* kBootBinName = firmware::kBootLoaderFile;
inline constexpr const char* kTrafficLogPrefix = kUpdaterLogStem;
inline constexpr const char* kTrafficLogSuffix = ".log";
inline constexpr const char* kIgnoreHWVersionSwitch = "-IgnoreHWVersion";

// True when the first argument is the switch "-IgnoreHWVersion", in any letter case, and nothing else.
bool IsIgnoreHWVersionSwitch(const std::vector<std::string>& arguments);

class TDrosvelMainForm {
public:
    // Creates nothing yet: OnFormCreate does, as the window's creation handler.
    TDrosvelMainForm(TDrosvelEnvironment environment, DrosvelView& view);
    // Runs OnFormDestroy when the owner has not.
    ~TDrosvelMainForm();
    TDrosvelMainForm(const TDrosvelMainForm&) = delete;
    TDrosvelMainForm& operator=(const TDrosvelMainForm&) = delete;

    // ---- Life cycle and start-up checks (DrosvelMainForm.cpp) --------------------------------
    void OnFormCreate();
    void OnFormDestroy();
    void OnStartProgramTimer();
    bool CheckProgBinFile();
    bool CheckUBootBinFile();
    bool CheckBootBinFile();
    void ShowMessageBox(const std::string& Text, int Flags);
    // Every arrival or removal message of the device source, passed on whole to the controller.
    void OnDeviceChange(const DeviceChangeMessage& Message);

    // ---- Connection handshake (DrosvelConnection.cpp) ----------------------------------------
    void OnDeviceStateChange();
    void OnPortOpen();
    void OnPortStringPacket();
    void OnPortPacketTimeout();

    // ---- Verdict (DrosvelVerdict.cpp) --------------------------------------------------------
    void CheckVersions();
    void ShowDeviceState();

    // ---- The update (DrosvelUpdateSequence.cpp) ----------------------------------------------
    // A click while UpdateButton is disabled is ignored, as the window ignores it.
    void OnUpdateButtonClick();
    void CheckNeedProgBootLoader();
    void OnReConnectTimer();
    void OnWatchDogTimer();
    void OnXmodemStatus(std::uint16_t Options);
    // The transfer's last block and EOT were acknowledged: the button checks the image now.
    void OnXmodemFinish(std::int32_t ErrorCode);
    // The user stops the update (Ctrl-C, closing the window). A running transfer is cancelled the
    // way XMODEM cancels, the button is told to start its main program when its program slot still
    // holds one, and the info text says in which state it was left. CancelState says when it ended.
    void CancelUpdate();
    // The update was declined: a button this window switched from its main program to its boot
    // loader is told to start its main program again. False when there is nothing to do; else the
    // owner waits until ReturningToMainProgram is false.
    bool ReturnToMainProgram();

    // ---- Fields -----------------------------------------------------------------------------
    std::unique_ptr<TAlarmButtonController> Controller;
    std::string Caption;
    std::string HardVersionText;
    std::string SoftVersionText;
    std::string BootVersionText;
    std::string NewSoftVersionText;
    std::string UBootVersionText;
    std::string BootBinVersionText;
    std::string InfoText;
    bool IgnoreHWVersion = false;
    std::string ProgBinFileName;
    std::string UBootBinFileName;
    std::string BootBinFileName;
    std::string ImagesDir;
    // The images as a release, as last checked (at start-up and before each update): unverified
    // without a manifest.json beside them.
    firmware::BundleVerdict Bundle;
    bool DeviceReady = false;
    bool UpdateInProgress = false;
    bool UpdateFinished = false;
    std::string ControllerLogFileName;
    bool NeedProgBootLoader = false;
    int BootLoaderStep = 0;
    int StepNumber = 0;
    int StepCount = 0;
    std::unique_ptr<Timer> WatchDogTimer;
    std::unique_ptr<Timer> ReConnectTimer;

    // Which image the button runs, as the updater knows it.
    enum TRunningImage { riUnknown, riMainProgram, riBootLoader, riUpdaterImage };
    enum TCancelState { ucNone, ucCancelling, ucCancelled };
    // The handshake found the boot-loader updater running (a six-step update was cut off after
    // UBoot.bin was started): the next update resumes at the boot-loader rewrite.
    bool RunsUpdaterImage = false;
    // The button was found running its main program and switched to its boot loader by this window.
    bool SwitchedFromMainProgram = false;
    TRunningImage RunningImage = riUnknown;
    // The program slot still holds a main program ("run" would start it): false from the moment
    // UBoot.bin is accepted until Base.bin is.
    bool ProgramSlotHoldsMain = false;
    // The update told the button to restart ("run", "boot") and has not met it since. A removal
    // now is the restart leaving the bus, not the end of the update.
    bool AwaitingRestart = false;
    // The button left the bus while restarting and has not answered since.
    bool ButtonAway = false;
    // ReConnectTimer fired while the button was away: its step runs once the button is back.
    bool ReConnectDue = false;
    TCancelState CancelState = ucNone;
    bool ReturningToMainProgram = false;

    // ---- What the controls show (kept here so that every view and test reads the same) -------
    TDrosvelIcon ImageIndex = iiInformation;
    bool UpdateButtonEnabled = false;
    bool ProgressBarVisible = false;
    std::int64_t ProgressBarPosition = 0;
    std::int64_t ProgressBarMaximum = 0;
    bool WindowShown = false;
    bool WindowClosed = false;

private:
    // The text with this id as the view translates it; the pointer stays valid for the form's life.
    const char* Tr(const char* textId);
    std::unordered_map<const char*, std::string> TranslatedTexts;
    // Shared by the files above.
    bool CheckImageFile(const std::string& fileName, std::string& versionText, const char* label);
    void SetImage(TDrosvelIcon index);
    void SetProgressVisible(bool visible);
    void SetProgressPosition(std::int64_t position);
    void SetProgressMaximum(std::int64_t maximum);
    void CloseWindow();
    // The reset on removal: back to waiting for the button.
    void ResetToWaiting();
    // The main program refused "boot": the failure text, and no update.
    void ShowBootLoaderRefused();
    // The handshake has begun: the info text says the versions are being read.
    void ShowReadingVersions();
    // The rows of OnPortStringPacket while ready.
    void BootLoaderAnswerRows();
    void UpdateAnswerRows();
    void CheckAfterUpdateRows();
    // Gives the controller the image, sizes the progress bar and starts the write request.
    void SendImage(const std::string& fileName, bool bootSlot);
    // InfoText := the step text (with the request to wait when asked); StepNumber grows by one.
    void ShowStepText(bool askToWait = false);
    // InfoText := the current step text and a line saying what is awaited and for how long at most;
    // the line counts the seconds down (OnCountdownTimer) while nothing else replaces the text.
    void ShowWaiting(const char* format, Millis upToMs);
    void OnCountdownTimer();
    void ShowWaitingLine();
    // Clears the update's flags and stops its timers (an update that ends, or the reset).
    void StopUpdate();
    // Ends the update at once with a failure text (the watchdog, a refused step).
    void EndUpdateWithFailure(const std::string& text);
    // Checks every image the update will send (size, version, hardware) before the first command
    // that changes the button; shows the problem and returns false when one does not fit.
    bool CheckImagesBeforeUpdate();
    // The button took "run" (dcRun) or "boot" (dcRunB) and restarts: the step text, what is awaited,
    // and ReConnectTimer.
    void RestartAsked(TDeviceCommand command);
    // The button answered again after leaving the bus during a restart the update asked for.
    void ButtonBack();
    // What ReConnectTimer does once the button has restarted and answers.
    void ReConnectStep();
    // The rows of OnPortStringPacket while an update is being cancelled.
    void CancelAnswerRows();
    void FinishCancel(const char* text);
    // After the running transfer or command has ended: start the main program if possible, or say
    // in which state the button is.
    void LeaveButtonAfterCancel();
    std::string CurrentStepText;
    std::unique_ptr<Timer> CountdownTimer;
    const char* WaitingFormat = nullptr;  // the line of the running wait, with %d for the seconds
    Millis WaitingUntil = 0;              // when the wait ends at the latest (the loop's clock)
    std::string WaitingText;              // InfoText as the countdown last showed it
    std::string SendingFileName;  // the image of the running or last transfer
    bool CancelRunSent = false;   // the cancel told the boot loader to start the main program

    TDrosvelEnvironment Env;
    DrosvelView& View;
    std::unique_ptr<OneShot> StartProgramTimer;
    std::unique_ptr<OneShot> CancelLimitTimer;
    bool Destroyed = false;
};

}  // namespace ostrel
