#pragma once
// The button's 39 settings: the stored record and the pending one that "NAME=value" changes.
// Accepted values are answered at once but survive a restart only after save.

#include <optional>
#include <string>
#include <string_view>

#include "controller/ParameterTable.h"

namespace ostrel::sim {

class ButtonSettings {
public:
    ButtonSettings();  // both records hold the defaults

    // The answer to "NAME?": "NAME=<value>", or nullopt for a name outside the table.
    std::optional<std::string> query(std::string_view name) const;
    // "NAME=value": true when the name is known and the value fits its field (text: at most
    // Size-1 bytes and no NUL; numbers: one or more decimal digits whose value fits the width).
    bool assign(std::string_view name, std::string_view value);
    // The pending values become the stored ones.
    void save() { stored_ = pending_; }
    // A restart forgets what was not saved.
    void revert() { pending_ = stored_; }

    const TDeviceSettings& stored() const { return stored_; }
    const TDeviceSettings& pending() const { return pending_; }
    // Replaces both records (a state file loaded at start).
    void load(const TDeviceSettings& record) { stored_ = pending_ = record; }

    // The value of one row as the button writes it on the wire.
    static std::string valueText(const TDeviceSettings& record, const TParamRow& row);

private:
    TDeviceSettings stored_;
    TDeviceSettings pending_;
};

// Plausible factory values for every row.
TDeviceSettings defaultSettings();

}  // namespace ostrel::sim
