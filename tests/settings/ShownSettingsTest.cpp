/*
 * Tests how a device record maps to the values the configurator's form shows and back.
 * TShownSettings::FromRecord reads a record into the form's texts, numbers, channels, profile and
 * flag, and StoreInto writes them over a record, leaving rows without a control untouched.
 * StoredLikeTheForm runs a record through that path. The helpers it relies on are tested further
 * down: port parsing, cutting text to a field, control-character checks and number limits.
 */
#include "settings/ShownSettings.h"

#include "settings/SettingLimits.h"
#include "settings/SettingTexts.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

const TParamRow& Row(const char* name) { return *FindParam(name); }

TEST(ShownSettings, RecordToFormAndBackKeepsWhatTheFormShows)
{
    TDeviceSettings record;
    record.setText(Row("APNN1"), "internet");
    record.setText(Row("GPRSU"), "\xC8\xE2\xE0\xED");  // "Иван" in code page 1251
    record.setText(Row("PORT1"), "8080");
    record.setText(Row("MODE"), "CV");
    record.setNumber(Row("PWRPF"), 3);
    record.setNumber(Row("ATEST1"), 86400);
    record.setNumber(Row("KEYTM"), 4);
    record.setNumber(Row("BPAL"), 1);
    // The record's code page 1251 text is shown as UTF-8, and the port text becomes a number. MODE
    // "CV" gives main CSD with reserve voice, PWRPF 3 gives the cold profile, and BPAL 1 gives
    // SoundProof.
    const TShownSettings shown = TShownSettings::FromRecord(record);
    EXPECT_EQ(shown.text("GPRSU"), "Иван");
    EXPECT_EQ(shown.number("PORT1"), 8080u);
    EXPECT_EQ(shown.Channels, (TChannels{kCsdChannel, kVoiceChannel}));
    EXPECT_EQ(shown.WorkProfile, wpCold);
    EXPECT_TRUE(shown.SoundProof);

    TDeviceSettings back;
    shown.StoreInto(back);
    // Every value here is one the form can show, so storing it back gives the same record.
    EXPECT_EQ(back, record);
}

TEST(ShownSettings, ValuesTheFormCannotShowComeBackAsItShowsThem)
{
    TDeviceSettings record;
    record.setText(Row("PORT1"), "x1");
    record.setNumber(Row("PWRPF"), 4);
    record.setNumber(Row("BPAL"), 2);
    record.setText(Row("TCMN1"), "kept");
    record.setNumber(Row("AXLMD"), 7);
    TDeviceSettings back = record;
    // StoreInto writes over a copy of the record, so rows the form does not hold keep their
    // values.
    TShownSettings::FromRecord(record).StoreInto(back);
    // A port that is not a number shows as 0, profile 4 comes back as 1, and BPAL 2 comes back as
    // 0.
    EXPECT_EQ(back.text(Row("PORT1")), "0");
    EXPECT_EQ(back.number(Row("PWRPF")), 1u);
    EXPECT_EQ(back.number(Row("BPAL")), 0u);
    // Settings without a control are left as the record holds them.
    EXPECT_EQ(back.text(Row("TCMN1")), "kept");
    EXPECT_EQ(back.number(Row("AXLMD")), 7u);
    EXPECT_FALSE(IsShownSetting("TCMN1"));
    EXPECT_TRUE(IsShownSetting("ACCTN"));
}

// What the configurator stores after opening a record.
TEST(ShownSettings, StoredLikeTheFormChangesOnlyWhatTheFormWouldChange)
{
    TDeviceSettings record;
    record.setText(Row("ACCTN"), "1234");
    record.setText(Row("MODE"), "GV");
    record.setNumber(Row("PWRPF"), 1);   // hot
    record.setNumber(Row("ATEST1"), 10);  // below the hot main period's 30 s
    record.setNumber(Row("ATEST2"), 90 * 60 + 20);
    record.setNumber(Row("BPAL"), 2);
    record.setText(Row("TCMN2"), "kept");
    // The hot main period of 10 s rises to 30 s. The reserve of 5420 s drops to whole minutes,
    // 5400 s.
    const TDeviceSettings stored = StoredLikeTheForm(record);
    EXPECT_EQ(stored.number(Row("ATEST1")), 30u);
    EXPECT_EQ(stored.number(Row("ATEST2")), 90u * 60);
    EXPECT_EQ(stored.number(Row("BPAL")), 0u);
    TDeviceSettings expected = record;
    expected.setNumber(Row("ATEST1"), 30);
    expected.setNumber(Row("ATEST2"), 90 * 60);
    expected.setNumber(Row("BPAL"), 0);
    expected.setText(Row("PORT1"), "0");  // an empty port shows as 0
    EXPECT_EQ(stored, expected);
    // A second pass changes nothing.
    EXPECT_EQ(StoredLikeTheForm(stored), stored) << "a stored record stays as it is";
}

