// drosvel: the firmware updater window. It takes the images Base.bin, UBoot.bin and Boot.bin from
// its own folder, or from --images DIR, and finds the button by itself: plugged in (udev) or
// simulated (the registry folder).

#include <QApplication>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/CommandLineConventions.h"
#include "common/CommonUtils.h"
#include "firmware/TrustedKeys.h"
#include "platform/CombinedDeviceSource.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtSerialPort.h"
#include "platform/qt/QtTranslations.h"
#include "platform/qt/RegistryDeviceSource.h"
#include "platform/qt/UdevDeviceSource.h"
#include "i18n/UiLanguage.h"
#include "updater/DrosvelArguments.h"
#include "updater/DrosvelMainForm.h"
#include "updater/UpdaterTexts.h"
#include "updater/qt/DrosvelWindow.h"

int main(int argc, char* argv[]) {
    // Help, version and a malformed option are answered before the application exists: they need
    // no display. Qt's own options (-platform, -style, ...) are still among the arguments here.
    const ostrel::TDrosvelArguments early = ostrel::ParseDrosvelArguments(
        std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), ostrel::TOtherArguments::Keep);
    if (const std::optional<int> code = ostrel::AnswerInsteadOfRunning(ostrel::kDrosvelProgramName, early.Parsing))
        return *code;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("drosvel"));

    // Read again without the options Qt took for itself: whatever is left must be the updater's.
    // --lang chooses the window's language; Qt's own texts follow it.
    QStringList all = QCoreApplication::arguments();
    std::vector<std::string> arguments;
    for (qsizetype i = 1; i < all.size(); ++i) arguments.push_back(all[i].toStdString());
    ostrel::TDrosvelArguments parsed = ostrel::ParseDrosvelArguments(arguments);
    if (const std::optional<int> code = ostrel::AnswerInsteadOfRunning(ostrel::kDrosvelProgramName, parsed.Parsing))
        return *code;
    const ostrel::UiLanguage language = ostrel::ChooseUiLanguage(all);
    ostrel::InstallUiLanguage(language);
    if (language == ostrel::UiLanguage::Russian) ostrel::LoadQtTranslations(app);

    ostrel::QtEventLoop loop;
    ostrel::CombinedDeviceSource source;
    source.add(std::make_unique<ostrel::UdevDeviceSource>());
    source.add(std::make_unique<ostrel::RegistryDeviceSource>());

    // The window stays hidden until the start-up checks have passed; closing it ends the program.
    ostrel::TDrosvelWindow window;
    QObject::connect(&window, &ostrel::TDrosvelWindow::windowClosed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    ostrel::TDrosvelEnvironment environment;
    environment.Loop = &loop;
    environment.PortFactory = ostrel::QtSerialPort::factory();
    environment.Source = &source;
    environment.ProgramPath = QCoreApplication::applicationFilePath().toStdString();
    environment.ImagesDir = parsed.ImagesDir;
    if (!parsed.LogDir.empty())
        environment.LogDir = ostrel::NamedLogDir(parsed.LogDir);
    environment.Arguments = std::move(parsed.FormArguments);
    // Keys in the user's trusted-keys folder make the window take signed releases only.
    const ostrel::firmware::TrustedKeys trusted = ostrel::firmware::LoadTrustedKeys({}, ostrel::firmware::TrustedKeysFolder());
    if (!trusted.ok()) {
        window.ShowMessageBox(trusted.error, window.Translate(ostrel::updater_texts::kMessageBoxCaption),
                              ostrel::kMessageBoxIconError);
        return 2;
    }
    environment.Trust.keys = trusted.keys;

    ostrel::TDrosvelMainForm form(std::move(environment), window);
    window.onUpdateClicked = [&form] { form.OnUpdateButtonClick(); };
    window.isUpdating = [&form] { return form.UpdateInProgress; };
    window.onCancelRequested = [&form] { form.CancelUpdate(); };
    form.OnFormCreate();
    const int code = QApplication::exec();
    form.OnFormDestroy();
    return code;
}
