// Settings files (*.tkconf): the byte image of the 308-byte settings record, no header. "Открыть"
// reads one into the record and shows it; "Сохранить" checks the form and writes the record.
// Both work with or without a button.

#include "common/CommonUtils.h"
#include "common/ReplaceFile.h"
#include "configurator/qt/KelmetMainForm.h"
#include "configurator/qt/KelmetTexts.h"
#include "configurator/qt/widgets/PanelStatusBar.h"
#include "configurator/qt/widgets/StatusPanel.h"

#include <QFileDialog>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace ostrel {

namespace texts = kelmet_texts;

namespace {
const char* const kStartFolder = ".";

QString ShowFileDialog(QWidget* parent, const TFileDialogSettings& settings)
{
    QFileDialog dialog(parent, settings.Title, settings.InitialDir, settings.Filter);
    dialog.setDefaultSuffix(settings.DefaultSuffix);
    if (settings.Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);  // a file is replaced without asking
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
}  // namespace

void TKelmetMainForm::CreateFileDialogs()
{
    const QString filter = tr(texts::kSettingsFileFilter);
    const QString suffix = QString::fromLatin1(texts::kSettingsFileSuffix);
    OpenDialog = {tr(texts::kOpenDialogTitle), filter, suffix, QString::fromLatin1(kStartFolder), true};
    SaveDialog = {tr(texts::kSaveDialogTitle), filter, suffix, QString::fromLatin1(kStartFolder), false};
    FileChooserHandler = [this](const TFileDialogSettings& settings) { return ShowFileDialog(this, settings); };
}

void TKelmetMainForm::OnOpenFileToolClick()
{
    RunGuarded("TKelmetMainForm.OnOpenFileToolClick", [&] {
        ShowStatus(QString());
        if (ParameterChainGoesOn())  // a file taken in now would mix with it
            return ErrorMessage(tr(texts::kSettingsExchangeRunning));
        const QString path = FileChooserHandler ? FileChooserHandler(OpenDialog) : QString();
        if (!path.isEmpty())
            ReadSettingsFileIntoForm(path);
    });
}

void TKelmetMainForm::OpenSettingsFile(const QString& path)
{
    RunGuarded("TKelmetMainForm.OpenSettingsFile", [&] {
        ShowStatus(QString());
        if (ParameterChainGoesOn())
            return ErrorMessage(tr(texts::kSettingsExchangeRunning));
        ReadSettingsFileIntoForm(path);
    });
}

void TKelmetMainForm::ReadSettingsFileIntoForm(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    if (!in) {
        ErrorMessage(tr(texts::kFileOpenFailed));
        throw Exception(kInOutErrorClass, "cannot open " + path.toStdString() + ": " + std::strerror(errno));
    }
    // Bytes after the first 308 are ignored; a shorter file is not a settings file, and the
    // record and the controls stay as they were.
    TDeviceSettings read;
    in.read(reinterpret_cast<char*>(read.bytes.data()), static_cast<std::streamsize>(read.bytes.size()));
    if (static_cast<std::size_t>(in.gcount()) < read.bytes.size()) {
        ErrorMessage(tr(texts::kNotASettingsFile));
        return;
    }
    DeviceSettings = read;
    UnreadSettings.clear();  // the file gives every setting a value
    WriteDataToForm();
}

void TKelmetMainForm::OnSaveFileToolClick()
{
    RunGuarded("TKelmetMainForm.OnSaveFileToolClick", [&] {
        ShowStatus(QString());
        if (ParameterChainGoesOn())  // a file taken in now would mix with it
            return ErrorMessage(tr(texts::kSettingsExchangeRunning));
        if (!ReadDataFromForm())
            return;  // its message box has been shown
        const QString path = FileChooserHandler ? FileChooserHandler(SaveDialog) : QString();
        if (path.isEmpty())
            return;
        const std::string content(DeviceSettings.bytes.begin(), DeviceSettings.bytes.end());
        const std::string error = ReplaceFileContents(path.toStdString(), content);
        if (!error.empty()) {
            ErrorMessage(tr(texts::kFileSaveFailed));
            throw Exception(kInOutErrorClass, error);
        }
        ShowStatus(tr(texts::kSaveComplete));
    });
}

}  // namespace ostrel
