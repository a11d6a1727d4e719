// The simulated button fed anything a PC could send: command lines of any shape, write requests
// followed by XMODEM blocks good and bad, in any pieces, with time passing (restarts, image
// checks, the receiver's time-outs) and the cable pulled.
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "SimulatedButtonDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ostrel::fuzz::FuzzInput in(data, size);
    ostrel::sim::SimOptions options;
    options.startInBootLoader = in.byte() & 1;
    ostrel::fuzz::DriveSimulatedButton(in, std::move(options), "");
    return 0;
}
