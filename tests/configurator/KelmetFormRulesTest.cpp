// The configurator's input rules in its logic, without a button: the channel lists exclude each
// other, the work profile chooses the auto-test frame (the hot one fixes the main channel), and the
// edits' validation corrects what is typed.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/CommonUtils.h"
#include "configurator/ConfiguratorRig.h"
#include "configurator/HotAutoTestProfile.h"
#include "configurator/WarmAutoTestProfile.h"
#include "settings/SettingLimits.h"

namespace ostrel::testing {
namespace {

using Lines = std::vector<std::string>;

// The form as the start timer leaves it without a button: main list filled, hot profile.
struct RulesRig : ConfiguratorRig {
    RulesRig() : ConfiguratorRig({}, false)
    {
        form.FillMainChannelList();
        form.WriteEmptyDataToForm();
    }
};

TEST(KelmetFormRules, HotProfileLocksMainOnGprsAndOffersTheOtherChannelsAsReserve)
{
    RulesRig rig;
    EXPECT_EQ(rig.view.channels.MainItems, (Lines{"Голос", "GPRS", "CSD"}));
    EXPECT_EQ(rig.view.MainChannel(), "GPRS");
    EXPECT_FALSE(rig.view.channels.MainEnabled);
    EXPECT_EQ(rig.view.channels.ReserveItems, (Lines{"Нет", "Голос", "CSD"}));
    EXPECT_EQ(rig.view.ReserveChannel(), "Нет");
    auto* hot = dynamic_cast<THotAutoTestProfileFrame*>(rig.view.frame);
    ASSERT_NE(hot, nullptr);
    EXPECT_FALSE(hot->ReserveAutoTestCB.Enabled) << "no reserve channel, no reserve auto-test";

    // Leaving the hot profile unlocks the main list and keeps GPRS.
    rig.form.SelectWorkProfile(wpWarm);
    EXPECT_TRUE(rig.view.channels.MainEnabled);
    EXPECT_EQ(rig.view.MainChannel(), "GPRS");
    EXPECT_NE(dynamic_cast<TWarmAutoTestProfileFrame*>(rig.view.frame), nullptr);
}

TEST(KelmetFormRules, ChannelListsExcludeEachOther)
{
    struct Case {
        const char* main;
        const char* reserve;
        const char* newMain;
        Lines reserveItems;
        const char* kept;
    };
    const Case cases[] = {
        {"GPRS", "CSD", "Голос", {"Нет", "GPRS", "CSD"}, "CSD"},
        {"Голос", "CSD", "GPRS", {"Нет", "Голос", "CSD"}, "CSD"},
        {"Голос", "CSD", "CSD", {"Нет", "Голос", "GPRS"}, "Нет"},
        {"GPRS", "Нет", "CSD", {"Нет", "Голос", "GPRS"}, "Нет"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.main) + "/" + c.reserve + " -> " + c.newMain);
        RulesRig rig;
        rig.form.SelectWorkProfile(wpCold);  // the main channel is free
        rig.PickMain(c.main);
        rig.PickReserve(c.reserve);
        rig.PickMain(c.newMain);
        EXPECT_EQ(rig.view.channels.ReserveItems, c.reserveItems);
        EXPECT_EQ(rig.view.ReserveChannel(), c.kept);
        // The frame's reserve auto-test follows the reserve channel.
        EXPECT_EQ(rig.form.AutoTestFrame->ReserveAutoTestCB.Enabled, std::string(c.kept) != "Нет");
    }
}

TEST(KelmetFormRules, EveryProfileChangeStartsANewFrameWithItsPeriodsOff)
{
    RulesRig rig;
    rig.form.SelectWorkProfile(wpWarm);
    rig.PickReserve("Голос");
    rig.form.AutoTestFrame->SetMainAutoTestTime(5 * 3600);
    rig.form.AutoTestFrame->SetReserveAutoTestTime(5 * 3600);
    ASSERT_EQ(rig.form.AutoTestFrame->GetReserveAutoTestTime(), 5u * 3600);

    const int before = rig.view.framesShown;
    rig.form.SelectWorkProfile(wpCold);
    rig.form.SelectWorkProfile(wpWarm);  // back to the same kind through another one
    EXPECT_EQ(rig.view.framesShown, before + 2);
    EXPECT_EQ(rig.form.AutoTestFrame->GetMainAutoTestTime(), 0u);
    EXPECT_EQ(rig.form.AutoTestFrame->GetReserveAutoTestTime(), 0u);
    EXPECT_TRUE(rig.form.AutoTestFrame->ReserveAutoTestCB.Enabled) << "follows the reserve channel";
}

// Without a button the first empty state comes before the main list is filled: the start timer
// then chooses the hot profile again, so its main channel is set as with a button.
TEST(KelmetFormRules, HotProfileBeforeTheMainListIsFilledLeavesBothListsEmptyUntilTheStartTimer)
{
    ConfiguratorRig rig({}, false);
    rig.form.WriteEmptyDataToForm();
    EXPECT_TRUE(rig.view.channels.MainItems.empty());
    EXPECT_EQ(rig.view.MainChannel(), "");
    EXPECT_TRUE(rig.view.channels.ReserveItems.empty());
    rig.Start();
    EXPECT_EQ(rig.view.MainChannel(), "GPRS");
}

TEST(KelmetFormRules, TypedValuesAreCorrectedNotRefused)
{
    RulesRig rig;
    struct Case {
        const char* typed;
        const char* subscriber;
    };
    for (const Case& c : {Case{"", "0000"}, Case{"7", "0007"}, Case{"12", "0012"}, Case{"1234", "1234"}}) {
        std::string display = c.typed;
        bool error = true;
        rig.form.OnSubscriberNumberEditPropertiesValidate(display, error);
        EXPECT_EQ(display, c.subscriber);
        EXPECT_FALSE(error);
    }

    // A lone plus sign is undone; an empty number is accepted.
    for (const auto& [typed, shown] : {std::pair{"+", "5550"}, std::pair{"", ""}, std::pair{"+7", "+7"}}) {
        std::string display = typed;
        bool error = true;
        rig.form.OnPhonesEditPropertiesValidate("5550", display, error);
        EXPECT_EQ(display, shown);
        EXPECT_FALSE(error);
    }

    // Text that is no whole number goes back to the committed value.
    for (const auto& [typed, shown] : {std::pair{"abc", "4"}, std::pair{"", "4"}, std::pair{" 3 ", " 3 "}}) {
        std::string display = typed;
        bool error = true;
        rig.form.OnSpinEditIntegerPropertiesValidate(4, display, error);
        EXPECT_EQ(display, shown);
        EXPECT_FALSE(error);
    }
}

TEST(KelmetFormRules, PhoneNumbersStopAtTwentyCharacters)
{
    RulesRig rig;
    const std::string full(20, '1');
    rig.view.SetSettingText("TNCSD2", full);
    char32_t key = U'5';
    rig.form.OnCSDPhone2EditKeyPress(key);
    EXPECT_EQ(key, 0u) << "refused at 20";
    key = 8;  // Backspace
    rig.form.OnCSDPhone2EditKeyPress(key);
    EXPECT_EQ(key, 8u);
    rig.view.SetSettingText("TNUM1", "1234");
    key = U'5';
    rig.form.OnCIDPhone1EditKeyPress(key);
    EXPECT_EQ(key, U'5');

    // A pasted number is cut to 20.
    rig.view.SetSettingText("TNUM2", std::string(25, '9'));
    rig.form.OnCIDPhone2EditPropertiesChange();
    EXPECT_EQ(rig.view.SettingText("TNUM2"), std::string(20, '9'));
}

TEST(KelmetFormRules, ShowingTheGprsPageGivesTheHiddenAutotestIntervalAUsableValue)
{
    RulesRig rig;
    rig.view.SetSettingNumber("PINGT", 0);
    rig.view.SetSettingEnabled("PINGT", false);
    rig.form.OnGPRSTabSheetShow();
    EXPECT_EQ(rig.view.SettingNumber("PINGT"), kShortestGprsAutotestTime);
    EXPECT_FALSE(rig.view.disabled.contains("PINGT"));
    rig.view.SetSettingNumber("PINGT", 300);
    rig.form.OnGPRSTabSheetShow();
    EXPECT_EQ(rig.view.SettingNumber("PINGT"), 300);
}

}  // namespace
}  // namespace ostrel::testing
