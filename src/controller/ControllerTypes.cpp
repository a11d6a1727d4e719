/*
 * Turns command codes and device-state sets into readable names for logs and messages; command
 * names come from a switch, and state sets from a fixed table of flags checked in order.
 */
#include "controller/ControllerTypes.h"

#include <array>
#include <utility>

namespace ostrel {

std::string DeviceCommandName(TDeviceCommand command) {
    switch (command) {
        case dcNone: return "dcNone";
        case dcHardVersion: return "dcHardVersion";
        case dcBootVersion: return "dcBootVersion";
        case dcSoftVersion: return "dcSoftVersion";
        case dcMODEL: return "dcMODEL";
        case dcConnect: return "dcConnect";
        case dcULoader: return "dcULoader";
        case dcXmodem: return "dcXmodem";
        case dcWriteProg: return "dcWriteProg";
        case dcWriteBoot: return "dcWriteBoot";
        case dcSave: return "dcSave";
        case dcBootLoader: return "dcBootLoader";
        case dcRun: return "dcRun";
        case dcRunB: return "dcRunB";
        case dcLoadParameters: return "dcLoadParameters";
        case dcSaveParameters: return "dcSaveParameters";
    }
    // A value with no case of its own, such as the unused ordinal 7, falls through to "dc7".
    return "dc" + std::to_string(static_cast<int>(command));
}

std::string DeviceStateText(TDeviceState state) {
    static constexpr std::array<std::pair<TDeviceStateFlag, const char*>, 7> kNames{{
        {dsNoDevice, "dsNoDevice"},
        {dsNotFound, "dsNotFound"},
        {dsFound, "dsFound"},
        {dsConnected, "dsConnected"},
        {dsBootLoader, "dsBootLoader"},
        {dsProgram, "dsProgram"},
        {dsUpdater, "dsUpdater"},
    }};
    std::string text = "{";
    // Names appear in the table's order, not the order the flags were added, so {dsFound,
    // dsConnected} always reads that way.
    for (const auto& [flag, name] : kNames) {
        if (!state.has(flag)) continue;
        // The text holds only "{" until the first name is added, so the separator goes before
        // every name but the first; an empty set yields "{}".
        if (text.size() > 1) text += ", ";
        text += name;
    }
    return text + "}";
}

}  // namespace ostrel
