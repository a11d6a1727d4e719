#pragma once
// The file-transfer protocol: sends one file to the button's boot loader with XMODEM-1K (CRC-16).
//
// The controller owns the sender and the port. It starts the transfer once the receiver's "C" has
// arrived, and while inProgress() it hands every received byte to feed(); whatever feed() returns
// (the bytes after the transfer's last answer, i.e. the start of the button's final line) goes on
// to the answer-line framer.
//
// Events: OnProtocolStatus after every acknowledged block (status psOk, BytesTransferred() grown)
// and on every retry or end (other statuses); at the end OnProtocolError(code) when the transfer
// failed, then always OnProtocolFinish(code) with ecNone on success. Failures found by
// StartTransmit itself (no file, empty file, no port) are raised from the event loop right after
// the call, never from inside it; by then inProgress() is already false.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/EventLoop.h"
#include "platform/SerialPort.h"

namespace ostrel {

class Xmodem1kSender {
public:
    // Protocol status, as ProtocolStatus() reads it.
    static constexpr std::uint16_t psOk = 4700;               // a block (or the end) was acknowledged
    static constexpr std::uint16_t psBlockCheckError = 4701;  // the receiver answered NAK: block sent again
    static constexpr std::uint16_t psTimeout = 4702;          // no answer in time: block sent again
    static constexpr std::uint16_t psCancelRequested = 4703;  // the receiver cancelled (CAN CAN)
    static constexpr std::uint16_t psAbort = 4704;            // cancelled on our side (cancel())
    static constexpr std::uint16_t psTooManyErrors = 4705;    // a block failed on every try
    static constexpr std::uint16_t psFileError = 4706;        // the file is missing, unreadable, empty or too large
    static constexpr std::uint16_t psPortError = 4707;        // no port, or it closed during the transfer
    static constexpr std::uint16_t psIdle = 0;                // nothing sent yet

    // Error codes of OnProtocolError / OnProtocolFinish.
    static constexpr std::int32_t ecNone = 0;
    static constexpr std::int32_t ecCancelledByReceiver = 1;
    static constexpr std::int32_t ecCancelled = 2;
    static constexpr std::int32_t ecTooManyErrors = 3;
    static constexpr std::int32_t ecFileNotFound = 4;  // missing or unreadable
    static constexpr std::int32_t ecFileEmpty = 5;
    static constexpr std::int32_t ecFileTooLarge = 6;
    static constexpr std::int32_t ecPortNotOpen = 7;

    // Options of OnProtocolStatus: set on the last report of a transfer.
    static constexpr std::uint16_t kStatusOptionNone = 0;
    static constexpr std::uint16_t kStatusOptionFinal = 1;

    // Timing and limits of the transfer.
    // Receivers answer NAK after about 10 s of silence. Waiting longer than that plus a block's time
    // on the line (1029 bytes take about 1.1 s at 9600 baud) lets their NAK, not our own time-out,
    // start the resend; when both fire together the two resends make the receiver answer twice,
    // and the sender falls one answer out of step.
    static constexpr Millis kBlockAckTimeoutMs = 15000;
    static constexpr Millis kEotAckTimeoutMs = 15000;
    // After the first block went unanswered, a "C" from the receiver means it is still waiting for
    // that block, unless the "C" left before the block could have arrived (1029 bytes at 9600 baud
    // take about 1.1 s): such "C"s are ignored for this long after each send of the first block.
    static constexpr Millis kHandshakeRepeatGuardMs = 2000;
    static constexpr int kMaxTriesPerBlock = 10;         // sends of one block (or of EOT) before giving up
    static constexpr std::size_t kBlockSize = 1024;
    static constexpr char kPadByte = 0x1A;
    // Larger than any image the button can hold; stops a wrong path (a device node, a huge file)
    // from being read into memory or sent for hours.
    static constexpr std::int64_t kMaxFileBytes = 16 * 1024 * 1024;

    explicit Xmodem1kSender(EventLoop& loop);
    ~Xmodem1kSender();
    Xmodem1kSender(const Xmodem1kSender&) = delete;
    Xmodem1kSender& operator=(const Xmodem1kSender&) = delete;

    // The port the controller owns. Replacing or clearing it during a transfer ends that transfer.
    void setPort(SerialPort* port);
    SerialPort* port() const { return port_; }

    // Path of the file the next transfer sends.
    void setFileMask(std::string path) { fileMask_ = std::move(path); }
    const std::string& FileMask() const { return fileMask_; }

    // Reads the file in FileMask and sends its first block at once (the receiver's "C" has already
    // come). A transfer in progress is not interrupted: the call is then ignored.
    void StartTransmit();
    bool inProgress() const { return state_ != State::Idle; }

    // Bytes received while the transfer runs. Returns the bytes that came after the transfer ended
    // (the button's final line), which the caller passes on to its framer; returns everything
    // unchanged when no transfer runs. Text that came while EOT awaited an answer whose ACK was
    // lost is part of that line: it is returned first once the repeated EOT is acknowledged, and
    // dropped when the transfer ends any other way (the receiver cancels, the tries run out).
    std::string feed(std::string_view bytes);

    // Sends CAN CAN and ends the transfer with ecCancelled. Nothing when no transfer runs.
    void cancel();

    // File bytes acknowledged by the receiver so far (never more than the file's size).
    std::int64_t BytesTransferred() const { return bytesTransferred_; }
    std::int64_t FileSize() const { return static_cast<std::int64_t>(file_.size()); }
    std::uint16_t ProtocolStatus() const { return status_; }

    std::function<void(std::uint16_t options)> OnProtocolStatus;
    std::function<void(std::int32_t errorCode)> OnProtocolFinish;
    std::function<void(std::int32_t errorCode)> OnProtocolError;

private:
    enum class State { Idle, AwaitBlockAck, AwaitEotAck };

    void buildFrame(std::size_t index, std::string& frame) const;
    void sendCurrentBlock();
    void sendEot();
    void armAnswerTimer();
    void onAnswerTimer();
    void onAnswerTimeout();
    void retry(std::uint16_t status);
    void onAck();
    // Ends the transfer; raises the events unless the sender died in a handler. Returns false then.
    bool finish(std::int32_t errorCode, std::uint16_t status);
    void failLater(std::int32_t errorCode, std::uint16_t status);
    bool reportStatus(std::uint16_t status, std::uint16_t options);
    bool portUsable() const;

    EventLoop& loop_;
    SerialPort* port_ = nullptr;
    std::string fileMask_;
    std::string file_;
    static constexpr std::size_t kNoFrame = static_cast<std::size_t>(-1);
    std::string frame_;      // the block on its way (frameIndex_), for a resend
    std::string nextFrame_;  // the block after it (nextFrameIndex_), built ahead
    std::size_t frameIndex_ = kNoFrame;
    std::size_t nextFrameIndex_ = kNoFrame;
    State state_ = State::Idle;
    std::size_t blockIndex_ = 0;   // 0-based index of the block awaiting its answer
    int triesOfCurrent_ = 0;       // sends of the current block or EOT so far
    bool firstBlockTimedOut_ = false;
    Millis blockSentAt_ = 0;
    bool lastByteWasCan_ = false;
    std::string lineAfterEot_;  // text that came while EOT awaited its answer (the ACK was lost)
    std::int64_t bytesTransferred_ = 0;
    std::uint16_t status_ = psIdle;
    OneShot answerTimer_;
    Millis answerDeadline_ = 0;
    std::shared_ptr<bool> alive_;
};

}  // namespace ostrel
