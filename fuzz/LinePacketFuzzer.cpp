// The answer-line framer fed arbitrary bytes in arbitrary pieces, with time passing between them
// and a handler that sometimes disarms it. Every packet it hands over must end with its end
// string and stay within the framer's length limit.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "platform/LinePacket.h"
#include "platform/testing/ManualEventLoop.h"

using namespace ostrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    ManualEventLoop loop;
    LinePacket framer(loop);
    const std::uint8_t setup = in.byte();
    const char* ends[] = {"\r", "CCC", "", "\r\n"};
    const std::string end = ends[setup & 3];
    framer.setEndString(end);
    framer.setAutoEnable(setup & 4);
    framer.setTimeOut(setup >> 3);
    bool disarmNext = false;
    framer.OnStringPacket = [&](const std::string& packet) {
        if (end.empty() || packet.size() < end.size() || packet.compare(packet.size() - end.size(), end.size(), end) != 0 ||
            packet.size() > LinePacket::kMaxPacketBytes + end.size())
            std::abort();
        if (disarmNext) framer.setEnabled(false);
    };
    framer.OnTimeout = [&] { framer.setEnabled(true); };
    framer.setEnabled(true);
    while (!in.empty()) {
        const std::uint8_t op = in.byte();
        switch (op & 3) {
        case 0:
        case 1: framer.feed(in.chunk()); break;
        case 2: loop.advance((op >> 2) * 100); break;
        case 3:
            disarmNext = op & 4;
            framer.setEnabled(op & 8);
            framer.setAutoEnable(op & 16);
            break;
        }
    }
    return 0;
}
