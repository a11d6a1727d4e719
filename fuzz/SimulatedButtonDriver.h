#pragma once
// Plays the PC's side against an in-process simulated button from a fuzzer's input: raw bytes in
// length-prefixed pieces, time steps and the cable.
#include <string>

#include "FuzzInput.h"
#include "simulator/SimOptions.h"

namespace ostrel::fuzz {

// Sends opening first (a command line that puts the button in the state to fuzz), then follows
// the input to its end.
void DriveSimulatedButton(FuzzInput& in, sim::SimOptions options, const std::string& opening);

}  // namespace ostrel::fuzz
