// Creation, start-up checks and destruction of the updater window's logic.

#include "updater/DrosvelMainForm.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "common/DailyLogs.h"
#include "common/CommonUtils.h"
#include "common/FirmwareImage.h"
#include "platform/DeviceRegistry.h"
#include "updater/UpdaterTexts.h"
#include "updater/UpdaterTimings.h"

namespace ostrel {

namespace texts = updater_texts;
using updater_texts::Formatted;

namespace {
// Labels passed to RunGuarded, naming which handler or check was running.
constexpr const char* kLabelOnStartProgramTimer = "TDrosvelMainForm.OnStartProgramTimer";
constexpr const char* kLabelCheckProgBinFile = "TDrosvelMainForm.CheckProgBinFile";
constexpr const char* kLabelCheckUBootBinFile = "TDrosvelMainForm.CheckUBootBinFile";
constexpr const char* kLabelCheckBootBinFile = "TDrosvelMainForm.CheckBootBinFile";

// Casts each char to unsigned char first, since std::toupper is undefined for negative values
// other than EOF.
std::string UpperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Returns the folder of a path with a separator appended; a bare name such as drosvel has an empty
// parent and yields ".".
std::string FolderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return WithTrailingSeparator(parent.empty() ? std::string(".") : parent.string());
}
}  // namespace

bool IsIgnoreHWVersionSwitch(const std::vector<std::string>& arguments) {
    // Looks only at the first argument, ignoring case: -ignorehwversion and -IGNOREHWVERSION both
    // match, and an empty list never does.
    return !arguments.empty() && UpperCase(arguments.front()) == UpperCase(kIgnoreHWVersionSwitch);
}

TDrosvelMainForm::TDrosvelMainForm(TDrosvelEnvironment environment, DrosvelView& view)
    : Env(std::move(environment)), View(view) {}

// Runs the same teardown as an explicit OnFormDestroy; the Destroyed flag keeps it from running
// twice.
TDrosvelMainForm::~TDrosvelMainForm() { OnFormDestroy(); }

// Order of start-up: log and image names first, then the timers, then the controller and its
// callbacks, and last the one-shot that checks the images after kStartProgramDelayMs.
void TDrosvelMainForm::OnFormCreate() {
    CreateRegister();
    Caption = std::string(Tr(texts::kCaption)) + texts::kCaptionVersionPrefix + GetFileVersion(Env.ProgramPath);
    View.SetCaption(Caption);
    HardVersionText.clear();
    SoftVersionText.clear();
    BootVersionText.clear();
    InfoText.clear();

    // An empty LogDir falls back to ProgramLogDir of the program path; a given folder gets a
    // trailing separator before file names are appended.
    const std::string logDir = Env.LogDir.empty() ? ProgramLogDir(Env.ProgramPath) : WithTrailingSeparator(Env.LogDir);
    ErrorLogFileName = logDir + kErrorLogName;
    // The traffic log name carries today's date stamp; the next call prunes files with this prefix
    // using LogKeepDays and the same stamp.
    ControllerLogFileName = logDir + kTrafficLogPrefix + GetDateStamp() + kTrafficLogSuffix;
    RemoveOldDailyLogs(logDir, kTrafficLogPrefix, LogKeepDays(), GetDateStamp());

    // Without --images, the images are looked for beside the program, or in "." when the program
    // path has no folder part.
    ImagesDir = Env.ImagesDir.empty() ? FolderOf(Env.ProgramPath) : WithTrailingSeparator(Env.ImagesDir);
    ProgBinFileName = ImagesDir + kProgBinName;
    UBootBinFileName = ImagesDir + kUBootBinName;
    BootBinFileName = ImagesDir + kBootBinName;

    UpdateFinished = false;
    UpdateInProgress = false;
    // Uses the same first-argument, case-insensitive rule that the command-line parser applies.
    IgnoreHWVersion = IsIgnoreHWVersionSwitch(Env.Arguments);

    // The timers exist before the controller: activating it may already report the button missing,
    // and the reset that follows stops them.
    WatchDogTimer = std::make_unique<Timer>(*Env.Loop, kWatchDogIntervalMs, [this] { OnWatchDogTimer(); });
    ReConnectTimer = std::make_unique<Timer>(*Env.Loop, kReConnectIntervalMs, [this] { OnReConnectTimer(); });
    CancelLimitTimer = std::make_unique<OneShot>(*Env.Loop);
    CountdownTimer = std::make_unique<Timer>(*Env.Loop, kCountdownIntervalMs, [this] { OnCountdownTimer(); });

    Controller = std::make_unique<TAlarmButtonController>(*Env.Loop, Env.PortFactory, *Env.Source,
                                                          kDrosvelIdentityText, kOstrelInstancePath);
    // Every callback captures this, so the controller has to be released before the form goes
    // away, as OnFormDestroy does.
    Controller->OnDeviceStateChange = [this] { OnDeviceStateChange(); };
    Controller->OnPortOpen = [this] { OnPortOpen(); };
    Controller->OnPortStringPacket = [this] { OnPortStringPacket(); };
    Controller->OnPortPacketTimeout = [this] { OnPortPacketTimeout(); };
    Controller->OnProtocolStatus = [this](std::uint16_t options) { OnXmodemStatus(options); };
    // The end of a transfer is shown too: the button checks the image before it answers.
    Controller->OnProtocolFinish = [this](std::int32_t code) { OnXmodemFinish(code); };
    // The device broadcasts reach the window, which passes them to the controller.
    Env.Source->onDeviceChange = [this](const DeviceChangeMessage& message) { OnDeviceChange(message); };

    Controller->SetControllerLogFileName(ControllerLogFileName);
    Controller->SetIsControllerLog(true);
    Controller->SetControllerMode(cmBootLoader);
    // The callbacks are wired before activation, so events raised while activating already reach
    // the form's handlers.
    Controller->SetActive(true);
    Controller->SetDTR(false);
    Controller->SetRTS(true);

    StartProgramTimer = std::make_unique<OneShot>(*Env.Loop);
    // Defers the image checks to the loop, so they run only after OnFormCreate has returned.
    StartProgramTimer->start(kStartProgramDelayMs, [this] { OnStartProgramTimer(); });
}

