// kelmet: the configurator window.

#include "configurator/KelmetMainForm.h"
#include "configurator/KelmetScreenshots.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelmet"));

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Ostrel alarm button configurator"));
    options.addHelpOption();
    const QCommandLineOption screenshots(QStringLiteral("screenshots"),
                                         QStringLiteral("Write a PNG of each settings page into DIR and exit."),
                                         QStringLiteral("DIR"));
    options.addOption(screenshots);
    options.process(app);

    ostrel::TKelmetMainForm form;
    if (const QScreen* screen = QApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.show();

    if (options.isSet(screenshots)) {
        QString error;
        const QStringList written = ostrel::WritePageScreenshots(form, options.value(screenshots), error);
        QTextStream out(error.isEmpty() ? stdout : stderr);
        for (const QString& path : written)
            out << path << '\n';
        if (!error.isEmpty()) {
            out << "kelmet: " << error << '\n';
            return 1;
        }
        return 0;
    }
    return QApplication::exec();
}