TEST(ChannelModes, TheReserveListNeverOffersTheMainChannel)
{
    // Joins the names the reserve list offers for a given main channel, each followed by a space.
    auto names = [](char main) {
        std::string joined;
        for (const TDeviceMode& mode : ReserveChannelChoices(main))
            joined += std::string(mode.Name) + " ";
        return joined;
    };
    // The main channel's entry is missing from the list. The first entry, which maps to kNoChannel
    // by ChannelCodeNamed(""), stays.
    EXPECT_EQ(names(kVoiceChannel), "Нет GPRS CSD ");
    EXPECT_EQ(names(kCsdChannel), "Нет Голос GPRS ");
    EXPECT_EQ(names(kNoChannel), "Нет Голос GPRS CSD ");  // no main channel chosen yet
    EXPECT_EQ(ChannelCodeNamed("GPRS"), kGprsChannel);
    EXPECT_EQ(ChannelCodeNamed(""), kNoChannel);
}

TEST(ShownSettings, PortTextIsReadAsAWholeNumber)
{
    // Surrounding spaces and a leading '+' are accepted. Trailing non-digits or an empty text give
    // 0.
    EXPECT_EQ(PortNumberOf("8080"), 8080u);
    EXPECT_EQ(PortNumberOf(" 21 "), 21u);
    EXPECT_EQ(PortNumberOf("+5"), 5u);
    EXPECT_EQ(PortNumberOf("12a"), 0u);
    EXPECT_EQ(PortNumberOf(""), 0u);
}

TEST(SettingTexts, AFieldWithoutItsClosingNulShowsWhatTheRecordKeeps)
{
    TDeviceSettings record;
    const TParamRow& accessPoint = Row("APNN1");
    // All Size bytes of the field are letters with no NUL. The shown text keeps the first Size - 1
    // of them, as a stored text would.
    std::fill_n(record.bytes.begin() + static_cast<long>(accessPoint.Offset), accessPoint.Size, 'a');
    EXPECT_EQ(ShownText(record, accessPoint), std::string(30, 'a'));
}

TEST(SettingTexts, TextsAreCutToTheirFieldInWholeCharacters)
{
    const TParamRow& user = Row("GPRSU");  // 16 characters
    EXPECT_EQ(CutToField(user, std::string(17, 'u')), std::string(16, 'u'));
    std::string cyrillic;
    for (int i = 0; i < 17; ++i)
        cyrillic += "ж";
    // The field takes 16 characters, not 16 bytes. The 17 two-byte UTF-8 letters are cut to 16
    // whole ones, and the record holds one byte per character.
    const std::string cut = CutToField(user, cyrillic);
    EXPECT_EQ(cut.size(), 32u);  // 16 two-byte characters
    TDeviceSettings record;
    StoreShownText(record, user, cut);
    // Storing the cut text and showing it again gives the same text.
    EXPECT_EQ(ShownText(record, user), cut);
    // Tab and DEL count as control characters, while Cyrillic letters, space and '+' do not.
    EXPECT_TRUE(HasControlCharacter("a\tb"));
    EXPECT_TRUE(HasControlCharacter("\x7F"));
    EXPECT_FALSE(HasControlCharacter("ж +7"));
}

TEST(SettingLimits, EveryNumberTheFormEditsHasItsRange)
{
    for (const TParamRow& row : ParamTable) {
        const std::string_view name = row.Name;
        // A form-edited number is any shown non-text row, plus PORT1, minus the profile, the two
        // auto-test periods and BPAL. Exactly those rows have limits.
        const bool edited = IsShownSetting(name) && (row.Kind != pkString || name == "PORT1") && name != "PWRPF" &&
                            name != "ATEST1" && name != "ATEST2" && name != "BPAL";
        EXPECT_EQ(FindNumberLimits(name) != nullptr, edited) << name;
    }
    EXPECT_EQ(NumberLimitsOf("KEYTM").Maximum, 5);
    // Asking for the limits of a row that has none throws instead of returning a default.
    EXPECT_THROW(NumberLimitsOf("MODE"), std::invalid_argument);
}

}  // namespace
