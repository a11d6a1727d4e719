// The read and write chains, "save" and the version and model queries against the in-process
// simulated button on virtual time: what goes on the wire, what lands in the settings record and
// in the button, which events the owner hears, and how refusals, time-outs and removals end up.

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controller/AlarmButtonController.h"
#include "controller/ControllerRig.h"
#include "controller/ControllerTimings.h"
#include "platform/testing/ScriptedDeviceSource.h"
#include "simulator/testing/InProcessButton.h"

namespace ostrel::testing {
namespace {

// Long enough for any exchange on the unpaced in-memory line, well short of every controller timer.
constexpr Millis kSettleMs = 1000;
// Advancing the virtual clock by this much lets the controller's answer timer for an outstanding
// line fall due.
const Millis kAnswerTimeOutMs = LinePacket::ticksToMillis(kAnswerTimeOutTicks);

// What the owner could read when it heard OnPortStringPacket.
struct PacketEvent {
    // A snapshot of the controller's fields taken inside OnPortStringPacket, because the next
    // exchange changes them.
    TDeviceCommand lastCommand;
    bool answerOk;
    bool paramsComplete;
    std::int32_t paramIndex;
    // The defaulted equality lets whole vectors of events be compared with EXPECT_EQ.
    bool operator==(const PacketEvent&) const = default;
};

// Prints an event such as "{<command name> refused #0}" or "{<command name> ok complete #38}", so
// a failing comparison shows which event differs.
std::ostream& operator<<(std::ostream& out, const PacketEvent& e) {
    return out << "{" << DeviceCommandName(e.lastCommand) << (e.answerOk ? " ok" : " refused")
               << (e.paramsComplete ? " complete" : "") << " #" << e.paramIndex << "}";
}

// A controller wired to one simulated button, as a program wires it, with its own settings record.
class SimButtonRig {
public:
    // Hooks device changes and events, hands the controller the rig's record, sets the mode and
    // activates before settling, so the probe has run by the time the constructor returns. The
    // tests change record afterwards and expect the controller to read from it and fill it. button
    // is declared before controller because the controller is built from its loop, port factory
    // and device source.
    explicit SimButtonRig(sim::SimOptions options = {}, TControllerMode mode = cmCommand)
        : button(std::move(options)),
          controller(button.loop(), button.portFactory(), button.deviceSource(), kIdentityText, kInstancePath) {
        button.deviceSource().onDeviceChange = [this](const DeviceChangeMessage& m) { controller.OnDeviceChange(m); };
        controller.OnPortStringPacket = [this] {
            // The controller's fields are read at the moment the event fires, so each entry shows
            // the state of that one exchange.
            packets.push_back({controller.LastCommand, controller.IsAnswerOk, controller.ParamsComplete,
                               controller.CurrentParamIndex});
        };
        controller.OnPortPacketTimeout = [this] { ++timeouts; };
        controller.SetDeviceSettings(record);
        controller.SetControllerMode(mode);
        controller.SetActive(true);
        settle();
    }
    ~SimButtonRig() { button.deviceSource().onDeviceChange = nullptr; }

    // Moves virtual time by kSettleMs. That delivers every exchange on the unpaced line but fires
    // no controller timer, so time-outs happen only when a test advances the clock itself.
    void settle() { button.loop().advance(kSettleMs); }
    sim::SimulatedButton& sim() { return button.button(); }
    // The lines the button received after the connection probe.
    std::vector<std::string> linesAfterProbe() {
        const auto& all = button.button().linesReceived();
        std::vector<std::string> lines;
        bool probed = false;
        for (const auto& line : all) {
            if (probed) lines.push_back(line);
            // probed is updated after the push, so the "loader" line itself is never returned.
            probed = probed || line == "loader";
        }
        return lines;
    }

