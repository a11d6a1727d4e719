#include "platform/Xmodem1kSender.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/Crc16.h"

namespace ostrel {

namespace {

constexpr char kStx = 0x02;
constexpr char kEot = 0x04;
constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
constexpr char kCan = 0x18;
constexpr char kCrcRequest = 'C';
constexpr std::string_view kCancelSequence = "\x18\x18";
constexpr std::size_t kFrameHeaderSize = 3;  // STX, block number, its complement
constexpr std::size_t kFrameSize = kFrameHeaderSize + Xmodem1kSender::kBlockSize + 2;  // and CRC-16

struct FileRead {
    std::string bytes;
    std::int32_t error = Xmodem1kSender::ecNone;
};

// Reads the whole image first, so that nothing is sent from a file that turns out unreadable,
// empty or absurdly large (a device node or a wrong path).
FileRead readImage(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) return {{}, Xmodem1kSender::ecFileNotFound};
    const auto size = fs::file_size(path, ec);
    if (ec) return {{}, Xmodem1kSender::ecFileNotFound};
    if (size > static_cast<std::uintmax_t>(Xmodem1kSender::kMaxFileBytes))
        return {{}, Xmodem1kSender::ecFileTooLarge};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {{}, Xmodem1kSender::ecFileNotFound};
    FileRead result;
    result.bytes.resize(static_cast<std::size_t>(size));
    in.read(result.bytes.data(), static_cast<std::streamsize>(size));
    // The file may have shrunk between the size query and the read: keep what was read.
    result.bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return {{}, Xmodem1kSender::ecFileNotFound};
    if (result.bytes.empty()) result.error = Xmodem1kSender::ecFileEmpty;
    return result;
}

}  // namespace

Xmodem1kSender::Xmodem1kSender(EventLoop& loop)
    : loop_(loop), answerTimer_(loop), alive_(std::make_shared<bool>(true)) {}

Xmodem1kSender::~Xmodem1kSender() { *alive_ = false; }

void Xmodem1kSender::setPort(SerialPort* port) {
    if (port == port_) return;
    port_ = port;
    if (inProgress()) {
        answerTimer_.cancel();
        state_ = State::Idle;
        failLater(ecPortNotOpen, psPortError);
    }
}

bool Xmodem1kSender::portUsable() const { return port_ != nullptr && port_->isOpen(); }

void Xmodem1kSender::StartTransmit() {
    if (inProgress()) return;
    file_.clear();
    frameIndex_ = kNoFrame;
    nextFrameIndex_ = kNoFrame;
    blockIndex_ = 0;
    triesOfCurrent_ = 0;
    firstBlockTimedOut_ = false;
    lastByteWasCan_ = false;
    lineAfterEot_.clear();
    bytesTransferred_ = 0;
    status_ = psIdle;

    if (!portUsable()) {
        failLater(ecPortNotOpen, psPortError);
        return;
    }
    FileRead image = readImage(fileMask_);
    if (image.error != ecNone) {
        failLater(image.error, psFileError);
        return;
    }
    file_ = std::move(image.bytes);
    state_ = State::AwaitBlockAck;
    sendCurrentBlock();
}

void Xmodem1kSender::buildFrame(std::size_t index, std::string& frame) const {
    const std::size_t offset = index * kBlockSize;
    const std::size_t length = std::min(kBlockSize, file_.size() - offset);
    // Block numbers start at 1 and wrap modulo 256 (255 is followed by 0).
    const auto number = static_cast<unsigned char>((index + 1) & 0xFF);
    frame.resize(kFrameSize);
    char* out = frame.data();
    out[0] = kStx;
    out[1] = static_cast<char>(number);
    out[2] = static_cast<char>(0xFF - number);
    std::copy_n(file_.data() + offset, length, out + kFrameHeaderSize);
    std::fill_n(out + kFrameHeaderSize + length, kBlockSize - length, kPadByte);
    const std::uint16_t crc = crc16Xmodem(std::string_view(out + kFrameHeaderSize, kBlockSize));
    out[kFrameHeaderSize + kBlockSize] = static_cast<char>(crc >> 8);
    out[kFrameHeaderSize + kBlockSize + 1] = static_cast<char>(crc & 0xFF);
}

