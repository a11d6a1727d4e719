// The configurator's "Открыть" on any file, in a window without a display: the record's bytes go
// into the form's controls whatever they hold. Saving what the form then shows either refuses
// with a message or writes a record that opens and saves to the same bytes again.
#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "FuzzScratchFile.h"
#include "common/CommonUtils.h"
#include "configurator/qt/KelmetWindow.h"

using namespace ostrel;

namespace {

QApplication& Application() {
    static int argc = 1;
    static char name[] = "kelmet_file_open_fuzzer";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// As the window is before a button or a file has filled it.
void PrepareForm(TKelmetWindow& form) {
    form.Form().FillMainChannelList();
    form.Form().WriteEmptyDataToForm();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// The application lives until the process ends, and fontconfig's caches with it; LeakSanitizer's
// check at exit would report them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Qt loads fonts and their fontconfig data once, on the first window, and keeps them: done here,
// before libFuzzer starts counting each input's allocations, so that it does not take them for a
// leak of that input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string record(sizeof(TDeviceSettings::bytes), '\0');
    LLVMFuzzerTestOneInput(nullptr, 0);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(record.data()), record.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::FuzzScratchFile opened(".tkconf");
    static const fuzz::FuzzScratchFile saved("-saved.tkconf");
    Application();
    ErrorLogFileName = "/dev/null";

    int messages = 0;
    TKelmetWindow form;
    PrepareForm(form);
    form.MessageBoxHandler = [&](const QString&, const QString&, int) { ++messages; };
    QString chosen = QString::fromStdString(opened.write(std::string_view(reinterpret_cast<const char*>(data), size)));
    form.FileChooserHandler = [&](const TFileDialogSettings&) { return chosen; };
    form.Form().OnOpenFileToolClick();

    chosen = QString::fromStdString(saved.write(""));
    messages = 0;
    form.Form().OnSaveFileToolClick();
    if (messages > 0) return 0;  // the form's check refused what the file held, and said so
    const std::string first = ReadAll(chosen.toStdString());
    if (first.size() != sizeof(TDeviceSettings::bytes)) std::abort();

    TKelmetWindow again;
    PrepareForm(again);
    again.MessageBoxHandler = [&](const QString&, const QString&, int) { ++messages; };
    again.FileChooserHandler = [&](const TFileDialogSettings&) { return chosen; };
    again.Form().OnOpenFileToolClick();
    again.Form().OnSaveFileToolClick();
    if (messages > 0 || ReadAll(chosen.toStdString()) != first) std::abort();
    return 0;
}
