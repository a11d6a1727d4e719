// Settings files (*.tkconf): the byte image of the 308-byte settings record, no header. "Открыть"
// reads one into the record and shows it; "Сохранить" checks the form and writes the record.
// Both work with or without a button.

#include <cerrno>
#include <cstring>
#include <fstream>

#include "common/CommonUtils.h"
#include "common/ReplaceFile.h"
#include "configurator/KelmetMainForm.h"
#include "configurator/KelmetTexts.h"

namespace ostrel {

namespace texts = kelmet_texts;

void TKelmetMainForm::OnOpenFileToolClick()
{
    RunGuarded("TKelmetMainForm.OnOpenFileToolClick", [&] {
        ShowStatus({});
        if (ParameterChainGoesOn())  // a file taken in now would mix with it
            return ErrorMessage(Tr(texts::kSettingsExchangeRunning));
        const std::string path = View.ChooseFile(OpenDialog);
        if (!path.empty())
            ReadSettingsFileIntoForm(path);
    });
}

void TKelmetMainForm::OpenSettingsFile(const std::string& path)
{
    RunGuarded("TKelmetMainForm.OpenSettingsFile", [&] {
        ShowStatus({});
        if (ParameterChainGoesOn())
            return ErrorMessage(Tr(texts::kSettingsExchangeRunning));
        ReadSettingsFileIntoForm(path);
    });
}

void TKelmetMainForm::ReadSettingsFileIntoForm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ErrorMessage(Tr(texts::kFileOpenFailed));
        throw Exception(kInOutErrorClass, "cannot open " + path + ": " + std::strerror(errno));
    }
    // Bytes after the first 308 are ignored; a shorter file is not a settings file, and the
    // record and the controls stay as they were.
    TDeviceSettings read;
    in.read(reinterpret_cast<char*>(read.bytes.data()), static_cast<std::streamsize>(read.bytes.size()));
    if (static_cast<std::size_t>(in.gcount()) < read.bytes.size()) {
        ErrorMessage(Tr(texts::kNotASettingsFile));
        return;
    }
    DeviceSettings = read;
    UnreadSettings.clear();  // the file gives every setting a value
    WriteDataToForm();
}

void TKelmetMainForm::OnSaveFileToolClick()
{
    RunGuarded("TKelmetMainForm.OnSaveFileToolClick", [&] {
        ShowStatus({});
        if (ParameterChainGoesOn())  // a file taken in now would mix with it
            return ErrorMessage(Tr(texts::kSettingsExchangeRunning));
        if (!ReadDataFromForm())
            return;  // its message box has been shown
        const std::string path = View.ChooseFile(SaveDialog);
        if (path.empty())
            return;
        const std::string content(DeviceSettings.bytes.begin(), DeviceSettings.bytes.end());
        const std::string error = ReplaceFileContents(path, content);
        if (!error.empty()) {
            ErrorMessage(Tr(texts::kFileSaveFailed));
            throw Exception(kInOutErrorClass, error);
        }
        ShowStatus(Tr(texts::kSaveComplete));
    });
}

}  // namespace ostrel
