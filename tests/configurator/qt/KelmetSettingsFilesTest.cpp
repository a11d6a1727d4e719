// Settings files from the window: the dialogs, save and open round trips, the refused short file,
// an unwritable target, and saving a form that fails its check.

#include "configurator/qt/KelmetWindow.h"

#include "common/CommonUtils.h"
#include "common/TempFolder.h"
#include "configurator/KelmetTexts.h"
#include "settings/CheckMessages.h"
#include "configurator/qt/widgets/MaskedEdit.h"
#include "configurator/qt/widgets/NavBarItem.h"
#include "configurator/qt/widgets/PanelStatusBar.h"
#include "configurator/qt/widgets/StatusPanel.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
namespace texts = kelmet_texts;

// The table row of a named parameter; FullRecord sets settings through it.
const TParamRow& Row(const char* name) { return *FindParam(name); }

// A record with something in every corner: hidden settings and the unnamed bytes included.
TDeviceSettings FullRecord()
{
    // The unnamed bytes get 0x5A plus their index, so a save that dropped or zeroed any of them
    // would differ.
    TDeviceSettings s;
    for (std::size_t i = 0; i < kUnnamedGapSize; ++i)
        s.bytes[kUnnamedGapOffset + i] = static_cast<std::uint8_t>(0x5A + i);
    // Values on several pages plus TCMN2, which has no control, so a round trip through the
    // controls can lose none of them unseen.
    s.setText(Row("APNN1"), "internet.example");
    s.setText(Row("ADRN1"), "alarm.example.net");
    s.setText(Row("PORT1"), "5050");
    s.setText(Row("ACCTN"), "4321");
    s.setText(Row("MODE"), "GV");
    s.setText(Row("TNUM1"), "+7900");
    s.setText(Row("TCMN2"), "hidden");
    s.setNumber(Row("TSTMD"), 2);
    s.setNumber(Row("AKBMD"), 1);
    s.setNumber(Row("PWRPF"), 1);
    s.setNumber(Row("ATEST1"), 90);
    s.setNumber(Row("KEYTM"), 3);
    return s;
}

// Each test gets its own folder, a fresh window in its state after start, and recorded messages
// and dialogs.
struct KelmetFiles : ::testing::Test {
    KelmetFiles()
    {
        form.MessageBoxHandler = [this](const QString&, const QString& text, int) { messages.push_back(text); };
        // Each dialog is recorded and answered with chosen; an empty chosen acts as a cancelled
        // dialog.
        form.FileChooserHandler = [this](const TFileDialogSettings& dialog) {
            dialogs.push_back(dialog);
            return chosen;
        };
        form.Form().FillMainChannelList();
        form.Form().WriteEmptyDataToForm();
        // The error log goes into the test's folder; the destructor clears the name again so later
        // tests write no log there.
        ErrorLogFileName = folder.file("ErrorLog.log");
    }
    ~KelmetFiles() override { ErrorLogFileName.clear(); }
    QString Status() const { return form.StatusBar->Panels(2)->text(); }
    bool OnRed() const { return form.StatusBar->Panels(2)->color() == QColor(kErrorPanelColor); }
    void Choose(const std::string& path) { chosen = QString::fromStdString(path); }

    TempFolder folder;
    TKelmetWindow form;
    std::vector<QString> messages;
    std::vector<TFileDialogSettings> dialogs;
    QString chosen;
};

// Open is cancelled since chosen is empty; the save needs a subscriber number and an address to
// pass its check and reach its dialog.
TEST_F(KelmetFiles, DialogsHaveTheirTitlesFiltersAndStartFolder)
{
    form.OpenFileToolItem->click();  // cancelled: nothing happens
    form.SubscriberNumberEdit->setText(QStringLiteral("1234"));
    form.GPRSAddressEdit->setText(QStringLiteral("a.net"));
    form.SaveFileToolItem->click();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].Title, "Открыть настройки из файла конфигурации");
    EXPECT_TRUE(dialogs[0].Open);
    EXPECT_EQ(dialogs[1].Title, "Сохранить настройки в файл конфигурации");
    EXPECT_FALSE(dialogs[1].Open);
    for (const TFileDialogSettings& d : dialogs) {
        EXPECT_EQ(d.Filter, "Файл конфигурации Кнопки (*.tkconf)");
        EXPECT_EQ(d.DefaultSuffix, "tkconf");
        EXPECT_EQ(d.InitialDir, ".");
    }
    // A cancelled dialog leaves the status panel empty.
    EXPECT_EQ(Status(), QString());
}

