#pragma once
// A controller wired to the in-process simulated button on virtual time, as a program wires it:
// the device source's messages go to OnDeviceChange, the events are counted.

#include <memory>

#include "controller/AlarmButtonController.h"
#include "controller/ControllerRig.h"
#include "simulator/testing/InProcessButton.h"

namespace ostrel::testing {

struct ProtocolEvents {
    int status = 0;
    int finishes = 0;
    int errors = 0;
    int retries = 0;  // status reports of a block sent again
    std::int32_t lastFinishCode = -1;
};

class SimulatedButtonRig {
public:
    explicit SimulatedButtonRig(sim::SimOptions options = {}) : sim(std::move(options)) {
        controller = std::make_unique<TAlarmButtonController>(sim.loop(), sim.portFactory(), sim.deviceSource(),
                                                              kIdentityText, kInstancePath);
        sim.deviceSource().onDeviceChange = [this](const DeviceChangeMessage& m) {
            if (controller) controller->OnDeviceChange(m);
        };
        controller->OnDeviceStateChange = [this] { ++events.stateChanges; };
        controller->OnPortStringPacket = [this] { ++events.packets; };
        controller->OnPortPacketTimeout = [this] { ++events.timeouts; };
        controller->OnProtocolStatus = [this](std::uint16_t) {
            ++protocol.status;
            const auto status = controller->Protocol->ProtocolStatus();
            if (status == Xmodem1kSender::psBlockCheckError || status == Xmodem1kSender::psTimeout) ++protocol.retries;
        };
        controller->OnProtocolFinish = [this](std::int32_t code) {
            ++protocol.finishes;
            protocol.lastFinishCode = code;
        };
        controller->OnProtocolError = [this](std::int32_t) { ++protocol.errors; };
    }
    ~SimulatedButtonRig() {
        sim.deviceSource().onDeviceChange = nullptr;
        controller.reset();
    }

    TAlarmButtonController& c() { return *controller; }
    ManualEventLoop& loop() { return sim.loop(); }
    // Runs virtual time until pred holds, at most limitMs.
    bool runUntil(const std::function<bool()>& pred, Millis limitMs) { return loop().advanceUntil(pred, limitMs); }
    // Activates in mode and waits for the probe to end.
    bool Activate(TControllerMode mode, Millis limitMs = 10000) {
        c().SetControllerMode(mode);
        c().SetActive(true);
        return runUntil([this] { return c().IsDeviceReady(); }, limitMs);
    }

    sim::InProcessButton sim;
    std::unique_ptr<TAlarmButtonController> controller;
    EventCounts events;
    ProtocolEvents protocol;
};

}  // namespace ostrel::testing
