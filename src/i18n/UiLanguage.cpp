#include "i18n/UiLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ostrel {

namespace {
// The English translation, built from ostrel_en.ts into the programs' resources.
const char* const kEnglishTranslation = ":/i18n/ostrel_en.qm";
const char* const kLanguageVariable = "LANGUAGE";
// Qt's translation of its own texts into Russian, and the folder beside the program where an
// installation without Qt's translations folder carries it.
const char* const kQtRussianTranslation = "qtbase_ru";
const char* const kProgramTranslationsFolder = "translations";

// Makes the application keep the translator for the rest of its life.
bool Install(std::unique_ptr<QTranslator> translator)
{
    if (!translator || !QCoreApplication::installTranslator(translator.get()))
        return false;
    translator.release()->setParent(QCoreApplication::instance());
    return true;
}
}  // namespace

bool UiLanguageNamed(const QString& name, UiLanguage& language)
{
    const QString code = name.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('.'), 0, 0).toLower();
    if (code == QLatin1String("ru")) {
        language = UiLanguage::Russian;
        return true;
    }
    if (code == QLatin1String("en")) {
        language = UiLanguage::English;
        return true;
    }
    return false;
}

UiLanguage ChooseUiLanguage(QStringList& arguments, QString* error)
{
    UiLanguage language = UiLanguage::English;
    const QString option = QLatin1String("--") + QLatin1String(kLanguageOptionName);
    bool forced = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString value;
        qsizetype taken = 0;
        if (arguments[i] == option && i + 1 < arguments.size()) {
            value = arguments[i + 1];
            taken = 2;
        } else if (arguments[i].startsWith(option + QLatin1Char('='))) {
            value = arguments[i].mid(option.size() + 1);
            taken = 1;
        } else {
            continue;
        }
        arguments.remove(i, taken);
        forced = UiLanguageNamed(value, language);
        if (!forced && error)
            *error = QStringLiteral("unknown language '%1' (ru or en)").arg(value);
        break;
    }
    if (forced)
        return language;
    // LANGUAGE is a list of preferences ("en:ru"); the first one decides.
    const QString preferred = qEnvironmentVariable(kLanguageVariable).section(QLatin1Char(':'), 0, 0);
    if (UiLanguageNamed(preferred, language))
        return language;
    return QLocale::system().language() == QLocale::Russian ? UiLanguage::Russian : UiLanguage::English;
}

std::unique_ptr<QTranslator> LoadUiTranslation(UiLanguage language)
{
    if (language == UiLanguage::Russian)
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QString::fromLatin1(kEnglishTranslation)))
        return nullptr;
    return translator;
}

std::unique_ptr<QTranslator> LoadQtTranslation(UiLanguage language)
{
    if (language != UiLanguage::Russian)
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    const QString name = QString::fromLatin1(kQtRussianTranslation);
    const QString besideProgram =
        QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kProgramTranslationsFolder));
    for (const QString& folder : {QLibraryInfo::path(QLibraryInfo::TranslationsPath), besideProgram})
        if (translator->load(name, folder))
            return translator;
    return nullptr;
}

bool InstallUiLanguage(UiLanguage language)
{
    // Qt's dialogs in Russian where its translation is there; without it they keep Qt's English.
    Install(LoadQtTranslation(language));
    if (language == UiLanguage::Russian)
        return true;  // the texts as the code holds them
    return Install(LoadUiTranslation(language));
}

}  // namespace ostrel
