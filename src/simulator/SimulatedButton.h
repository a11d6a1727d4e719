#pragma once
// The simulated button on the device side of a serial line: its main program, its boot loader and
// the boot-loader updater image, the 39 settings, XMODEM-1K image reception, restarts, and the
// faults of SimOptions. It knows nothing of pseudo-terminals or registries: leaving and rejoining
// the bus is reported through onUnplug/onPlug, and whoever owns the line acts on it.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/SerialPort.h"
#include "simulator/ButtonSettings.h"
#include "simulator/CommandLineReader.h"
#include "simulator/FirmwareImage.h"
#include "simulator/LinePacer.h"
#include "simulator/SimOptions.h"
#include "simulator/XmodemReceiver.h"

namespace ostrel::sim {

enum class RunningImage { MainProgram, BootLoader, Updater };
enum class ImageSlot { Program, Boot };

struct ReceivedImage {
    ImageSlot slot;
    std::string bytes;      // as stored, padding cut; empty for a failed transfer
    bool accepted = false;  // complete and carrying a version
};

class SimulatedButton {
public:
    SimulatedButton(EventLoop& loop, SerialPort& port, SimOptions options = {});
    ~SimulatedButton();
    SimulatedButton(const SimulatedButton&) = delete;
    SimulatedButton& operator=(const SimulatedButton&) = delete;

    // The bus. unplug() and plug() are the cable; restarts with leaveBusOnRestart and the
    // unplug-after fault use them too. The owner closes or reopens the line in the callbacks.
    // A pull loses what is still on the line either way, never what the button had taken: a
    // restart it accepted and the check of an image it received go on.
    std::function<void()> onUnplug;
    std::function<void()> onPlug;
    void unplug();
    void plug();
    bool plugged() const { return plugged_; }

    // Raised after "save" with the stored settings (the program writes its state file).
    std::function<void(const TDeviceSettings&)> onSave;

    // Raised for every transfer that ended, accepted or not (the program can keep the images).
    std::function<void(const ReceivedImage&)> onImageReceived;

    // Inspection for tests.
    RunningImage running() const { return running_; }
    bool restarting() const { return restarting_; }
    bool transferActive() const { return receiver_.active(); }
    ButtonSettings& settings() { return settings_; }
    const ButtonSettings& settings() const { return settings_; }
    const std::string& hardwareVersion() const { return options_.hardwareVersion; }
    const std::string& programVersion() const { return mainProgram_.version; }  // of the main program last started
    const std::string& bootVersion() const { return bootLoader_.version; }
    const FirmwareImage& programSlot() const { return programSlot_; }
    // The newest images written and lines received, oldest first: at least the last kImagesKept
    // and kLinesKept of them, never more than twice that.
    const std::vector<ReceivedImage>& imagesReceived() const { return imagesReceived_; }
    const std::vector<std::string>& linesReceived() const { return linesReceived_; }
    const SimOptions& options() const { return options_; }

private:
    void onBytes(std::string_view bytes);
    void onLine(const std::string& line);
    void process(const std::string& line);
    void answerMainProgram(const std::string& line);
    void answerBootLoader(const std::string& line);
    void answerUpdater(const std::string& line);
    bool answerCommonLoaderQuery(const std::string& line);
    void answer(const std::string& line, const std::string& text);
    void startReceive(const std::string& line, ImageSlot slot);
    void transferFinished(const XmodemReceiver::Result& result);
    void checkImage(const XmodemReceiver::Result& result);
    void restartInto(RunningImage target);
    void finishRestart(RunningImage target);
    void afterAnswered(const std::string& line);
    void writeToLine(std::string_view bytes);
    void rememberLine(std::string line);
    void chatter();

    EventLoop& loop_;
    SerialPort& port_;
    SimOptions options_;
    ButtonSettings settings_;
    FirmwareImage programSlot_;   // what "run" starts
    FirmwareImage mainProgram_;   // the main program last started (its version is VERSW=)
    FirmwareImage bootLoader_;
    RunningImage running_ = RunningImage::MainProgram;
    LinePacer pacer_;
    CommandLineReader reader_;
    XmodemReceiver receiver_;
    ImageSlot receivingInto_ = ImageSlot::Program;
    std::string receivingCommand_;

    bool plugged_ = true;
    bool restarting_ = false;
    bool leftBusForRestart_ = false;
    bool uloaderAccepted_ = false;
    bool newProgramStored_ = false;  // a program image was accepted since the main program last started  // the updater takes wr_boot only after uloader
    std::vector<std::string> heldLines_;  // lines that came during a restart
    std::set<std::string> unplugFired_;
    std::map<std::string, int> answersTo_;  // answers given to each command line, for "CMD#N"
    unsigned noiseCounter_ = 0;
    unsigned chatterCounter_ = 0;
    std::vector<std::string> linesReceived_;
    std::vector<ReceivedImage> imagesReceived_;
    OneShot restartTimer_;
    OneShot checkTimer_;  // the verdict on a received image
    Timer chatterTimer_;  // --chatter
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ostrel::sim
