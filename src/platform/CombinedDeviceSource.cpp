/*
 * Merges several device sources into one. Each added source's change messages are forwarded to
 * this object's current onDeviceChange, and enumerate concatenates the lists of every source that
 * could give one.
 */
#include "platform/CombinedDeviceSource.h"

namespace ostrel {

CombinedDeviceSource::CombinedDeviceSource(std::vector<std::unique_ptr<DeviceSource>> sources) {
    for (auto& source : sources) add(std::move(source));
}

void CombinedDeviceSource::add(std::unique_ptr<DeviceSource> source) {
    if (!source) return;
    // The handler is read when each message arrives, not when the source is added, so a handler
    // assigned after add still receives messages. The copy is taken before the call.
    source->onDeviceChange = [this](const DeviceChangeMessage& message) {
        if (auto handler = onDeviceChange) handler(message);
    };
    sources_.push_back(std::move(source));
}

std::optional<std::vector<PresentDevice>> CombinedDeviceSource::enumerate(const std::string& instancePath) {
    std::optional<std::vector<PresentDevice>> all;
    for (auto& source : sources_) {
        auto devices = source->enumerate(instancePath);
        // A failed source is skipped. For example, if one source gives nullopt and another gives
        // an empty list, the result is an empty list rather than nullopt.
        if (!devices) continue;
        if (!all) all.emplace();
        all->insert(all->end(), devices->begin(), devices->end());
    }
    return all;
}

}  // namespace ostrel
