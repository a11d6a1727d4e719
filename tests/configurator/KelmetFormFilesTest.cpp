// Settings files through the configurator's logic, with and without a button: a saved file opens
// to the same record and controls, a short file is refused, a form that fails its check saves
// nothing, and the settings without a control travel through a file unchanged.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/CommonUtils.h"
#include "configurator/ConfiguratorRig.h"
#include "configurator/KelmetTexts.h"
#include "settings/CheckMessages.h"

namespace ostrel::testing {
namespace {

namespace texts = kelmet_texts;

const TParamRow& Row(const char* name) { return *FindParam(name); }

std::string Bytes(const TDeviceSettings& settings) { return {settings.bytes.begin(), settings.bytes.end()}; }

// The form as the start timer leaves it without a button.
struct FilesRig : ConfiguratorRig {
    FilesRig() : ConfiguratorRig({}, false)
    {
        form.FillMainChannelList();
        form.WriteEmptyDataToForm();
    }
};

TEST(KelmetFormFiles, SavedFileOpensAgainToTheSameRecordAndControls)
{
    FilesRig rig;
    rig.form.SelectWorkProfile(wpCold);
    rig.PickMain("CSD");
    rig.PickReserve("Голос");
    rig.view.SetSettingText("ACCTN", "0815");
    rig.view.SetSettingText("TNCSD1", "5551");
    rig.view.SetSettingText("TNUM2", "5552");
    rig.view.SetSettingText("APNN1", "apn.example");
    rig.view.SetSettingNumber("KEYTM", 3);
    rig.form.AutoTestFrame->SetMainAutoTestTime(2 * 86400);
    // The settings without a control and the unnamed bytes come from the record as it is.
    rig.form.DeviceSettings.setText(Row("TCMN1"), "hidden");
    rig.form.DeviceSettings.bytes[245] = 0x5A;

    rig.view.chosenPath = rig.folder.file("saved.tkconf");
    rig.form.OnSaveFileToolClick();
    ASSERT_EQ(rig.view.status, texts::kSaveComplete);
    ASSERT_EQ(rig.view.dialogs.size(), 1u);
    EXPECT_FALSE(rig.view.dialogs[0].Open);
    EXPECT_EQ(rig.view.dialogs[0].DefaultSuffix, "tkconf");
    const TDeviceSettings saved = rig.form.DeviceSettings;
    EXPECT_EQ(saved.text(Row("MODE")), "CV");
    EXPECT_EQ(saved.text(Row("TCMN1")), "hidden");

    FilesRig other;
    other.view.chosenPath = rig.view.chosenPath;
    other.form.OnOpenFileToolClick();
    EXPECT_EQ(other.view.status, "");
    EXPECT_FALSE(other.view.statusError);
    EXPECT_EQ(Bytes(other.form.DeviceSettings), Bytes(saved));
    EXPECT_EQ(other.view.workProfile, wpCold);
    EXPECT_EQ(other.view.MainChannel(), "CSD");
    EXPECT_EQ(other.view.ReserveChannel(), "Голос");
    EXPECT_EQ(other.view.SettingText("ACCTN"), "0815");
    EXPECT_EQ(other.view.SettingText("APNN1"), "apn.example");
    EXPECT_EQ(other.view.SettingNumber("KEYTM"), 3);
    EXPECT_EQ(other.form.AutoTestFrame->GetMainAutoTestTime(), 2u * 86400);
    EXPECT_TRUE(other.LinesFrom(0).empty()) << "nothing reaches a button until Write";
}

TEST(KelmetFormFiles, ShortOrMissingFileLeavesTheRecordAndSaysWhy)
{
    FilesRig rig;
    rig.form.DeviceSettings.setText(Row("APNN1"), "before");
    const TDeviceSettings before = rig.form.DeviceSettings;
    struct Case {
        const char* what;
        std::string content;
        const char* status;
    };
    for (const Case& c : {Case{"empty", "", texts::kNotASettingsFile},
                          Case{"100 bytes", std::string(100, 'x'), texts::kNotASettingsFile},
                          Case{"missing", {}, texts::kFileOpenFailed}}) {
        SCOPED_TRACE(c.what);
        rig.view.chosenPath = rig.folder.file(std::string(c.what) + ".tkconf");
        if (std::string(c.what) != "missing")
            WriteFile(rig.view.chosenPath, c.content);
        rig.form.OnOpenFileToolClick();
        EXPECT_EQ(rig.view.status, c.status);
        EXPECT_TRUE(rig.view.statusError);
        EXPECT_EQ(rig.form.DeviceSettings, before);
    }
}

TEST(KelmetFormFiles, SavingAFormThatFailsItsCheckShowsOnlyTheMessage)
{
    FilesRig rig;  // subscriber number empty
    rig.view.chosenPath = rig.folder.file("never.tkconf");
    rig.form.OnSaveFileToolClick();
    ASSERT_EQ(rig.view.messageBoxes.size(), 1u);
    EXPECT_EQ(rig.view.messageBoxes[0].text, check_messages::kEnterSubscriberNumber);
    EXPECT_TRUE(rig.view.dialogs.empty());
    EXPECT_FALSE(std::filesystem::exists(rig.view.chosenPath));
}

}  // namespace
}  // namespace ostrel::testing
