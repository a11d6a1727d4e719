/*
 * Plays the button on a serial port. Incoming bytes are timed by the pacer and go to the XMODEM
 * receiver while a transfer is active, otherwise to the line reader, whose lines are answered
 * after the pacer's input delay by the image now running. A restart waits for its answer to leave,
 * then for restartMs, holding lines that arrive meanwhile and replaying them afterwards. Received
 * images are checked a moment after the transfer and stored in the program or boot slot; alive_
 * lets deferred callbacks see that the button is gone.
 */
#include "simulator/SimulatedButton.h"

#include <array>

namespace ostrel::sim {

namespace {

const std::string kOk = "OK";
const std::string kError = "ERROR";
const std::string kBootLoaderAnswer = "BOOTLOADER";
const std::string kLineEnd = "\r\n";

// Lines that match no answer the programs wait for (no upper-case words, no "=").
constexpr std::array<const char*, 4> kNoiseLines = {"+creg: 0,1", "~~ line noise ~~", "ring", "at+csq"};
constexpr std::array<const char*, 4> kDebugLines = {"DEBUG :: gsm level 17", "DEBUG :: battery 87%",
                                                    "DEBUG :: modem ready", "DEBUG :: key scan idle"};

// Cuts a history back to its newest `kept` entries once it holds twice as many.
template <typename T>
void KeepNewest(std::vector<T>& history, std::size_t kept) {
    // Example: with kept 8, the 16th entry cuts the history back to the newest 8.
    if (history.size() >= 2 * kept) history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(kept));
}

}  // namespace

SimulatedButton::SimulatedButton(EventLoop& loop, SerialPort& port, SimOptions options)
    : loop_(loop),
      port_(port),
      options_(std::move(options)),
      programSlot_(FirmwareImage::preinstalled(options_.programVersion)),
      mainProgram_(programSlot_),
      bootLoader_(FirmwareImage::preinstalled(options_.bootVersion)),
      running_(options_.startInBootLoader ? RunningImage::BootLoader : RunningImage::MainProgram),
      pacer_(loop, options_.baud, [this](std::string_view bytes) { writeToLine(bytes); }),
      receiver_(loop, pacer_,
                XmodemFaults{options_.corruptRate, options_.corruptSeed, options_.dropAck, options_.noC}),
      restartTimer_(loop),
      checkTimer_(loop),
      chatterTimer_(loop, options_.chatterMs) {
    reader_.onLine = [this](const std::string& line) { onLine(line); };
    // The too-long line is answered ERROR with an empty command, so nothing is echoed and no
    // unplug count moves.
    reader_.onTooLong = [this] {
        rememberLine("<too long>");
        pacer_.afterInput([this, alive = alive_] {
            if (*alive && !restarting_) answer("", kError);
        });
    };
    receiver_.onFinished = [this](const XmodemReceiver::Result& result) { transferFinished(result); };
    // Bytes the receiver hands back when a transfer is abandoned are read as command text.
    receiver_.onAbandoned = [this](std::string_view rest) { reader_.feed(rest); };
    port_.onData = [this](std::string_view bytes) { onBytes(bytes); };
    if (options_.chatterMs > 0) {
        chatterTimer_.OnTimer = [this] { chatter(); };
        chatterTimer_.start();
    }
}

SimulatedButton::~SimulatedButton() {
    *alive_ = false;
    port_.onData = nullptr;
}

void SimulatedButton::writeToLine(std::string_view bytes) {
    if (plugged_) port_.write(bytes);
}

void SimulatedButton::onBytes(std::string_view bytes) {
    if (!plugged_) return;
    // Counted before dispatch, so XMODEM bytes occupy the line too.
    pacer_.received(bytes.size());
    // Bytes are fed one at a time because an unpaced wr_prog starts the receiver inside
    // reader_.feed, and the bytes after it in the same chunk then belong to the transfer.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (receiver_.active()) {
            receiver_.feed(bytes.substr(i));
            return;
        }
        // A sender that missed our last ACK repeats its EOT after the transfer has ended.
        if (bytes[i] == kEot && !reader_.midLine()) {
            // The ACK waits for the EOT to have arrived, like any answer.
            pacer_.afterInput([this] { pacer_.send(std::string(1, kAck)); });
            continue;
        }
        reader_.feed(bytes.substr(i, 1));
    }
}

void SimulatedButton::rememberLine(std::string line) {
    linesReceived_.push_back(std::move(line));
    KeepNewest(linesReceived_, kLinesKept);
}

void SimulatedButton::chatter() {
    // A button that is restarting, off the bus or receiving an image says nothing.
    if (!plugged_ || restarting_ || receiver_.active()) return;
    // The four debug lines repeat in turn, counted apart from the answers' noise.
    pacer_.send(kLineEnd + kDebugLines[chatterCounter_++ % kDebugLines.size()] + kLineEnd);
}