void Xmodem1kSender::sendCurrentBlock() {
    // The frame was built while the receiver checked the previous block, unless this is the first
    // block or a resend after a time-out.
    if (nextFrameIndex_ == blockIndex_) {
        std::swap(frame_, nextFrame_);
        nextFrameIndex_ = kNoFrame;
    } else if (frameIndex_ != blockIndex_) {
        buildFrame(blockIndex_, frame_);
    }
    frameIndex_ = blockIndex_;

    ++triesOfCurrent_;
    blockSentAt_ = loop_.now();
    port_->write(frame_);
    armAnswerTimer();

    // Two buffers for the whole transfer: the next block is ready by the time this one is
    // acknowledged, so the acknowledgement is answered with a single write.
    const std::size_t next = blockIndex_ + 1;
    if (next * kBlockSize < file_.size() && nextFrameIndex_ != next) {
        buildFrame(next, nextFrame_);
        nextFrameIndex_ = next;
    }
}

void Xmodem1kSender::sendEot() {
    ++triesOfCurrent_;
    port_->write(std::string_view(&kEot, 1));
    armAnswerTimer();
}

// Every block moves the deadline, but the timer itself is only started when none runs: it fires at
// the old deadline and starts again for the rest. Restarting a timer per block costs the event
// loop more than the block's own work.
void Xmodem1kSender::armAnswerTimer() {
    const Millis delay = state_ == State::AwaitEotAck ? kEotAckTimeoutMs : kBlockAckTimeoutMs;
    answerDeadline_ = loop_.now() + delay;
    if (!answerTimer_.pending()) answerTimer_.start(delay, [this] { onAnswerTimer(); });
}

void Xmodem1kSender::onAnswerTimer() {
    if (!inProgress()) return;
    const Millis left = answerDeadline_ - loop_.now();
    if (left > 0) answerTimer_.start(left, [this] { onAnswerTimer(); });
    else onAnswerTimeout();
}

void Xmodem1kSender::onAnswerTimeout() {
    if (!inProgress()) return;
    if (state_ == State::AwaitBlockAck && blockIndex_ == 0) firstBlockTimedOut_ = true;
    retry(psTimeout);
}

// Sends the current block (or EOT) again, or gives up after kMaxTriesPerBlock sends.
void Xmodem1kSender::retry(std::uint16_t status) {
    if (!portUsable()) {
        finish(ecPortNotOpen, psPortError);
        return;
    }
    if (triesOfCurrent_ >= kMaxTriesPerBlock) {
        // Tell the receiver to stop waiting, so the button answers its line at once.
        port_->write(kCancelSequence);
        finish(ecTooManyErrors, psTooManyErrors);
        return;
    }
    if (!reportStatus(status, kStatusOptionNone)) return;
    if (!inProgress()) return;  // a handler cancelled the transfer
    if (state_ == State::AwaitEotAck) sendEot();
    else sendCurrentBlock();
}

void Xmodem1kSender::onAck() {
    if (state_ == State::AwaitEotAck) {
        finish(ecNone, psOk);
        return;
    }
    ++blockIndex_;
    triesOfCurrent_ = 0;
    bytesTransferred_ = std::min<std::int64_t>(static_cast<std::int64_t>(blockIndex_ * kBlockSize), FileSize());
    const bool lastBlock = bytesTransferred_ >= FileSize();
    // Reported before the next block leaves: an owner that cancels here sends CAN CAN while the
    // receiver waits for a block header, where every receiver takes it (after a block, lrzsz's rx
    // purges its input and misses it).
    if (!reportStatus(psOk, kStatusOptionNone)) return;
    if (!inProgress()) return;
    if (!portUsable()) {
        finish(ecPortNotOpen, psPortError);
        return;
    }
    if (lastBlock) {
        state_ = State::AwaitEotAck;
        sendEot();
    } else {
        sendCurrentBlock();
    }
}

