/*
 * Receives one XMODEM-1K transfer at a time. It runs through the phases Idle, WaitingFirst and
 * Receiving. feed may corrupt the bytes as the faults ask. Before the first block it gathers
 * printable bytes that could be a command line; otherwise it hands each byte to takeByte, which
 * assembles blocks for blockComplete to check and append. Every ACK, NAK or CAN goes through
 * LinePacer::afterInput, and onFinished runs in that same deferred step. Four timers drive the 'C'
 * repeats, the limit on waiting for the first block, NAKs after silence and NAKs after a purge.
 * start must come first: in Idle, feed takes nothing.
 */
#include "simulator/XmodemReceiver.h"

#include "platform/Crc16.h"
#include "simulator/SimTiming.h"

namespace ostrel::sim {

namespace {
constexpr std::size_t kHeaderBytes = 3;  // start byte, block number, its complement
constexpr std::size_t kCrcBytes = 2;
constexpr std::size_t kShortBlock = 128;
constexpr std::size_t kLongBlock = 1024;
}  // namespace

// The generator is seeded from corruptSeed, so the same seed and input corrupt the same bytes on
// every run.
XmodemReceiver::XmodemReceiver(EventLoop& loop, LinePacer& line, XmodemFaults faults)
    : loop_(loop), line_(line), faults_(faults), random_(faults.corruptSeed) {}

XmodemReceiver::~XmodemReceiver() { cancelTimers(); }

// Every id is zeroed, running or not, so a non-zero id always means a live timer.
void XmodemReceiver::cancelTimers() {
    for (EventLoop::TimerId* id : {&cTimer_, &cLimitTimer_, &silenceTimer_, &purgeTimer_}) {
        if (*id != 0) loop_.cancelTimer(*id);
        *id = 0;
    }
}

// Resets all per-transfer state so one receiver serves many transfers. The limit timer ends the
// wait for a first block with a failure and sends no CAN.
void XmodemReceiver::start() {
    cancelTimers();
    phase_ = Phase::WaitingFirst;
    block_.clear();
    blockSize_ = 0;
    data_.clear();
    lastBlock_ = 0;
    naksInRow_ = 0;
    acksSent_ = 0;
    canSeen_ = false;
    purging_ = false;
    stray_.clear();
    cLimitTimer_ = loop_.startTimer(kCWaitLimitMs, [this] {
        cLimitTimer_ = 0;
        abort("no sender within the wait for the first block", false);
    });
    askForFirstBlock();
}

// Re-arms itself every kCRetryMs while waiting for the first block. With noC the timer still runs
// but sends nothing, so only the limit timer ends the wait.
void XmodemReceiver::askForFirstBlock() {
    cTimer_ = 0;
    if (phase_ != Phase::WaitingFirst) return;
    if (!faults_.noC) line_.send(std::string(1, kCrcRequest));
    cTimer_ = loop_.startTimer(kCRetryMs, [this] { askForFirstBlock(); });
}

void XmodemReceiver::stop() {
    cancelTimers();
    stray_.clear();
    phase_ = Phase::Idle;
}

void XmodemReceiver::feed(std::string_view bytes) {
    // Any delivery while receiving, even a partial block, restarts the silence timer.
    if (phase_ == Phase::Receiving && !bytes.empty()) armSilenceTimer();  // once per delivery, not per byte
    for (std::size_t i = 0; i < bytes.size() && phase_ != Phase::Idle; ++i) {
        char byte = bytes[i];
        // Flips one bit, chosen from 0 to 7, of the byte as received.
        if (faults_.corruptRate > 0 && std::bernoulli_distribution(faults_.corruptRate)(random_))
            byte = static_cast<char>(byte ^ (1 << std::uniform_int_distribution<int>(0, 7)(random_)));
        if (phase_ == Phase::WaitingFirst && block_.empty() && !purging_) {
            // Printable bytes ending in a line end are a command, not a damaged block: the PC has
            // given up waiting and speaks commands again.
            const bool printable = byte >= 0x20 && byte <= 0x7E;
            const bool lineEnd = byte == '\r' || byte == '\n';
            // Line ends with nothing gathered are skipped, as is the CR LF left over from the
            // command that started the transfer.
            if (stray_.empty() && lineEnd) continue;  // the rest of the write request's CR LF
            // The gathered text plus everything from this line end on goes back as a command: with
            // "help" gathered and "\r\n" delivered, onAbandoned gets "help\r\n".
            if (!stray_.empty() && lineEnd) {
                std::string line = std::move(stray_);
                stop();
                line.append(bytes.substr(i));
                if (onAbandoned) onAbandoned(line);
                return;
            }
            // Printable bytes are buffered up to kMaxLineBytes. Past that, or on a non-printable
            // byte after text, the text is dropped and a purge starts.
            if (printable && stray_.size() < kMaxLineBytes) {
                stray_.push_back(byte);
                continue;
            }
            if (!stray_.empty()) {
                stray_.clear();
                startPurge();
                continue;
            }
        }
        takeByte(byte);
    }
}

void XmodemReceiver::takeByte(char byte) {
    // During a purge every byte restarts the quiet timer, so the NAK waits until the sender stops.
    if (purging_) {
        startPurge();  // every byte keeps the line busy; NAK only after silence
        return;
    }
    if (block_.empty()) {
        // Two CANs in a row at a block boundary end the transfer without sending CAN back; any
        // other byte clears canSeen_.
        if (byte == kCan) {
            if (canSeen_) abort("cancelled by the sender", false);
            canSeen_ = true;
            return;
        }
        canSeen_ = false;
        // EOT at a block boundary ends the transfer with the data taken so far, even before any
        // block.
        if (byte == kEot) {
            acknowledge(true);
            return;
        }
        if (byte != kSoh && byte != kStx) {
            startPurge();
            return;
        }
        // The first SOH or STX stops the 'C' repeats and the wait limit and starts the silence
        // timer.
        if (phase_ == Phase::WaitingFirst) {
            phase_ = Phase::Receiving;
            if (cTimer_ != 0) loop_.cancelTimer(cTimer_);
            if (cLimitTimer_ != 0) loop_.cancelTimer(cLimitTimer_);
            cTimer_ = cLimitTimer_ = 0;
            armSilenceTimer();
        }
        // STX gives 3 + 1024 + 2 = 1029 bytes, SOH gives 3 + 128 + 2 = 133.
        blockSize_ = kHeaderBytes + (byte == kStx ? kLongBlock : kShortBlock) + kCrcBytes;
    }
    block_.push_back(byte);
    if (block_.size() == blockSize_) blockComplete();
}

void XmodemReceiver::blockComplete() {
    const std::string block = std::move(block_);
    block_.clear();
    const auto number = static_cast<std::uint8_t>(block[1]);
    const auto complement = static_cast<std::uint8_t>(block[2]);
    const std::string_view payload(block.data() + kHeaderBytes, blockSize_ - kHeaderBytes - kCrcBytes);
    const auto crcHigh = static_cast<std::uint8_t>(block[blockSize_ - 2]);
    const auto crcLow = static_cast<std::uint8_t>(block[blockSize_ - 1]);
    // The number and its complement must XOR to 0xFF (1 and 0xFE). The CRC arrives high byte
    // first.
    const bool intact = static_cast<std::uint8_t>(number ^ complement) == 0xFF &&
                        crc16Xmodem(payload) == static_cast<std::uint16_t>((crcHigh << 8) | crcLow);
    if (!intact) {
        negativeAcknowledge();
        return;
    }
    // A repeat of the last block taken is acknowledged again but not appended.
    if (!data_.empty() && number == lastBlock_) {
        acknowledge(false);  // our ACK was lost: the sender repeats the block
        return;
    }
    // The expected number wraps in eight bits: after block 255 comes block 0.
    if (number != static_cast<std::uint8_t>(lastBlock_ + 1)) {
        negativeAcknowledge();
        return;
    }
    data_.append(payload);
    lastBlock_ = number;
    acknowledge(false);
}

// Any ACK resets the NAK run. dropAck counts every ACK of the transfer, including the one for EOT.
// A dropped ACK is only left unsent; the receiver moves on as if it had gone.
void XmodemReceiver::acknowledge(bool andFinish) {
    naksInRow_ = 0;
    ++acksSent_;
    const bool dropped = faults_.dropAck > 0 && acksSent_ == faults_.dropAck;
    if (!andFinish) {
        if (!dropped) line_.afterInput([this] { line_.send(std::string(1, kAck)); });
        return;
    }
    Result result;
    result.complete = true;
    // All trailing 0x1A bytes go, whether they are padding or data.
    result.data = std::move(data_);
    while (!result.data.empty() && result.data.back() == kPad) result.data.pop_back();
    // Stops at once, so bytes arriving before the deferred step are ignored. The result moves into
    // the callback because data_ has already been emptied.
    stop();
    line_.afterInput([this, dropped, result = std::move(result)] {
        if (!dropped) line_.send(std::string(1, kAck));
        if (onFinished) onFinished(result);
    });
}

void XmodemReceiver::negativeAcknowledge() {
    // With kMaxNaksInRow NAKs in a row, the transfer ends and CAN CAN is sent instead of another
    // NAK.
    if (++naksInRow_ >= kMaxNaksInRow) {
        abort("too many errors in a row", true);
        return;
    }
    line_.afterInput([this] { line_.send(std::string(1, kNak)); });
}

// Goes Idle at once. The CAN pair and onFinished wait until the input has been answered.
void XmodemReceiver::abort(const std::string& why, bool sendCancel) {
    stop();
    Result result;
    result.failure = why;
    line_.afterInput([this, sendCancel, result = std::move(result)] {
        if (sendCancel) line_.send(std::string(2, kCan));
        if (onFinished) onFinished(result);
    });
}

// After kBlockTimeoutMs without a delivery, the partial block is dropped and NAKed. The timer
// re-arms while receiving, so a silent sender runs up NAKs until the abort.
void XmodemReceiver::armSilenceTimer() {
    if (silenceTimer_ != 0) loop_.cancelTimer(silenceTimer_);
    silenceTimer_ = loop_.startTimer(kBlockTimeoutMs, [this] {
        silenceTimer_ = 0;
        block_.clear();
        negativeAcknowledge();
        if (phase_ == Phase::Receiving) armSilenceTimer();
    });
}

// Drops any partial block and restarts the quiet period. Only when it expires is one NAK sent and
// bytes are taken again.
void XmodemReceiver::startPurge() {
    purging_ = true;
    block_.clear();
    if (purgeTimer_ != 0) loop_.cancelTimer(purgeTimer_);
    purgeTimer_ = loop_.startTimer(kPurgeQuietMs, [this] {
        purgeTimer_ = 0;
        purging_ = false;
        negativeAcknowledge();
    });
}

}  // namespace ostrel::sim
