// kelmet: the configurator window. It finds the button by itself: plugged in (udev) or simulated
// (the registry folder).

#include "configurator/KelmetMainForm.h"
#include "configurator/KelmetScreenshots.h"
#include "i18n/UiLanguage.h"
#include "platform/CombinedDeviceSource.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtSerialPort.h"
#include "platform/qt/RegistryDeviceSource.h"
#include "platform/qt/UdevDeviceSource.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QTextStream>

#include <memory>

namespace {

// Moves the window so its centre sits on the centre of the primary screen's available area; with
// no primary screen it stays where it is. Example: an available area centred at (960,520) and an
// 800×600 window (rect centre (399,299)) give the position (561,221).
void CentreOnScreen(QWidget& window)
{
    if (const QScreen* screen = QApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

}  // namespace

int main(int argc, char* argv[])
{
    // The application object must exist before any widget is built and before the argument list is
    // read.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelmet"));
    QStringList arguments = QCoreApplication::arguments();
    ostrel::InstallUiLanguage(ostrel::ChooseUiLanguage(arguments));  // takes --lang out

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Ostrel alarm button configurator"));
    options.addHelpOption();
    const QCommandLineOption screenshots(QStringLiteral("screenshots"),
                                         QStringLiteral("Write a PNG of each settings page into DIR and exit."),
                                         QStringLiteral("DIR"));
    options.addOption(screenshots);
    options.addOption(QCommandLineOption(QString::fromLatin1(ostrel::kLanguageOptionName),
                                         QStringLiteral("The window's language: ru or en (else LANGUAGE, then the locale)."),
                                         QStringLiteral("LANG")));
    // The language option is declared so that --help lists it; process() exits on --help or an
    // unknown option.
    options.process(arguments);

    ostrel::TKelmetMainForm form;
    CentreOnScreen(form);

    if (options.isSet(screenshots)) {
        // The pages as they look after start, without looking for a button.
        form.show();
        QString error;
        const QStringList written = ostrel::WritePageScreenshots(form, options.value(screenshots), error);
        // On success the paths go to stdout; after an error the paths written so far and the
        // message all go to stderr.
        QTextStream out(error.isEmpty() ? stdout : stderr);
        for (const QString& path : written)
            out << path << '\n';
        if (!error.isEmpty()) {
            out << "kelmet: " << error << '\n';
            return 1;
        }
        return 0;
    }

    // The form's Env keeps plain pointers to these locals, so they must outlive every use by the
    // form's controller; OnFormClose drops both the source's callback and the controller before
    // they go out of scope.
    ostrel::QtEventLoop loop;
    ostrel::CombinedDeviceSource source;
    source.add(std::make_unique<ostrel::UdevDeviceSource>());
    source.add(std::make_unique<ostrel::RegistryDeviceSource>());
    form.Env.Loop = &loop;
    form.Env.PortFactory = ostrel::QtSerialPort::factory();
    form.Env.Source = &source;
    form.Env.ProgramPath = QCoreApplication::applicationFilePath().toStdString();
    form.OnFormCreate();  // the window shows itself once the loop runs
    // The controller stays empty when OnFormCreate stopped before making it, for instance with no
    // loop or source.
    if (!form.Controller)
        form.show();  // start-up failed (see the error log): the window still works with files
    const int code = QApplication::exec();
    form.OnFormClose();
    return code;
}