    sim::InProcessButton button;
    TDeviceSettings record;
    TAlarmButtonController controller;
    std::vector<PacketEvent> packets;
    int timeouts = 0;
};

// Dereferences FindParam's result without a check, so the name must be one of the table's rows.
const TParamRow& Row(const char* name) { return *FindParam(name); }

std::vector<std::string> AllNames() {
    std::vector<std::string> names;
    // Names in table order, which is also the order the chains go through the rows.
    for (const TParamRow& row : ParamTable) names.emplace_back(row.Name);
    return names;
}

std::set<std::string> AllNamesSet() {
    const auto names = AllNames();
    return {names.begin(), names.end()};
}

// A record where every row holds a value unlike the button's defaults and fills its field: texts
// of Size-1 characters (Cyrillic bytes included), numbers at the top of what converts.
TDeviceSettings DistinctiveSettings() {
    // Text rows get Size-1 characters, with character 1 taken from 0xC0 + i % 32 and the rest from
    // 'A' + (i + k) % 26; row 0 with Size 4 becomes 'A', 0xC0, 'C'. Number rows get the field's
    // top value minus the row index: a 2-byte row at index 3 gets 65535 - 3 = 65532.
    TDeviceSettings record;
    for (std::size_t i = 0; i < ParamTable.size(); ++i) {
        const TParamRow& row = ParamTable[i];
        if (row.Kind == pkString) {
            std::string text;
            for (std::size_t k = 0; k + 1 < row.Size; ++k)
                text += static_cast<char>(k == 1 ? 0xC0 + i % 32 : 'A' + (i + k) % 26);
            record.setText(row, text);
        } else {
            // 4-byte rows stop at the largest signed 32-bit value, because a larger one does not
            // convert when read back (see the ATEST1 test below).
            const std::uint32_t top = row.Size == 4 ? 2147483647u : (1u << (8 * row.Size)) - 1;
            record.setNumber(row, top - static_cast<std::uint32_t>(i));
        }
    }
    return record;
}

TDeviceSettings WithGap(TDeviceSettings record, std::uint8_t fill) {
    // Filling the unnamed gap with a marker shows whether a chain ever reads or writes those
    // bytes.
    std::fill_n(record.bytes.begin() + kUnnamedGapOffset, kUnnamedGapSize, fill);
    return record;
}

// Expected per-row events: ok, not complete, and the row's table index. Skipped rows leave holes
// in the indices rather than renumbering the rest.
std::vector<PacketEvent> RowEvents(TDeviceCommand command, const std::vector<std::string>& skipped = {}) {
    std::vector<PacketEvent> events;
    for (std::size_t i = 0; i < ParamTable.size(); ++i)
        if (std::find(skipped.begin(), skipped.end(), ParamTable[i].Name) == skipped.end())
            events.push_back({command, true, false, static_cast<std::int32_t>(i)});
    return events;
}

// ---- Full chains ------------------------------------------------------------------------------

TEST(DeviceParametersChainTest, AFullReadFillsTheRecordRowByRowInTableOrder) {
    SimButtonRig rig;
    ASSERT_TRUE(rig.controller.IsDeviceReady());
    // The gap belongs to no parameter: whatever the button holds there never reaches the record.
    const TDeviceSettings onButton = WithGap(DistinctiveSettings(), 0xEE);
    rig.sim().settings().load(onButton);

    // Starting clears ParamsComplete at once, before any answer arrives.
    ASSERT_TRUE(rig.controller.StartLoadParams());
    EXPECT_FALSE(rig.controller.ParamsComplete);
    rig.settle();

    // Every named field matches the button, while the gap stays zero as in a fresh record.
    EXPECT_EQ(rig.record, WithGap(onButton, 0));
    std::vector<std::string> queries;
    for (const auto& name : AllNames()) queries.push_back(name + "?");
    EXPECT_EQ(rig.linesAfterProbe(), queries);
    // One event per row while incomplete, then the end event.
    std::vector<PacketEvent> expected = RowEvents(dcLoadParameters);
    // The end event repeats the command with ParamsComplete set; in every full-table chain it
    // carries index 38.
    expected.push_back({dcLoadParameters, true, true, 38});
    EXPECT_EQ(rig.packets, expected);
    EXPECT_TRUE(rig.controller.RefusedParams.empty());
    EXPECT_TRUE(rig.controller.IsDeviceReady());
    // Once the chain has ended, no command is current, so the owner may start another.
    EXPECT_EQ(rig.controller.CurrentCommand, dcNone);
}

TEST(DeviceParametersChainTest, AFullWriteSendsEveryRowThenSaveAndReadsBackUnchanged) {
    SimButtonRig rig;
    const TDeviceSettings written = WithGap(DistinctiveSettings(), 0xEE);
    rig.record = written;

    ASSERT_TRUE(rig.controller.StartSaveParams());
    rig.settle();

    std::vector<std::string> lines;
    for (const TParamRow& row : ParamTable)
        lines.push_back(std::string(row.Name) + "=" + sim::ButtonSettings::valueText(written, row));
    lines.push_back("save");
    EXPECT_EQ(rig.linesAfterProbe(), lines);
    // The button stored every row; the gap was never sent.
    EXPECT_EQ(rig.sim().settings().stored(), WithGap(written, 0));
    std::vector<PacketEvent> expected = RowEvents(dcSaveParameters);
    // The write chain's last exchange is "save", so its end event names dcSave instead of
    // dcSaveParameters.
    expected.push_back({dcSave, true, true, 38});
    EXPECT_EQ(rig.packets, expected);
    EXPECT_TRUE(rig.controller.RefusedParams.empty());
    EXPECT_TRUE(rig.controller.CurrentParamName.empty());
    EXPECT_EQ(rig.record, written) << "writing leaves the record alone";

    // Every value round-trips: a fresh record read back from the button equals what was written.
    rig.record = TDeviceSettings{};
    ASSERT_TRUE(rig.controller.StartLoadParams());
    rig.settle();
    EXPECT_EQ(rig.record, WithGap(written, 0));
}

// The owner tells a row's event from the end event by ParamsComplete, so each chain starts with it
// false even when the chain before it ended complete.
TEST(DeviceParametersChainTest, EachChainStartsIncompleteAfterAnotherHasCompleted) {
    SimButtonRig rig;
    // Write, read, write: each kind of chain follows one that ended complete.
    for (bool read : {false, true, false}) {
        SCOPED_TRACE(read ? "read" : "write");
        rig.packets.clear();
        // Forces the flag to the value a finished chain leaves, so the check below shows each
        // start resetting it.
        rig.controller.ParamsComplete = true;  // as the chain before left it
        ASSERT_TRUE(read ? rig.controller.StartLoadParams() : rig.controller.StartSaveParams());
        EXPECT_FALSE(rig.controller.ParamsComplete);
        rig.settle();
        std::vector<PacketEvent> expected = RowEvents(read ? dcLoadParameters : dcSaveParameters);
        expected.push_back({read ? dcLoadParameters : dcSave, true, true, 38});
        EXPECT_EQ(rig.packets, expected);
    }
}

TEST(DeviceParametersChainTest, TheWireCarriesNameQueryValueAndSaveLines) {
    sim::SimOptions options;
    options.refuse = {"APNN1"};
    SimButtonRig rig(options);
    // A non-empty value shows the refused row being emptied.
    rig.record.setText(Row("APNN1"), "old");
    ASSERT_TRUE(rig.controller.StartLoadParams());
    rig.settle();
    const std::string& wire = rig.button.link().bytesFromPc();
    // Row 0 refused: its text is emptied and the next row follows.
    EXPECT_NE(wire.find("APNN1?\r\nGPRSU?\r\n"), std::string::npos) << wire;
    EXPECT_EQ(rig.record.text(Row("APNN1")), "");
    // Row 7: ACKTM=30 puts 30 into the byte at offset 134.
    EXPECT_NE(wire.find("ACKTM?\r\n"), std::string::npos);
    EXPECT_EQ(rig.record.bytes[134], 30);

    ASSERT_TRUE(rig.controller.StartSaveParams());
    rig.settle();
    const std::string& after = rig.button.link().bytesFromPc();
    // The record now holds what was read, so the write sends the button's own values back; the
    // search covers the bytes of both chains.
    EXPECT_NE(after.find("PINGT=600\r\n"), std::string::npos);
    EXPECT_TRUE(after.ends_with("MBEEP_T=10\r\nsave\r\n")) << after;
    EXPECT_TRUE(rig.controller.ParamsComplete);
}

// ---- Refused rows -----------------------------------------------------------------------------

TEST(DeviceParametersChainTest, AReadWithEveryRowRefusedEndsOnceEmptiedAndListsEveryRow) {
    sim::SimOptions options;
    // Every row is refused, including the last.
    options.refuse = AllNamesSet();
    SimButtonRig rig(options);
    rig.record = WithGap(DistinctiveSettings(), 0xEE);

    ASSERT_TRUE(rig.controller.StartLoadParams());
    rig.settle();

    EXPECT_EQ(rig.linesAfterProbe().size(), kParamCount);
    // Refused rows raise no event, so the only event is the last row's refusal, marked complete.
    EXPECT_EQ(rig.packets, (std::vector<PacketEvent>{{dcLoadParameters, false, true, 38}}));
    // Every field is emptied or zeroed, while the 0xEE gap is left as it was.
    EXPECT_EQ(rig.record, WithGap(TDeviceSettings{}, 0xEE)) << "every field empty or 0, the gap untouched";
    EXPECT_EQ(rig.controller.RefusedParams, AllNames());
}

TEST(DeviceParametersChainTest, AWriteWithEveryRowRefusedStillSendsSave) {
    sim::SimOptions options;
    options.refuse = AllNamesSet();
    SimButtonRig rig(options);
    rig.record = DistinctiveSettings();

    ASSERT_TRUE(rig.controller.StartSaveParams());
    rig.settle();

    const auto lines = rig.linesAfterProbe();
    ASSERT_EQ(lines.size(), kParamCount + 1);
    EXPECT_EQ(lines.back(), "save");
    // Nothing was accepted, so after "save" the button keeps its defaults.
    EXPECT_EQ(rig.sim().settings().stored(), sim::defaultSettings());
    // The "save" itself is answered ok, so the end event is ok even though every row was refused.
    EXPECT_EQ(rig.packets, (std::vector<PacketEvent>{{dcSave, true, true, 38}}));
    EXPECT_EQ(rig.controller.RefusedParams, AllNames());
}

// The first, a middle and the last row.
const std::vector<std::string> kSomeRefused = {"APNN1", "PINGT", "MBEEP_T"};

TEST(DeviceParametersChainTest, AReadWithSomeRowsRefusedNamesThemAndReadsTheRest) {
    sim::SimOptions options;
    options.refuse = {kSomeRefused.begin(), kSomeRefused.end()};
    SimButtonRig rig(options);
    const TDeviceSettings onButton = DistinctiveSettings();
    rig.sim().settings().load(onButton);
    // With the record already holding the button's values, only the refused rows change.
    rig.record = onButton;  // so that emptying the refused rows shows

    ASSERT_TRUE(rig.controller.StartLoadParams());
    rig.settle();

    EXPECT_EQ(rig.controller.RefusedParams, kSomeRefused);
    TDeviceSettings expected = onButton;
    expected.setText(Row("APNN1"), "");
    expected.setNumber(Row("PINGT"), 0);
    expected.setNumber(Row("MBEEP_T"), 0);
    EXPECT_EQ(rig.record, expected);
    // Refused rows are skipped silently; the last one's refusal is the end event.
    std::vector<PacketEvent> events = RowEvents(dcLoadParameters, kSomeRefused);
    events.push_back({dcLoadParameters, false, true, 38});
    EXPECT_EQ(rig.packets, events);
}

TEST(DeviceParametersChainTest, AWriteWithSomeRowsRefusedNamesThemAndWritesTheRest) {
    sim::SimOptions options;
    options.refuse = {kSomeRefused.begin(), kSomeRefused.end()};
    SimButtonRig rig(options);
    rig.record = DistinctiveSettings();

    ASSERT_TRUE(rig.controller.StartSaveParams());
    rig.settle();

    EXPECT_EQ(rig.controller.RefusedParams, kSomeRefused);
    TDeviceSettings expected = rig.record;
    for (const auto& name : kSomeRefused) {
        const TParamRow& row = Row(name.c_str());
        // A refused row keeps the button's default bytes at that row's offset and size.
        std::copy_n(sim::defaultSettings().bytes.begin() + row.Offset, row.Size, expected.bytes.begin() + row.Offset);
    }
    EXPECT_EQ(rig.sim().settings().stored(), expected);
    std::vector<PacketEvent> events = RowEvents(dcSaveParameters, kSomeRefused);
    events.push_back({dcSave, true, true, 38});
    EXPECT_EQ(rig.packets, events);

    // The next chain starts with an empty list.
    ASSERT_TRUE(rig.controller.StartLoadParams());
    // Starting a chain clears the list left by the previous one, before anything is sent.
    EXPECT_TRUE(rig.controller.RefusedParams.empty());
}

TEST(DeviceParametersChainTest, AReadValueThatDoesNotConvertKeepsTheFieldAndCountsAsNotRead) {
    // Redirects the error log into the test's folder so the conversion failure can be found in it.
    ErrorLogCapture log(TestFolder());
    SimButtonRig rig;
    TDeviceSettings onButton = sim::defaultSettings();
    // The button answers with a value that does not convert into the record's number.
    onButton.setNumber(Row("ATEST1"), 4294967295u);  // beyond a signed 32-bit number
    rig.sim().settings().load(onButton);
    rig.record.setNumber(Row("ATEST1"), 12345);

    ASSERT_TRUE(rig.controller.StartLoadParams());
    rig.settle();

    // The field keeps its earlier value instead of being zeroed as a refused row would be.
    EXPECT_EQ(rig.record.number(Row("ATEST1")), 12345u);
    EXPECT_EQ(rig.controller.RefusedParams, (std::vector<std::string>{"ATEST1"}));
    EXPECT_NE(log.text().find("TAlarmButtonController.SetParameter"), std::string::npos) << log.text();
    // The chain goes on to the end, and the rows after it are read.
    EXPECT_EQ(rig.record.number(Row("ATEST2")), onButton.number(Row("ATEST2")));
    ASSERT_FALSE(rig.packets.empty());
    // The last row answered ok, so the end event is ok despite the row that failed to convert.
    EXPECT_EQ(rig.packets.back(), (PacketEvent{dcLoadParameters, true, true, 38}));
}

TEST(DeviceParametersChainTest, AValueWithALineEndIsNotSentSoItCannotBecomeACommand) {
    SimButtonRig rig;
    rig.record = sim::defaultSettings();
    // A line end inside a value would split one line into two on the wire.
    rig.record.setText(Row("APNN1"), "net\r\nboot");  // from a damaged or crafted settings file
    rig.record.setText(Row("TNUM1"), "1\n2");
    rig.record.setNumber(Row("PINGT"), 900);

    ASSERT_TRUE(rig.controller.StartSaveParams());
    rig.settle();

    for (const auto& line : rig.linesAfterProbe()) {
        EXPECT_NE(line, "boot");
        EXPECT_FALSE(line.starts_with("APNN1") || line.starts_with("TNUM1")) << line;
    }
    // The button still runs its main program, so "boot" was never received as a line.
    EXPECT_EQ(rig.sim().running(), sim::RunningImage::MainProgram);
    // Rows whose values hold a line end are listed as refused without being sent, while the other
    // rows go on.
    EXPECT_EQ(rig.controller.RefusedParams, (std::vector<std::string>{"APNN1", "TNUM1"}));
    EXPECT_EQ(rig.linesAfterProbe().back(), "save");
    // The button keeps its own value for the row that was not sent.
    EXPECT_EQ(rig.sim().settings().stored().text(Row("APNN1")), "internet");
    EXPECT_EQ(rig.sim().settings().stored().number(Row("PINGT")), 900u);
    EXPECT_EQ(rig.packets.back(), (PacketEvent{dcSave, true, true, 38}));
}

// ---- A chain cut short ------------------------------------------------------------------------

struct CutCase {
    const char* name;
    bool read;
};
// Test names and failures show the case, not its bytes.
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class ChainCutTest : public ::testing::TestWithParam<CutCase> {
protected:
    // The same scenario runs for a read chain or a write chain, depending on the case.
    bool Start(SimButtonRig& rig) {
        return GetParam().read ? rig.controller.StartLoadParams() : rig.controller.StartSaveParams();
    }
};

TEST_P(ChainCutTest, ATimeOutEndsTheChainWhereItStands) {
    sim::SimOptions options;
    // The button never answers PINGT, so the chain stops waiting on that row.
    options.silent = {"PINGT"};
    SimButtonRig rig(options);
    rig.record = sim::defaultSettings();
    ASSERT_TRUE(Start(rig));
    rig.settle();
    // PINGT is row 9: ten lines went out, and only rows 0 to 8 raised events.
    ASSERT_EQ(rig.linesAfterProbe().size(), 10u);  // rows 0..9, the last unanswered
    EXPECT_EQ(rig.timeouts, 0);

    // The first answer time-out raises exactly one OnPortPacketTimeout.
    rig.button.loop().advance(kAnswerTimeOutMs);
    EXPECT_EQ(rig.timeouts, 1);
    // A second period adds nothing: the timed-out row is not retried and no next row is sent.
    rig.button.loop().advance(kAnswerTimeOutMs);
    EXPECT_EQ(rig.linesAfterProbe().size(), 10u) << "no row after the time-out";
    EXPECT_EQ(rig.timeouts, 1);
    EXPECT_FALSE(rig.controller.ParamsComplete);
    EXPECT_EQ(rig.packets.size(), 9u);
    for (const auto& e : rig.packets) EXPECT_FALSE(e.paramsComplete);
    EXPECT_EQ(rig.sim().settings().stored(), sim::defaultSettings()) << "no save";
    // The owner may start again at once.
    EXPECT_TRUE(rig.controller.IsDeviceReady());
    // The time-out freed the channel, so a new chain may start at once.
    EXPECT_TRUE(Start(rig));
}

TEST_P(ChainCutTest, ARemovalStopsTheChainAndTheButtonCanBeUsedAgainOnceBack) {
    sim::SimOptions options;
    // The button is pulled out around its answer to PINGT, during the chain.
    options.unplugAfter = {"PINGT"};
    SimButtonRig rig(options);
    rig.record = sim::defaultSettings();
    ASSERT_TRUE(Start(rig));
    rig.settle();

    EXPECT_EQ(rig.controller.DeviceState, TDeviceState{dsNoDevice});
    EXPECT_FALSE(rig.controller.ParamsComplete);
    const auto cut = rig.linesAfterProbe();
    ASSERT_GE(cut.size(), 10u);
    // Ten or eleven lines: the row after PINGT may already have gone out when the removal is seen.
    EXPECT_LE(cut.size(), 11u) << "at most the row after the last answer went out";
    for (const auto& e : rig.packets) EXPECT_FALSE(e.paramsComplete);
    // No chain starts while the button is gone.
    EXPECT_FALSE(Start(rig));

    // Plugged in again: discovered after the arrival delay, probed, and a chain runs to its end.
    rig.button.plug();
    // Rediscovery waits for the arrival delay; settling then delivers the probe and its answer.
    rig.button.loop().advance(kArrivalDelayMs);
    rig.settle();
    ASSERT_TRUE(rig.controller.IsDeviceReady()) << DeviceStateText(rig.controller.DeviceState);
    rig.packets.clear();
    ASSERT_TRUE(Start(rig));
    rig.settle();
    ASSERT_FALSE(rig.packets.empty());
    EXPECT_TRUE(rig.packets.back().paramsComplete);
    EXPECT_TRUE(rig.controller.ParamsComplete);
}

TEST_P(ChainCutTest, AnArrivalPassDuringTheChainLeavesTheConversationAlone) {
    sim::SimOptions options;
    options.silent = {"PINGT"};
    SimButtonRig rig(options);
    rig.record = sim::defaultSettings();
    ASSERT_TRUE(Start(rig));
    rig.settle();
    // One more arrival naming the button, as a quick re-plug gives two: its pass falls due while
    // the chain waits for an answer.
    rig.button.scriptedSource().add(ScriptedDeviceSource::deviceOn(kButtonPort));
    rig.button.loop().advance(kArrivalDelayMs);
    rig.settle();
    const auto& lines = rig.sim().linesReceived();
    // Counting over every line received, not just those after the probe, shows the connected
    // button is not probed again.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "loader"), 1) << "no second probe";

    // The chain's time-out still fires after the extra arrival pass.
    rig.button.loop().advance(kAnswerTimeOutMs);
    EXPECT_EQ(rig.timeouts, 1) << "the chain still ends";
    EXPECT_TRUE(rig.controller.IsDeviceReady());
    EXPECT_TRUE(Start(rig));
}

// The cases' own names become the test names, such as
// Chains/ChainCutTest.ATimeOutEndsTheChainWhereItStands/Read.
INSTANTIATE_TEST_SUITE_P(Chains, ChainCutTest, ::testing::Values(CutCase{"Read", true}, CutCase{"Write", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Starting when the controller cannot ------------------------------------------------------

struct RefusedStartCase {
    const char* why;
    TControllerMode mode;
    // Lines the button leaves unanswered, so that a query, chain or probe stays outstanding.
    std::set<std::string> silent;
    // Runs after the rig is built and before the start attempts.
    std::function<void(SimButtonRig&)> setup;
};

TEST(DeviceParametersChainTest, NoChainStartsWhileBusyOrNotReady) {
    const RefusedStartCase cases[] = {
        {"a query is outstanding", cmCommand, {"verhw"},
         [](SimButtonRig& rig) { ASSERT_TRUE(rig.controller.GetDeviceHardVersion()); }},
        {"a chain is running", cmCommand, {"APNN1"},
         [](SimButtonRig& rig) { ASSERT_TRUE(rig.controller.StartLoadParams()); }},
        {"the probe is unanswered", cmCommand, {"loader"}, [](SimButtonRig&) {}},
        {"the main program answers in boot-loader mode", cmBootLoader, {}, [](SimButtonRig&) {}},
        {"the controller is inactive", cmCommand, {},
         [](SimButtonRig& rig) { rig.controller.SetActive(false); }},
        {"the button is removed", cmCommand, {},
         [](SimButtonRig& rig) {
             rig.button.unplug();
             rig.settle();
         }},
    };
    for (const RefusedStartCase& c : cases) {
        SCOPED_TRACE(c.why);
        sim::SimOptions options;
        options.silent = c.silent;
        SimButtonRig rig(options, c.mode);
        c.setup(rig);
        rig.settle();
        // Sentinel values: a refused start must leave both as they were.
        rig.controller.RefusedParams = {"KEPT"};
        rig.controller.ParamsComplete = true;
        // A copy of the bytes sent so far, compared after the attempts.
        const std::string wire = rig.button.link().bytesFromPc();

        EXPECT_FALSE(rig.controller.StartLoadParams());
        EXPECT_FALSE(rig.controller.StartSaveParams());
        rig.settle();
        EXPECT_EQ(rig.button.link().bytesFromPc(), wire) << "nothing sent";
        EXPECT_TRUE(rig.controller.ParamsComplete);
        EXPECT_EQ(rig.controller.RefusedParams, (std::vector<std::string>{"KEPT"}));
    }
}

// ---- Versions, model and save -----------------------------------------------------------------

enum class Query { Hard, Soft, Boot, Model };

struct QueryCase {
    const char* what;
    TControllerMode mode;
    bool inBootLoader;  // the button runs its boot loader
    Query query;
    const char* line;
    TDeviceCommand code;
    // An empty text makes the test expect no event at all.
    const char* stored;  // the field's text afterwards; empty when the mode's handler does not take it
};
// Test names and failures show the case, not its bytes.
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.what; }

class VersionQueryTest : public ::testing::TestWithParam<QueryCase> {
protected:
    // The program and boot-loader versions differ, so a version stored in the wrong field shows.
    static sim::SimOptions Identity(bool inBootLoader) {
        sim::SimOptions options;
        options.hardwareVersion = "3.4";
        options.programVersion = "3.4.9.1";
        options.bootVersion = "3.4.2.0";
        options.model = "OST-2X";
        options.startInBootLoader = inBootLoader;
        return options;
    }
    static bool Ask(TAlarmButtonController& c, Query q) {
        switch (q) {
            case Query::Hard: return c.GetDeviceHardVersion();
            case Query::Soft: return c.GetDeviceSoftVersion();
            case Query::Boot: return c.GetDeviceBootVersion();
            case Query::Model: return c.GetDeviceModel();
        }
        return false;
    }
    // Model is the case that breaks out of the switch; it is reached through the return after it.
    static const std::string& Field(TAlarmButtonController& c, Query q) {
        switch (q) {
            case Query::Hard: return c.HardVersion;
            case Query::Soft: return c.SoftVersion;
            case Query::Boot: return c.BootVersion;
            case Query::Model: break;
        }
        return c.Model;
    }
};

TEST_P(VersionQueryTest, TheAnswerIsStoredWhereTheModeTakesIt) {
    const QueryCase& q = GetParam();
    SimButtonRig rig(Identity(q.inBootLoader), q.mode);
    // The button is found and no answer is pending, so the query can be sent.
    ASSERT_TRUE(rig.controller.DeviceState.has(dsFound));
    ASSERT_FALSE(rig.controller.ChannelState.has(csWaiting));

    ASSERT_TRUE(Ask(rig.controller, q.query));
    EXPECT_EQ(rig.controller.LastCommand, q.code);
    // The query is sent at once: LastCommand and CurrentCommand hold its code before any answer.
    EXPECT_EQ(rig.controller.CurrentCommand, q.code);
    rig.settle();

    EXPECT_EQ(rig.linesAfterProbe(), std::vector<std::string>{q.line});
    EXPECT_EQ(Field(rig.controller, q.query), q.stored);
    EXPECT_FALSE(rig.controller.ChannelState.has(csWaiting));
    // A taken answer raises one event, at index 0 and not complete, and frees CurrentCommand;
    // otherwise the answer is dropped silently.
    if (*q.stored != '\0') {
        EXPECT_EQ(rig.packets, (std::vector<PacketEvent>{{q.code, true, false, 0}}));
        EXPECT_EQ(rig.controller.CurrentCommand, dcNone);
    } else {
        EXPECT_TRUE(rig.packets.empty()) << "an answer the mode does not take raises nothing";
    }
}

// Soft and Boot both send "versw?": the command code decides which field, if any, takes the
// answer, depending on the mode and the running image.
INSTANTIATE_TEST_SUITE_P(
    Queries, VersionQueryTest,
    ::testing::Values(
        // The configurator talks to the main program.
        QueryCase{"CommandModel", cmCommand, false, Query::Model, "model?", dcMODEL, "OST-2X"},
        QueryCase{"CommandHard", cmCommand, false, Query::Hard, "verhw?", dcHardVersion, "3.4"},
        QueryCase{"CommandSoft", cmCommand, false, Query::Soft, "versw?", dcSoftVersion, "3.4.9.1"},
        // The updater asks the boot loader for hardware and boot-loader versions ...
        QueryCase{"LoaderHard", cmBootLoader, true, Query::Hard, "verhw?", dcHardVersion, "3.4"},
        QueryCase{"LoaderBoot", cmBootLoader, true, Query::Boot, "versw?", dcBootVersion, "3.4.2.0"},
        // ... where "versw?" names the boot loader, not the program.
        QueryCase{"LoaderSoftNotTaken", cmBootLoader, true, Query::Soft, "versw?", dcSoftVersion, ""},
        // ... and the main program for its software version before it is sent to the boot loader.
        QueryCase{"ProgramSoft", cmBootLoader, false, Query::Soft, "versw?", dcSoftVersion, "3.4.9.1"},
        QueryCase{"ProgramHard", cmBootLoader, false, Query::Hard, "verhw?", dcHardVersion, "3.4"},
        QueryCase{"ProgramBootNotTaken", cmBootLoader, false, Query::Boot, "versw?", dcBootVersion, ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(DeviceQueryTest, RefusedQueriesStoreNothingAndFreeTheChannel) {
    struct Case {
        TControllerMode mode;
        bool inBootLoader;
    };
    for (const Case c : {Case{cmCommand, false}, Case{cmBootLoader, true}, Case{cmBootLoader, false}}) {
        // The unscoped enum converts to an int for to_string, so the trace shows the mode's
        // number.
        SCOPED_TRACE(std::string("mode ") + std::to_string(c.mode) + (c.inBootLoader ? " boot loader" : " program"));
        sim::SimOptions options;
        options.refuse = {"verhw", "versw", "model"};
        options.startInBootLoader = c.inBootLoader;
        SimButtonRig rig(options, c.mode);
        for (auto ask : {&TAlarmButtonController::GetDeviceHardVersion, &TAlarmButtonController::GetDeviceSoftVersion,
                         &TAlarmButtonController::GetDeviceBootVersion, &TAlarmButtonController::GetDeviceModel}) {
            // Each query is accepted even right after a refused one, because a refusal frees the
            // channel.
            ASSERT_TRUE((rig.controller.*ask)());
            rig.settle();
            EXPECT_FALSE(rig.controller.ChannelState.has(csWaiting));
            EXPECT_FALSE(rig.controller.IsAnswerOk);
        }
        EXPECT_EQ(rig.controller.HardVersion, "");
        EXPECT_EQ(rig.controller.SoftVersion, "");
        EXPECT_EQ(rig.controller.BootVersion, "");
        EXPECT_EQ(rig.controller.Model, "");
        for (const auto& e : rig.packets) EXPECT_FALSE(e.answerOk);
        // Soft and Boot queries both went out as "versw?", so the line appears twice.
        EXPECT_EQ(rig.linesAfterProbe(), (std::vector<std::string>{"verhw?", "versw?", "versw?", "model?"}));
    }
}

TEST(DeviceQueryTest, OnlyOneQueryAtATime) {
    sim::SimOptions options;
    options.silent = {"model"};
    // With model? never answered, the channel stays waiting for the whole test.
    SimButtonRig rig(options);
    ASSERT_TRUE(rig.controller.GetDeviceModel());
    EXPECT_FALSE(rig.controller.GetDeviceHardVersion());
    EXPECT_FALSE(rig.controller.GetDeviceSoftVersion());
    EXPECT_FALSE(rig.controller.GetDeviceBootVersion());
    // Save is turned down by the same outstanding query as the version queries.
    EXPECT_FALSE(rig.controller.SaveDeviceParams());
    rig.settle();
    // Only the first query reached the wire.
    EXPECT_EQ(rig.linesAfterProbe(), std::vector<std::string>{"model?"});
    EXPECT_EQ(rig.controller.LastCommand, dcMODEL);
}

TEST(DeviceQueryTest, SaveMakesTheButtonKeepWhatItAcceptedAndCompletesTheParameters) {
    SimButtonRig rig;
    rig.controller.ParamsComplete = false;
    // The value changes the button's working settings only; "save" is what makes it stored.
    rig.sim().settings().assign("PINGT", "1200");
    ASSERT_TRUE(rig.controller.SaveDeviceParams());
    rig.settle();
    EXPECT_EQ(rig.sim().settings().stored().number(Row("PINGT")), 1200u);
    EXPECT_TRUE(rig.controller.ParamsComplete);
    // A lone save completes the parameters and reports index 0.
    EXPECT_EQ(rig.packets, (std::vector<PacketEvent>{{dcSave, true, true, 0}}));

    sim::SimOptions options;
    options.refuse = {"save"};
    // A second rig whose button refuses "save".
    SimButtonRig refused(options);
    ASSERT_TRUE(refused.controller.SaveDeviceParams());
    refused.settle();
    // A refused save leaves the parameters incomplete but still frees the channel.
    EXPECT_FALSE(refused.controller.ParamsComplete);
    EXPECT_FALSE(refused.controller.IsAnswerOk);
    EXPECT_FALSE(refused.controller.ChannelState.has(csWaiting));
}

}  // namespace
}  // namespace ostrel::testing
