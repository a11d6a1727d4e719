// The simulated button's XMODEM-1K receiver: the boot loader has been asked to take an image
// ("wr_prog" or "wr_boot") and the input is what the sender puts on the line next.
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "SimulatedButtonDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ostrel::fuzz::FuzzInput in(data, size);
    ostrel::sim::SimOptions options;
    options.startInBootLoader = true;
    // The updater image takes wr_boot only after uloader; the boot loader takes wr_prog.
    ostrel::fuzz::DriveSimulatedButton(in, std::move(options), in.byte() & 1 ? "wr_boot\r\n" : "wr_prog\r\n");
    return 0;
}
