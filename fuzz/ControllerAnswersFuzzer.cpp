// The controller on virtual time with a button that answers anything: after the probe the input
// starts the controller's operations (queries, the settings chains, the boot-loader commands, a
// firmware transfer) and plays the button's side, raw bytes in any pieces, with time passing
// and the cable pulled. The controller must neither crash nor leave the loop spinning, and the
// settings record it fills must stay well formed.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "FuzzScratchFile.h"
#include "common/CommonUtils.h"
#include "controller/AlarmButtonController.h"
#include "platform/DeviceRegistry.h"
#include "platform/testing/ManualEventLoop.h"
#include "platform/testing/MemorySerialLink.h"
#include "platform/testing/ScriptedDeviceSource.h"

using namespace ostrel;

namespace {

constexpr const char* kPort = "/dev/ttyACM0";
constexpr const char* kIdentityText = "Ostrel";  // what the button's interface name carries
// Time steps the input can choose: a line's turnaround, and past every answer time-out.
constexpr Millis kShortStepMs = 20;
constexpr Millis kLongStepMs = 40000;
// Posted calls that keep posting more would never let the loop stand still; far more than any
// real exchange needs.
constexpr int kMaxSettleRounds = 10000;

void Settle(ManualEventLoop& loop) {
    for (int round = 0; round < kMaxSettleRounds; ++round) {
        const Millis before = loop.now();
        loop.runPending();
        if (loop.now() == before) return;
    }
    std::abort();  // the controller keeps the loop busy without end
}

void StartOperation(TAlarmButtonController& c, std::uint8_t which) {
    switch (which % 14) {
    case 0: c.GetDeviceHardVersion(); break;
    case 1: c.GetDeviceSoftVersion(); break;
    case 2: c.GetDeviceBootVersion(); break;
    case 3: c.GetDeviceModel(); break;
    case 4: c.SaveDeviceParams(); break;
    case 5: c.StartLoadParams(); break;
    case 6: c.StartSaveParams(); break;
    case 7: c.SendRun(); break;
    case 8: c.SendRunB(); break;
    case 9: c.SendULoader(); break;
    case 10: c.SetBootLoaderMode(); break;
    case 11: c.StartLoadProgBin(); break;
    case 12: c.StartSaveProgBootBin(); break;
    case 13: c.SetControllerMode(static_cast<TControllerMode>(which / 14 % 3)); break;
    }
}

// Whatever the button answered, the record stays well formed: every text field keeps its closing
// NUL, and the bytes that belong to no setting are never written.
void CheckRecord(const TDeviceSettings& settings) {
    for (const TParamRow& row : ParamTable)
        if (row.Kind == pkString && settings.bytes[row.Offset + row.Size - 1] != 0) std::abort();
    for (std::size_t i = 0; i < kUnnamedGapSize; ++i)
        if (settings.bytes[kUnnamedGapOffset + i] != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::FuzzScratchFile image(".bin");
    static const std::string imagePath = image.write(std::string(1500, 'x') + "VERSW=2.1.6.0");
    ErrorLogFileName = "/dev/null";
    fuzz::FuzzInput in(data, size);

    ManualEventLoop loop;
    MemorySerialLink link(loop, kPort);
    ScriptedDeviceSource source;
    source.setDevices({ScriptedDeviceSource::deviceOn(kPort)});
    auto controller = std::make_unique<TAlarmButtonController>(loop, link.pcPortFactory(), source, kIdentityText,
                                                               kOstrelInstancePath);
    source.onDeviceChange = [&](const DeviceChangeMessage& m) { controller->OnDeviceChange(m); };
    controller->SetProtocolFileMask(imagePath);
    controller->SetControllerMode(static_cast<TControllerMode>(in.byte() % 3));
    link.setChunkSize(in.byte() % 8);
    controller->SetActive(true);
    Settle(loop);

    while (!in.empty()) {
        const std::uint8_t op = in.byte();
        switch (op % 8) {
        case 0:
        case 1:
        case 2: link.devicePort().write(in.chunk()); break;
        case 3: StartOperation(*controller, op >> 3); break;
        case 4: loop.advance(kShortStepMs * (op >> 3)); break;
        case 5: loop.advance(kLongStepMs); break;
        case 6:
            if (link.plugged()) {
                link.unplug();
                source.remove(kPort);
            } else {
                link.plug();
                source.add(ScriptedDeviceSource::deviceOn(kPort));
            }
            break;
        case 7: controller->SetActive(op & 8); break;
        }
        Settle(loop);
        CheckRecord(*controller->DeviceSettings);
    }
    source.onDeviceChange = nullptr;
    controller.reset();
    Settle(loop);
    return 0;
}