void TDrosvelMainForm::OnFormDestroy() {
    // The destructor calls this too, so a second call returns here.
    if (Destroyed) return;
    Destroyed = true;
    // The source's hook is cleared first because its lambda captures this.
    if (Env.Source) Env.Source->onDeviceChange = nullptr;
    // The controller, whose callbacks also capture this, is released before the timers.
    Controller.reset();
    WatchDogTimer.reset();
    ReConnectTimer.reset();
    CancelLimitTimer.reset();
    CountdownTimer.reset();
    StartProgramTimer.reset();
}

void TDrosvelMainForm::OnDeviceChange(const DeviceChangeMessage& Message) {
    // Drops messages once the controller is gone, for example after OnFormDestroy.
    if (Controller) Controller->OnDeviceChange(Message);
}

void TDrosvelMainForm::OnStartProgramTimer() {
    RunGuarded(kLabelOnStartProgramTimer, [&] {
        // The timer has done its one job. It is not freed here: this call runs inside its handler.
        struct Check {
            // Each entry pairs an image-reading member with its missing-image message and a
            // reference to the file-name field it reads.
            bool (TDrosvelMainForm::*check)();
            const char* message;
            const std::string& fileName;
        };
        const Check checks[] = {{&TDrosvelMainForm::CheckProgBinFile, Tr(texts::kMissingBaseBin), ProgBinFileName},
                                {&TDrosvelMainForm::CheckUBootBinFile, Tr(texts::kMissingUBootBin), UBootBinFileName},
                                {&TDrosvelMainForm::CheckBootBinFile, Tr(texts::kMissingBootBin), BootBinFileName}};
        for (const Check& c : checks) {
            // The first failing check, in the listed order, stops start-up: a message box is shown
            // and the window closes without ever being shown.
            if (!(this->*c.check)()) {
                std::error_code error;
                // A file that is there is not "not found": the reason goes with the message.
                const bool present = std::filesystem::exists(c.fileName, error);
                // A file that exists but yields no version gets the message and the version-marker
                // reason joined by a carriage return; a missing file gets the message alone.
                ShowMessageBox(present ? std::string(c.message) + "\r" + Tr(texts::kNoVersionMarkerReason) : c.message,
                               kMessageBoxIconError);
                CloseWindow();
                return;
            }
        }
        // Images that are not what their release's manifest says are never offered.
        Bundle = firmware::CheckFirmwareBundle(ImagesDir, Env.Trust);
        if (!Bundle.ok()) {
            ShowMessageBox(Formatted(Tr(texts::kBundleRefusedFormat), Bundle.problem), kMessageBoxIconError);
            CloseWindow();
            return;
        }
        // Images without a manifest are sent as they are; the caption says that nothing vouches for them.
        if (Bundle.state == firmware::BundleState::Unverified) {
            Caption += Tr(texts::kUnverifiedImagesCaption);
            View.SetCaption(Caption);
        }
        WindowShown = true;
        View.ShowWindow();
        // A button found before the window shows keeps what is said of it (versions being read, a
        // refused switch to its boot loader, no answer): the request to connect it only when none
        // is found yet.
        if (InfoText.empty()) InfoText = Tr(texts::kConnectRequest);
        CheckVersions();
    });
}