TEST_F(KelmetFiles, SavedFileOpensAgainToTheSameRecordAndControls)
{
    const TDeviceSettings record = FullRecord();
    form.Form().DeviceSettings = record;
    form.Form().WriteDataToForm();
    const std::string path = folder.file("button.tkconf");
    // The older file at the target is overwritten without a message.
    WriteFile(path, "an older file that is replaced without a question");
    Choose(path);
    form.SaveFileToolItem->click();
    EXPECT_EQ(Status(), QStringLiteral("Сохранение завершено"));
    const std::string saved = ReadFile(path);
    // The file holds exactly the record's bytes, kDeviceSettingsSize of them.
    ASSERT_EQ(saved.size(), kDeviceSettingsSize);
    EXPECT_EQ(saved, std::string(record.bytes.begin(), record.bytes.end()))
        << "what the controls show of this record goes back unchanged";

    // Another record in the window, then the file again.
    form.Form().DeviceSettings = TDeviceSettings{};
    // The empty record in the controls shows that the open below really reloads from the file.
    form.Form().WriteDataToForm();
    form.OpenFileToolItem->click();
    EXPECT_EQ(form.Form().DeviceSettings, record);
    EXPECT_EQ(form.GPRSAccessPointEdit->text(), QStringLiteral("internet.example"));
    EXPECT_EQ(form.SubscriberNumberEdit->text(), QStringLiteral("4321"));
    // MODE "GV" gives Voice as the reserve channel.
    EXPECT_EQ(form.ReserveChannelComboBox->currentText(), QStringLiteral("Голос"));
    EXPECT_EQ(Status(), QString());
    EXPECT_TRUE(messages.empty());
}

// "kelmet FILE" and the file manager's "open with": the file named opens without a dialog; a new
// file saved from the window is its owner's only (it holds the GPRS password).
TEST_F(KelmetFiles, AFileNamedByPathOpensWithoutADialogAndNewFilesAreTheOwnersOnly)
{
    const TDeviceSettings record = FullRecord();
    form.Form().DeviceSettings = record;
    form.Form().WriteDataToForm();
    const std::string path = folder.file("new.tkconf");
    Choose(path);
    form.SaveFileToolItem->click();
    ASSERT_EQ(Status(), QStringLiteral("Сохранение завершено"));
    // Only the permission bits are compared: owner read and write, nothing for group or others.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    form.Form().DeviceSettings = TDeviceSettings{};
    form.Form().WriteDataToForm();
    dialogs.clear();
    // OpenSettingsFile takes the path directly, so no dialog is recorded.
    form.Form().OpenSettingsFile(path);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(form.Form().DeviceSettings, record);
    EXPECT_EQ(form.GPRSAccessPointEdit->text(), QStringLiteral("internet.example"));

    // A missing file keeps the record and turns the status red.
    form.Form().OpenSettingsFile(folder.file("missing.tkconf"));
    EXPECT_EQ(form.Form().DeviceSettings, record);
    EXPECT_TRUE(OnRed());
}

// A file shorter than the record is not a settings file: nothing changes and the window says so.
// A longer one gives its first 308 bytes.
TEST_F(KelmetFiles, ShortFileIsRefusedAndALongerOneReadToTheRecordsLength)
{
    const TDeviceSettings record = FullRecord();
    form.Form().DeviceSettings = record;
    form.Form().WriteDataToForm();
    // An empty file, a partial one and one a byte short are each refused.
    for (std::size_t size : {std::size_t{0}, std::size_t{100}, kDeviceSettingsSize - 1}) {
        SCOPED_TRACE(size);
        const std::string path = folder.file("short.tkconf");
        WriteFile(path, std::string(size, 'Z'));
        Choose(path);
        form.OpenFileToolItem->click();
        EXPECT_EQ(form.Form().DeviceSettings, record);
        EXPECT_EQ(form.GPRSAccessPointEdit->text(), QStringLiteral("internet.example"));
        EXPECT_EQ(Status(), QString::fromUtf8(texts::kNotASettingsFile));
        EXPECT_TRUE(OnRed());
    }

    TDeviceSettings other;
    other.setText(Row("APNN1"), "longer");
    const std::string path = folder.file("long.tkconf");
    // Trailing bytes after a full record are ignored: only the first kDeviceSettingsSize bytes are
    // read.
    WriteFile(path, std::string(other.bytes.begin(), other.bytes.end()) + "trailing bytes");
    Choose(path);
    form.OpenFileToolItem->click();
    EXPECT_EQ(form.Form().DeviceSettings, other);
    EXPECT_EQ(form.GPRSAccessPointEdit->text(), QStringLiteral("longer"));
    EXPECT_EQ(Status(), QString()) << "a new file operation ends the red of the last one";
    EXPECT_FALSE(OnRed());
}