void SimulatedButton::onLine(const std::string& line) {
    rememberLine(line);
    // Answer no earlier than the line would have arrived at the line rate.
    pacer_.afterInput([this, line] { process(line); });
}

void SimulatedButton::process(const std::string& line) {
    if (!plugged_) return;
    if (restarting_) {
        // Held lines are processed in order once the restart finishes.
        heldLines_.push_back(line);
        return;
    }
    // Silent is checked first, so a command listed in both sets is never answered.
    if (matchesCommand(options_.silent, line)) return;
    if (matchesCommand(options_.refuse, line)) {
        answer(line, kError);
        return;
    }
    switch (running_) {
        case RunningImage::MainProgram: answerMainProgram(line); break;
        case RunningImage::BootLoader: answerBootLoader(line); break;
        case RunningImage::Updater: answerUpdater(line); break;
    }
}

void SimulatedButton::answerMainProgram(const std::string& line) {
    // Only the loaders answer loader with OK, which tells a program which image runs.
    if (line == "loader") return answer(line, kError);
    if (line == "verhw?") return answer(line, "VERHW=" + options_.hardwareVersion);
    if (line == "versw?") return answer(line, "VERSW=" + mainProgram_.version);
    if (line == "model?") return answer(line, "MODEL=" + options_.model);
    if (line == "save") {
        settings_.save();
        if (onSave) onSave(settings_.stored());
        return answer(line, kOk);
    }
    if (line == "boot") {
        answer(line, kBootLoaderAnswer);
        // The answer is queued before the restart, which waits for it to leave.
        return restartInto(RunningImage::BootLoader);
    }
    // Any '=' makes an assignment, split at the first one: APNN1=a=b gives the value a=b.
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) {
        const bool accepted = settings_.assign(std::string_view(line).substr(0, equals),
                                               std::string_view(line).substr(equals + 1));
        return answer(line, accepted ? kOk : kError);
    }
    // line is never empty here, because the reader drops empty lines.
    if (line.back() == '?') {
        const auto value = settings_.query(std::string_view(line).substr(0, line.size() - 1));
        return answer(line, value ? *value : kError);
    }
    answer(line, kError);
}

bool SimulatedButton::answerCommonLoaderQuery(const std::string& line) {
    if (line == "loader") {
        answer(line, kOk);
        return true;
    }
    if (line == "verhw?") {
        answer(line, "VERHW=" + options_.hardwareVersion);
        return true;
    }
    if (line == "versw?") {
        answer(line, "VERSW=" + bootLoader_.version);
        return true;
    }
    return false;
}

void SimulatedButton::answerBootLoader(const std::string& line) {
    if (answerCommonLoaderQuery(line)) return;
    if (line == "boot") return answer(line, kBootLoaderAnswer);
    if (line == "run") {
        answer(line, kOk);
        // An updater stored by wr_prog runs as the updater instead of the main program.
        return restartInto(programSlot_.isUpdater ? RunningImage::Updater : RunningImage::MainProgram);
    }
    if (line == "wr_prog") return startReceive(line, ImageSlot::Program);
    answer(line, kError);
}

void SimulatedButton::answerUpdater(const std::string& line) {
    if (answerCommonLoaderQuery(line)) return;
    if (line == "uloader") {
        uloaderAccepted_ = true;
        return answer(line, kOk);
    }
    if (line == "wr_boot" && uloaderAccepted_) return startReceive(line, ImageSlot::Boot);
    if (line == "boot") {
        answer(line, kBootLoaderAnswer);
        return restartInto(RunningImage::BootLoader);
    }
    answer(line, kError);
}

void SimulatedButton::answer(const std::string& line, const std::string& text) {
    std::string out;
    if (options_.echo && !line.empty()) out += line + kLineEnd;
    if (options_.garbage) out += kLineEnd + kNoiseLines[noiseCounter_ % kNoiseLines.size()] + kLineEnd;
    if (options_.debugLines) out += kLineEnd + kDebugLines[noiseCounter_ % kDebugLines.size()] + kLineEnd;
    // One counter serves both garbage and debug lines, so both pick the same index for each
    // answer.
    ++noiseCounter_;
    // Example, with no faults: OK goes out as CR LF OK CR LF.
    out += kLineEnd + text + kLineEnd;
    pacer_.send(out);
    afterAnswered(line);
}

