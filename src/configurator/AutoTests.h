#pragma once
// The auto-test frame: the part of the Common page that edits how often the button tests its main
// and reserve channel by itself. The periods are seconds, 0 meaning that channel's auto-test is
// off. This base holds the two on/off boxes; each work profile has a frame of its own that adds
// the period edits in its units and converts them to and from seconds. The frames hold the
// controls' states; a view shows them and hands the user's input back.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "configurator/ControlStates.h"
#include "settings/AutoTestPeriods.h"
#include "settings/WorkProfiles.h"

namespace ostrel {

class TAutoTestsFrame {
public:
    explicit TAutoTestsFrame(TWorkProfile profile) : Profile(profile) {}
    virtual ~TAutoTestsFrame() = default;
    TAutoTestsFrame(const TAutoTestsFrame&) = delete;
    TAutoTestsFrame& operator=(const TAutoTestsFrame&) = delete;

    // The work profile whose frame this is.
    const TWorkProfile Profile;
    TCheckBoxState MainAutoTestCB;
    TCheckBoxState ReserveAutoTestCB;

    // A period edit as a view lays it out: its name, its label's name and caption (marked for
    // translation in Context), and its state.
    struct TPeriodEdit {
        const char* Name;
        const char* LabelName;
        const char* Caption;
        const char* Context;
        TSpinEditState* Edit;
    };
    // The frame's period edits, left to right.
    virtual std::vector<TPeriodEdit> PeriodEdits() { return {}; }
    // The named period edit, or nullptr.
    TSpinEditState* FindPeriodEdit(std::string_view name);

    // Follows the reserve channel: the box is disabled while there is none. Its checked state is
    // kept, so a period set before is still reported.
    virtual void SetReserveAutoTestEnabled(bool Enabled);
    virtual std::uint32_t GetMainAutoTestTime() { return 0; }
    virtual std::uint32_t GetReserveAutoTestTime() { return 0; }
    virtual void SetMainAutoTestTime(std::uint32_t) {}
    virtual void SetReserveAutoTestTime(std::uint32_t) {}

    // A box changed by the user or by code: its change handler runs at once, before the caller
    // goes on; setting a box to the state it has runs nothing.
    void SetMainAutoTestChecked(bool checked);
    void SetReserveAutoTestChecked(bool checked);
    // The validation handler of the named period edit: the user commits the display text (already
    // brought into the edit's range), which the handler may replace; error false accepts it.
    void ValidatePeriodEdit(std::string_view name, std::string& displayValue, bool& error);
    // The user commits typed text into the named edit as the edit itself does it: the range
    // correction, the validation handler, then the value when accepted.
    void CommitPeriodEdit(std::string_view name, std::string_view typed);

    // Commits what the user is still typing into the frame's edits (a view sets it); the get
    // operations run it before they read the edits.
    std::function<void()> CommitPendingEdits;

protected:
    // The base rule: the reserve auto-test exists only together with the main one.
    virtual void OnMainAutoTestCBPropertiesChange();
    // The base frame has no rule of its own for the reserve box.
    virtual void OnReserveAutoTestCBPropertiesChange() {}
    // The validation handler bound to the edit.
    virtual void OnPeriodEditValidate(TSpinEditState& edit, std::string& displayValue, bool& error);
    void CommitPending();
};

// A new frame for the work profile.
std::unique_ptr<TAutoTestsFrame> MakeAutoTestFrame(TWorkProfile profile);

// A spin edit of a frame, at the value it starts from.
TSpinEditState PeriodEditState(const TPeriodEditLimits& limits);

}  // namespace ostrel