TEST_F(KelmetFiles, FailedSaveOrOpenIsReportedOnRedAndLeavesWhatWasThere)
{
    form.Form().DeviceSettings = FullRecord();
    form.Form().WriteDataToForm();
    // A target that cannot be replaced (a folder with a file in it), and one whose folder is a file.
    const std::string occupied = folder.file("occupied.tkconf");
    std::filesystem::create_directories(occupied);
    WriteFile(occupied + "/previous", "previous");
    WriteFile(folder.file("plain"), "a file, not a folder");
    for (const std::string& path : {occupied, folder.file("plain") + "/button.tkconf"}) {
        SCOPED_TRACE(path);
        Choose(path);
        form.SaveFileToolItem->click();
        EXPECT_EQ(Status(), QString::fromUtf8(texts::kFileSaveFailed));
        EXPECT_TRUE(OnRed());
    }
    // The failed saves leave the folder's file untouched.
    EXPECT_EQ(ReadFile(occupied + "/previous"), "previous");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 3)
        << "no temporary file is left behind (the folder, the file and the error log)";
    // The failure is written to the error log with the save handler's name.
    EXPECT_NE(ReadFile(folder.file("ErrorLog.log")).find("TKelmetMainForm.OnSaveFileToolClick"), std::string::npos);

    // An open of a missing file gives kFileOpenFailed and keeps the record.
    Choose(folder.file("missing.tkconf"));
    form.OpenFileToolItem->click();
    EXPECT_EQ(Status(), QString::fromUtf8(texts::kFileOpenFailed));
    EXPECT_EQ(form.Form().DeviceSettings, FullRecord());
}

// A text field that fills its bytes without the closing NUL is shown as it will be saved (cut by
// one), so the check sees that "    4" loses its digit, instead of saving a blank subscriber number
// that this window then refuses to save again.
TEST_F(KelmetFiles, AFieldWithoutItsClosingNulIsShownAsItWillBeSaved)
{
    TDeviceSettings record = FullRecord();
    const TParamRow& subscriber = Row("ACCTN");
    // Size - 1 spaces and then '4' fill the whole field, so no terminating zero is left.
    const std::string damagedSubscriber = std::string(subscriber.Size - 1, ' ') + "4";
    std::copy(damagedSubscriber.begin(), damagedSubscriber.end(), record.bytes.begin() + subscriber.Offset);
    const std::string path = folder.file("damaged.tkconf");
    WriteFile(path, std::string(record.bytes.begin(), record.bytes.end()));
    Choose(path);
    form.OpenFileToolItem->click();
    // The edit shows the field cut by one: only the spaces, without the '4'.
    EXPECT_EQ(form.SubscriberNumberEdit->text(), QString(static_cast<int>(subscriber.Size - 1), QLatin1Char(' ')));

    Choose(folder.file("saved.tkconf"));
    form.SaveFileToolItem->click();
    // The blank subscriber number is refused at save, and no file is written.
    EXPECT_EQ(messages, std::vector<QString>{QString::fromUtf8(check_messages::kEnterSubscriberNumber)});
    EXPECT_FALSE(std::filesystem::exists(folder.file("saved.tkconf")));
}

TEST_F(KelmetFiles, SavingAFormThatFailsItsCheckShowsOnlyTheMessage)
{
    // "0000" is refused before the dialog: no dialog is recorded and no file is made.
    form.SubscriberNumberEdit->setText(QStringLiteral("0000"));
    Choose(folder.file("never.tkconf"));
    form.SaveFileToolItem->click();
    EXPECT_EQ(messages, std::vector<QString>{QString::fromUtf8(check_messages::kEnterSubscriberNumber)});
    EXPECT_TRUE(dialogs.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.file("never.tkconf")));
}

}  // namespace
}  // namespace ostrel