void SimulatedButton::afterAnswered(const std::string& line) {
    if (line.empty() || options_.unplugAfter.empty()) return;
    const int answered = ++answersTo_[line];
    for (const std::string& entry : options_.unplugAfter) {
        if (unplugFired_.count(entry) != 0) continue;
        // "CMD#N": after the N-th answer to CMD; "CMD": after the first.
        const std::size_t hash = entry.rfind('#');
        // A '#' with nothing after it is not a count: save# is matched as a plain entry.
        const bool counted = hash != std::string::npos && hash + 1 < entry.size();
        if (counted) {
            if (entry.compare(0, hash, line) != 0 || hash != line.size()) continue;
            // Example: versw?#2 fires on the second answer to versw?; the count is compared as
            // text, so versw?#02 never fires.
            if (std::to_string(answered) != entry.substr(hash + 1)) continue;
        } else if (!matchesCommand({entry}, line)) {
            continue;
        }
        // Each entry fires once, and only the first entry that matches acts for this answer.
        unplugFired_.insert(entry);
        // Unplugging waits until the answer has left the line.
        pacer_.afterOutput([this, alive = alive_] {
            if (*alive) unplug();
        });
        return;
    }
}

void SimulatedButton::startReceive(const std::string& line, ImageSlot slot) {
    // The echo goes out now because the verdict comes only after the transfer.
    if (options_.echo) pacer_.send(line + kLineEnd);
    receivingInto_ = slot;
    receivingCommand_ = line;
    receiver_.start();
}

void SimulatedButton::transferFinished(const XmodemReceiver::Result& result) {
    // The result is copied into the timer callback, which delays the verdict by kImageCheckMs.
    checkTimer_.start(kImageCheckMs, [this, result] { checkImage(result); });
}

// An image that arrived whole is checked and kept even when the cable is pulled meanwhile; only
// the verdict needs the bus.
void SimulatedButton::checkImage(const XmodemReceiver::Result& result) {
    // An incomplete transfer is checked as empty bytes, so its record keeps no data and it is
    // refused.
    FirmwareImage image = FirmwareImage::fromBytes(result.complete ? result.data : std::string());
    const bool accepted = result.complete && !image.version.empty();
    imagesReceived_.push_back({receivingInto_, image.bytes, accepted});
    if (onImageReceived) onImageReceived(imagesReceived_.back());
    // Trimmed only after onImageReceived, so the record it got was still the newest.
    KeepNewest(imagesReceived_, kImagesKept);
    if (accepted) {
        if (receivingInto_ == ImageSlot::Program) {
            // A stored updater is not a new main program, so it never triggers the settings reset.
            newProgramStored_ = !image.isUpdater;
            programSlot_ = std::move(image);
        } else {
            bootLoader_ = std::move(image);
        }
    }
    if (plugged_) answer(receivingCommand_, accepted ? kOk : kError);
}

void SimulatedButton::restartInto(RunningImage target) {
    restarting_ = true;
    receiver_.stop();
    // The answer that caused the restart leaves first (or is lost to a pull: the restart goes on
    // all the same); then the button is gone for restartMs. Leaving the bus for it, the button
    // comes back at its end even when the cable was pulled meanwhile.
    pacer_.afterOutput([this, target, alive = alive_] {
        if (!*alive) return;
        if (options_.leaveBusOnRestart) {
            unplug();
            leftBusForRestart_ = true;
        }
        restartTimer_.start(options_.restartMs, [this, target] { finishRestart(target); });
    });
}

void SimulatedButton::finishRestart(RunningImage target) {
    running_ = target;
    // A restart into a loader leaves mainProgram_ as it was; only the main program takes up the
    // stored slot.
    if (target == RunningImage::MainProgram) mainProgram_ = programSlot_;
    settings_.revert();
    // The factory reset applies only when a new program was stored and this restart runs it;
    // onSave then passes on the defaults.
    if (target == RunningImage::MainProgram && newProgramStored_ && options_.resetSettingsOnUpdate) {
        settings_.load(defaultSettings());
        if (onSave) onSave(settings_.stored());  // the state file forgets the old settings too
    }
    if (target == RunningImage::MainProgram) newProgramStored_ = false;
    uloaderAccepted_ = false;
    restarting_ = false;
    if (leftBusForRestart_) {
        leftBusForRestart_ = false;
        plug();
    }
    // The held lines are swapped out first because processing one can restart the button again and
    // hold new ones.
    std::vector<std::string> held;
    held.swap(heldLines_);
    for (const std::string& line : held) {
        if (restarting_ || receiver_.active()) {
            heldLines_.push_back(line);  // an earlier held line restarted the button again
            continue;
        }
        process(line);
    }
}

void SimulatedButton::unplug() {
    if (!plugged_) return;
    // Cleared first: discard runs the waiting afterOutput calls, and one of them may call unplug
    // again or restart the button.
    plugged_ = false;
    receiver_.stop();
    pacer_.discard();
    reader_.clear();
    heldLines_.clear();
    if (onUnplug) onUnplug();
}

void SimulatedButton::plug() {
    if (plugged_) return;
    plugged_ = true;
    // Plugging back restores no state; the button goes on as it was.
    if (onPlug) onPlug();
}

}  // namespace ostrel::sim
