// kelmet: the configurator window. It finds the button by itself: plugged in (udev) or simulated
// (the registry folder).

#include "common/CommonUtils.h"
#include "configurator/qt/KelmetWindow.h"
#include "configurator/qt/KelmetScreenshots.h"
#include "i18n/UiLanguage.h"
#include "platform/CombinedDeviceSource.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtSerialPort.h"
#include "platform/qt/QtTranslations.h"
#include "platform/qt/RegistryDeviceSource.h"
#include "platform/qt/UdevDeviceSource.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

// Example: an available area centred at (960,520) and an 800×600 window put its top-left corner at
// (561,221); with no primary screen the window is not moved.
void CentreOnScreen(QWidget& window)
{
    if (const QScreen* screen = QApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

// --help and --version are answered by a core application: no window, no display needed.
bool AsksForHelpOrVersion(int argc, char* argv[])
{
    // The scan starts after the program name; a "--" ends the options, so in "kelmet -- -h" the
    // "-h" is a file name and false is returned.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--")
            return false;
        if (argument == "-h" || argument == "--help" || argument == "-?" || argument == "-V" || argument == "--version")
            return true;
    }
    return false;
}

// Both the core-application path and the window path build this, so they accept and describe the
// same options.
struct KelmetOptions {
    QCommandLineParser parser;
    QCommandLineOption logDir{QStringLiteral("log-dir"),
                              QStringLiteral("Write the logs into DIR (default: $OSTREL_LOG_DIR, else ~/.local/state/ostrel)."),
                              QStringLiteral("DIR")};
    QCommandLineOption screenshots{QStringLiteral("screenshots"),
                                   QStringLiteral("Write a PNG of each settings page into DIR and exit."),
                                   QStringLiteral("DIR")};
    KelmetOptions()
    {
        parser.setApplicationDescription(QStringLiteral("Ostrel alarm button configurator"));
        parser.addHelpOption();
        // This is declared by hand, so Process answers it itself with the name and version set at
        // the start of main.
        parser.addOption({{QStringLiteral("V"), QStringLiteral("version")}, QStringLiteral("Displays version information.")});
        parser.addOption(logDir);
        parser.addOption(screenshots);
        parser.addOption({QString::fromLatin1(ostrel::kLanguageOptionName),
                          QStringLiteral("The window's language: ru or en (else LANGUAGE, then the locale)."),
                          QStringLiteral("LANG")});
        parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A settings file (*.tkconf) to open."),
                                     QStringLiteral("[FILE]"));
    }
    // Exits for --help, --version and a wrong command line, as QCommandLineParser::process does.
    void Process(const QStringList& arguments)
    {
        parser.process(arguments);
        // This prints, for example, "kelmet " followed by ProgramShortVersion(), then ends the
        // program with code 0.
        if (parser.isSet(QStringLiteral("version"))) {
            QTextStream(stdout) << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion() << '\n';
            std::exit(0);
        }
        // Only one settings file can be opened: showHelp prints the help and exits with code 1.
        if (parser.positionalArguments().size() > 1)
            parser.showHelp(1);
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    // These static setters need no application object, so both the help path and the window path
    // print the same name and version.
    QCoreApplication::setApplicationName(QStringLiteral("kelmet"));
    QCoreApplication::setApplicationVersion(QString::fromStdString(ostrel::ProgramShortVersion()));
    // In this branch Process exits for help, version or a wrong command line, so no display
    // connection is opened.
    if (AsksForHelpOrVersion(argc, argv)) {
        QCoreApplication app(argc, argv);
        QStringList arguments = QCoreApplication::arguments();
        // The chosen language is neither kept nor installed here; only the removal of the option
        // matters to the parser.
        ostrel::ChooseUiLanguage(arguments);  // takes --lang out
        KelmetOptions().Process(arguments);
    }
    QApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const ostrel::UiLanguage language = ostrel::ChooseUiLanguage(arguments);  // takes --lang out
    ostrel::InstallUiLanguage(language);
    // Qt's own translations are loaded for Russian only; for other languages the standard dialogs
    // keep Qt's built-in texts.
    if (language == ostrel::UiLanguage::Russian)
        ostrel::LoadQtTranslations(app);  // the file dialogs and standard buttons too
    KelmetOptions options;
    // A wrong command line that the pre-check missed exits here, after the display has been
    // opened.
    options.Process(arguments);

    ostrel::TKelmetWindow window;
    CentreOnScreen(window);

    if (options.parser.isSet(options.screenshots)) {
        // The pages as they look after start, without looking for a button.
        window.show();
        QString error;
        const QStringList written = ostrel::WritePageScreenshots(window, options.parser.value(options.screenshots), error);
        QTextStream out(error.isEmpty() ? stdout : stderr);
        for (const QString& path : written)
            out << path << '\n';
        if (!error.isEmpty()) {
            out << "kelmet: " << error << '\n';
            return 1;
        }
        return 0;
    }

    ostrel::QtEventLoop loop;
    ostrel::CombinedDeviceSource source;
    source.add(std::make_unique<ostrel::UdevDeviceSource>());
    source.add(std::make_unique<ostrel::RegistryDeviceSource>());
    // The form is owned by the window, so it lives as long as the window. Env must be filled
    // before OnFormCreate, which throws without a loop or a source.
    ostrel::TKelmetMainForm& form = window.Form();
    form.Env.Loop = &loop;
    form.Env.PortFactory = ostrel::QtSerialPort::factory();
    form.Env.Source = &source;
    form.Env.ProgramPath = QCoreApplication::applicationFilePath().toStdString();
    if (options.parser.isSet(options.logDir))
        form.Env.LogDir = ostrel::NamedLogDir(options.parser.value(options.logDir).toStdString());
    form.OnFormCreate();  // the window shows itself once the loop runs
    if (!form.Controller)
        window.show();  // start-up failed (see the error log): the window still works with files
    // Only the first file is taken, since Process refuses more than one. The zero-delay timer
    // opens it once the event loop runs, after OnFormCreate; the window as context drops the call
    // if the window is gone.
    if (const QStringList files = options.parser.positionalArguments(); !files.isEmpty())
        QTimer::singleShot(0, &window, [&form, file = files.constFirst()] { form.OpenSettingsFile(file.toStdString()); });
    const int code = QApplication::exec();
    // The controller and the source's callback are released here, while the loop and the source
    // still exist.
    form.OnFormClose();
    return code;
}
