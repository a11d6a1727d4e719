/*
 * Plays an in-process simulated button from fuzzer input. A PC-side port is opened on the rig and
 * the opening line is sent, if there is one. After that each input byte picks one action: write a
 * length-prefixed chunk, take a short or long time step, or pull or replug the cable. Pending
 * events run after every action, and one last long step lets outstanding time-outs fire.
 */
#include "SimulatedButtonDriver.h"

#include <cstdlib>
#include <memory>

#include "simulator/testing/InProcessButton.h"

namespace ostrel::fuzz {

namespace {
// Time steps the input can choose: a line's turnaround, and past the receiver's and the
// restart's time-outs.
constexpr Millis kShortStepMs = 20;
constexpr Millis kLongStepMs = 15000;
}  // namespace

void DriveSimulatedButton(FuzzInput& in, sim::SimOptions options, const std::string& opening) {
    sim::InProcessButton rig(std::move(options));
    std::unique_ptr<SerialPort> port;
    // Builds a new port from the rig's factory and opens it on the rig's port name. Whatever the
    // button sends is dropped, because only its behaviour under the input is being exercised.
    auto reopen = [&] {
        port = rig.portFactory()();
        port->onData = [](std::string_view) {};
        port->open(rig.portName());
    };
    reopen();
    if (!opening.empty()) {
        port->write(opening);
        rig.loop().advance(kShortStepMs);
    }
    while (!in.empty()) {
        const std::uint8_t op = in.byte();
        // Three of the six choices write a chunk. Choice 3 steps kShortStepMs times op >> 3, from
        // 0 to 31 steps, so from 0 to 620 ms; a step of 0 only runs what is already due.
        switch (op % 6) {
        case 0:
        case 1:
        case 2: port->write(in.chunk()); break;
        case 3: rig.loop().advance(kShortStepMs * (op >> 3)); break;
        case 4: rig.loop().advance(kLongStepMs); break;
        case 5:
            if (rig.button().plugged()) {
                rig.unplug();
            } else {
                rig.plug();
                // The cable is plugged back in first, then the port is opened again on the rig.
                reopen();
            }
            break;
        }
        rig.loop().runPending();
    }
    // A final step past the long time-outs, so timers still armed when the input ends run once
    // before the rig is destroyed.
    rig.loop().advance(kLongStepMs);
}

}  // namespace ostrel::fuzz