std::string Xmodem1kSender::feed(std::string_view bytes) {
    std::size_t at = 0;
    const auto alive = alive_;
    const bool wasRunning = inProgress();
    while (at < bytes.size() && inProgress()) {
        const char byte = bytes[at++];
        const bool wasCan = lastByteWasCan_;
        lastByteWasCan_ = byte == kCan;
        if (state_ == State::AwaitEotAck && byte != kAck && byte != kNak && byte != kCan) {
            // Text while EOT waits for its answer: the receiver has finished and its ACK was lost,
            // so this is the start of the button's line on the transfer. It is kept for the caller;
            // the ACK to the repeated EOT ends the transfer.
            lineAfterEot_.push_back(byte);
            continue;
        }
        switch (byte) {
        case kAck:
            onAck();
            break;
        case kNak:
            retry(psBlockCheckError);
            break;
        case kCan:
            if (wasCan) finish(ecCancelledByReceiver, psCancelRequested);
            break;
        case kCrcRequest:
            // The receiver repeats "C" until it sees the first block, so a "C" that crossed our
            // first block on the line means nothing; resending on it would make the receiver
            // acknowledge the block twice and the second ACK would skip block 2. Only after the
            // first block went unanswered, and long enough after its last send, does a "C" say
            // the receiver is still waiting for it.
            if (state_ == State::AwaitBlockAck && blockIndex_ == 0 && firstBlockTimedOut_ &&
                loop_.now() - blockSentAt_ >= kHandshakeRepeatGuardMs)
                retry(psTimeout);
            break;
        default:
            break;  // line noise or the button's chatter between blocks
        }
        if (!*alive) return {};
    }
    std::string rest(bytes.substr(at));
    if (wasRunning && !inProgress() && !lineAfterEot_.empty()) {
        rest.insert(0, lineAfterEot_);
        lineAfterEot_.clear();
    }
    return rest;
}

void Xmodem1kSender::cancel() {
    if (!inProgress()) return;
    if (portUsable()) port_->write(kCancelSequence);
    finish(ecCancelled, psAbort);
}

bool Xmodem1kSender::reportStatus(std::uint16_t status, std::uint16_t options) {
    status_ = status;
    if (!OnProtocolStatus) return true;
    const auto alive = alive_;
    OnProtocolStatus(options);
    return *alive;
}

bool Xmodem1kSender::finish(std::int32_t errorCode, std::uint16_t status) {
    answerTimer_.cancel();
    state_ = State::Idle;
    lastByteWasCan_ = false;
    // Text kept while EOT awaited its answer is the button's line only when the transfer did end:
    // a receiver that cancels instead has said nothing that belongs to the caller.
    if (errorCode != ecNone) lineAfterEot_.clear();
    if (!reportStatus(status, kStatusOptionFinal)) return false;
    const auto alive = alive_;
    if (errorCode != ecNone && OnProtocolError) {
        OnProtocolError(errorCode);
        if (!*alive) return false;
    }
    if (OnProtocolFinish) OnProtocolFinish(errorCode);
    return *alive;
}

// For failures found while the caller is still inside StartTransmit or setPort: the events come
// from the loop, so the caller's own handler has returned before they arrive.
void Xmodem1kSender::failLater(std::int32_t errorCode, std::uint16_t status) {
    status_ = status;
    loop_.post([this, alive = alive_, errorCode, status] {
        if (!*alive || inProgress()) return;  // gone, or a new transfer has started meanwhile
        finish(errorCode, status);
    });
}

}  // namespace ostrel
