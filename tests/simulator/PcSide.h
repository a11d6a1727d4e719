#pragma once
// The PC's end of an in-process simulated button for the simulator's own tests: send a line or raw
// bytes, let virtual time run, look at what came back. Also builds XMODEM-1K blocks by hand, so
// tests can send exactly the damaged or repeated blocks they mean.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Crc16.h"
#include "simulator/XmodemReceiver.h"
#include "simulator/testing/InProcessButton.h"

namespace ostrel::sim::testing {

// Time enough for an unpaced answer to arrive (the link delivers through posted calls).
inline constexpr Millis kSettleMs = 5;

class PcSide {
public:
    explicit PcSide(SimOptions options = {}) : rig(std::move(options)) { reopen(); }

    void reopen() {
        port = rig.portFactory()();
        port->onData = [this](std::string_view bytes) { received.append(bytes); };
        port->onLost = [this] { ++lostCount; };
        ASSERT_TRUE(port->open(rig.portName())) << port->errorString();
    }
    // Sends raw bytes and returns what came back within ms.
    std::string exchange(const std::string& bytes, Millis ms = kSettleMs) {
        received.clear();
        port->write(bytes);
        rig.loop().advance(ms);
        return received;
    }
    std::string ask(const std::string& line, Millis ms = kSettleMs) { return exchange(line + "\r\n", ms); }

    InProcessButton rig;
    std::unique_ptr<SerialPort> port;
    std::string received;
    int lostCount = 0;
};

inline std::string answerLine(const std::string& text) { return "\r\n" + text + "\r\n"; }

// One XMODEM block: SOH for 128 data bytes, STX for 1024; the payload is padded with 0x1A.
inline std::string xmodemBlock(std::uint8_t number, std::string payload, std::size_t size = 1024) {
    payload.resize(size, kPad);
    const std::uint16_t crc = crc16Xmodem(payload);
    std::string block;
    block += size == 1024 ? kStx : kSoh;
    block += static_cast<char>(number);
    block += static_cast<char>(0xFF - number);
    block += payload;
    block += static_cast<char>(crc >> 8);
    block += static_cast<char>(crc & 0xFF);
    return block;
}

// Sends a whole image block by block (each block answered before the next), then EOT. Returns
// the button's final line bytes (after the EOT's ACK).
inline std::string sendImage(PcSide& pc, const std::string& image, std::size_t blockSize = 1024) {
    std::uint8_t number = 1;
    for (std::size_t at = 0; at < image.size(); at += blockSize, ++number) {
        const std::string reply = pc.exchange(xmodemBlock(number, image.substr(at, blockSize), blockSize));
        EXPECT_EQ(reply, std::string(1, kAck)) << "block " << int(number);
    }
    std::string reply = pc.exchange(std::string(1, kEot), kImageCheckMs + kSettleMs);
    EXPECT_FALSE(reply.empty());
    if (!reply.empty() && reply.front() == kAck) reply.erase(0, 1);
    return reply;
}

// An image the button accepts: some payload and its version marker.
inline std::string imageWithVersion(const std::string& version, std::size_t size = 3000, const std::string& extra = "") {
    std::string image = "HEADER" + extra + "VERSW=" + version + std::string(1, '\0');
    for (std::size_t i = image.size(); i < size; ++i) image += static_cast<char>((i * 7 + 3) & 0xFF);
    if (image.back() == kPad) image.back() = 0;
    return image;
}

}  // namespace ostrel::sim::testing