// Clears the version text first, so a missing or unreadable file leaves it empty. The result is
// true only when a version was read, and usable is set last, so a body cut short inside RunGuarded
// returns false.
bool TDrosvelMainForm::CheckImageFile(const std::string& fileName, std::string& versionText, const char* label) {
    bool usable = false;
    RunGuarded(label, [&] {
        versionText.clear();
        std::error_code error;
        // The error_code form of exists does not throw; an error checking the path counts as
        // absent.
        if (std::filesystem::exists(fileName, error)) versionText = GetSoftFileVersion(fileName);
        usable = !versionText.empty();
    });
    return usable;
}

bool TDrosvelMainForm::CheckProgBinFile() {
    return CheckImageFile(ProgBinFileName, NewSoftVersionText, kLabelCheckProgBinFile);
}

bool TDrosvelMainForm::CheckUBootBinFile() {
    return CheckImageFile(UBootBinFileName, UBootVersionText, kLabelCheckUBootBinFile);
}

bool TDrosvelMainForm::CheckBootBinFile() {
    return CheckImageFile(BootBinFileName, BootBinVersionText, kLabelCheckBootBinFile);
}

void TDrosvelMainForm::ShowMessageBox(const std::string& Text, int Flags) {
    View.ShowMessageBox(Text, Tr(texts::kMessageBoxCaption), Flags);
}

void TDrosvelMainForm::CloseWindow() {
    WindowClosed = true;
    View.CloseWindow();
}

void TDrosvelMainForm::SetImage(TDrosvelIcon index) { ImageIndex = index; }

void TDrosvelMainForm::SetProgressVisible(bool visible) {
    ProgressBarVisible = visible;
    // Each progress setter pushes all three values to the view, so the view always gets
    // visibility, position and maximum together.
    View.SetProgress(ProgressBarVisible, ProgressBarPosition, ProgressBarMaximum);
}

void TDrosvelMainForm::SetProgressPosition(std::int64_t position) {
    // Clamped into 0..maximum: with a maximum of 100, a position of 130 shows as 100 and -5 as 0.
    ProgressBarPosition = std::clamp<std::int64_t>(position, 0, ProgressBarMaximum);
    View.SetProgress(ProgressBarVisible, ProgressBarPosition, ProgressBarMaximum);
}

void TDrosvelMainForm::SetProgressMaximum(std::int64_t maximum) {
    // A negative maximum becomes 0, and the position is cut down to fit: position 80 under a new
    // maximum of 50 becomes 50.
    ProgressBarMaximum = std::max<std::int64_t>(maximum, 0);
    ProgressBarPosition = std::min(ProgressBarPosition, ProgressBarMaximum);
    View.SetProgress(ProgressBarVisible, ProgressBarPosition, ProgressBarMaximum);
}

const char* TDrosvelMainForm::Tr(const char* textId) {
    // Asks the view once per text id and answers later calls from the cache; the pointer returned
    // points into the cached string.
    auto [at, added] = TranslatedTexts.try_emplace(textId);
    if (added) at->second = View.Translate(textId);
    return at->second.c_str();
}

}  // namespace ostrel
