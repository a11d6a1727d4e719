// Our XMODEM-1K sender fed arbitrary receiver bytes (ACK, NAK, CAN, 'C', line text, noise) in any
// pieces, with time passing past its answer time-outs. It must end every transfer exactly once,
// never report more bytes than the file holds, and hand back only bytes it was given, in order.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "FuzzScratchFile.h"
#include "platform/Xmodem1kSender.h"
#include "platform/testing/ManualEventLoop.h"
#include "platform/testing/MemorySerialLink.h"

using namespace ostrel;

namespace {
constexpr Millis kShortStepMs = 50;
// Past the sender's answer time-out.
constexpr Millis kLongStepMs = Xmodem1kSender::kBlockAckTimeoutMs + 1;

bool isSubsequence(const std::string& part, const std::string& whole) {
    std::size_t at = 0;
    for (char c : whole)
        if (at < part.size() && part[at] == c) ++at;
    return at == part.size();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::FuzzScratchFile file(".bin");
    fuzz::FuzzInput in(data, size);
    // One to three blocks, the last one short or full.
    const std::size_t low = in.byte();
    const std::size_t fileBytes = 1 + (low | in.byte() << 8) % (3 * Xmodem1kSender::kBlockSize);

    ManualEventLoop loop;
    MemorySerialLink link(loop, "/dev/ttyACM0");
    link.devicePort().onData = [](std::string_view) {};
    std::unique_ptr<SerialPort> pc = link.pcPortFactory()();
    if (!pc->open(link.portName())) std::abort();
    Xmodem1kSender sender(loop);
    sender.setPort(pc.get());
    sender.setFileMask(file.write(std::string(fileBytes, 'p')));
    int finishes = 0;
    std::int32_t finishCode = Xmodem1kSender::ecNone;
    sender.OnProtocolFinish = [&](std::int32_t code) {
        ++finishes;
        finishCode = code;
    };
    sender.OnProtocolStatus = [&](std::uint16_t) {
        if (sender.BytesTransferred() > sender.FileSize()) std::abort();
    };
    sender.StartTransmit();

    std::string given, returned;
    while (!in.empty()) {
        const std::uint8_t op = in.byte();
        switch (op % 4) {
        case 0:
        case 1: {
            const std::string bytes = in.chunk();
            if (sender.inProgress()) {
                given += bytes;
                returned += sender.feed(bytes);
            }
            break;
        }
        case 2: loop.advance(kShortStepMs * (op >> 2)); break;
        case 3:
            if (op & 4) sender.cancel();
            loop.advance(kLongStepMs);
            break;
        }
    }
    // Every transfer ends: at the latest after all tries of a block have timed out.
    loop.advance(kLongStepMs * (Xmodem1kSender::kMaxTriesPerBlock + 2));
    if (sender.inProgress() || finishes != 1) std::abort();
    // A finished transfer hands back the button's line: the text kept while EOT awaited its lost
    // answer, then what followed the last answer, so the bytes come in order from what was given.
    // Any other end hands back only what followed it.
    if (!isSubsequence(returned, given)) std::abort();
    const bool endsGiven = returned.size() <= given.size() &&
                           given.compare(given.size() - returned.size(), returned.size(), returned) == 0;
    if (finishCode != Xmodem1kSender::ecNone && !endsGiven) std::abort();
    return 0;
}
