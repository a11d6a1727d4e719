#include "platform/qt/QtTranslations.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace ostrel {

namespace {
// "qt" names the meta catalogue that pulls in qtbase and the other modules' texts.
constexpr const char* kQtCatalogue = "qt";
constexpr const char* kTranslationsBesideProgram = "/translations";
}  // namespace

QString LoadQtTranslations(QCoreApplication& app)
{
    const QLocale language(QString::fromLatin1(kWindowLanguage));
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QCoreApplication::applicationDirPath() + QString::fromLatin1(kTranslationsBesideProgram)};
    for (const QString& folder : folders) {
        auto* translator = new QTranslator(&app);  // lives as long as the application
        if (translator->load(language, QString::fromLatin1(kQtCatalogue), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return translator->filePath();
        }
        delete translator;
    }
    return {};
}

}  // namespace ostrel
