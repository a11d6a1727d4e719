// drosvel: the firmware updater window. It takes the images Base.bin, UBoot.bin and Boot.bin from
// its own folder, or from --images DIR, and finds the button by itself: plugged in (udev) or
// simulated (the registry folder).

#include <QApplication>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/CommonUtils.h"
#include "platform/CombinedDeviceSource.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtSerialPort.h"
#include "platform/qt/QtTranslations.h"
#include "platform/qt/RegistryDeviceSource.h"
#include "platform/qt/UdevDeviceSource.h"
#include "i18n/UiLanguage.h"
#include "updater/DrosvelArguments.h"
#include "updater/DrosvelMainForm.h"
#include "updater/qt/DrosvelWindow.h"

int main(int argc, char* argv[]) {
    // --help and --version are answered before the application exists: they need no display.
    const ostrel::TDrosvelArguments early =
        ostrel::ParseDrosvelArguments(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (early.Help) {
        std::fputs(ostrel::kDrosvelUsage, stdout);
        return 0;
    }
    if (early.Version) {
        std::printf("drosvel %s\n", ostrel::ProgramShortVersion().c_str());
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("drosvel"));

    // Read again without the options Qt took for itself (-platform, -style, ...), and without
    // --lang, which chooses the window's language; Qt's own texts follow it.
    QStringList all = QCoreApplication::arguments();
    const ostrel::UiLanguage language = ostrel::ChooseUiLanguage(all);
    ostrel::InstallUiLanguage(language);
    if (language == ostrel::UiLanguage::Russian) ostrel::LoadQtTranslations(app);
    std::vector<std::string> arguments;
    for (qsizetype i = 1; i < all.size(); ++i) arguments.push_back(all[i].toStdString());
    ostrel::TDrosvelArguments parsed = ostrel::ParseDrosvelArguments(arguments);
    if (!parsed.Error.empty()) {
        std::fprintf(stderr, "drosvel: %s\n%s", parsed.Error.c_str(), ostrel::kDrosvelUsage);
        return 2;
    }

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

    ostrel::TDrosvelMainForm form(std::move(environment), window);
    window.onUpdateClicked = [&form] { form.OnUpdateButtonClick(); };
    window.isUpdating = [&form] { return form.UpdateInProgress; };
    window.onCancelRequested = [&form] { form.CancelUpdate(); };
    form.OnFormCreate();
    const int code = QApplication::exec();
    form.OnFormDestroy();
    return code;
}
