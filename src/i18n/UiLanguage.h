#pragma once
// The language the windows (and the updater texts ostrel prints) speak: Russian, the texts as the
// code holds them, or English through the translation built into the programs.

#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>

namespace ostrel {

enum class UiLanguage { Russian, English };

// The option that forces the language: --lang ru or --lang en.
inline constexpr const char* kLanguageOptionName = "lang";

// The language asked for: "--lang LANG" or "--lang=LANG" among the arguments (taken out of them, so
// that the program's own parsing does not see it), else the first entry of LANGUAGE, else the
// system locale. Russian for a Russian one, English otherwise. error says what was wrong with an
// unknown --lang value (the locale decides then).
UiLanguage ChooseUiLanguage(QStringList& arguments, QString* error = nullptr);

// The language of a name such as "ru", "ru_RU.UTF-8" or "en"; empty or unknown: nothing.
bool UiLanguageNamed(const QString& name, UiLanguage& language);

// The translation of every user text of the windows and the updater into the language; nothing for
// Russian (the texts as the code holds them), or when it cannot be loaded.
std::unique_ptr<QTranslator> LoadUiTranslation(UiLanguage language);

// Qt's own translation of its dialogs' words (the file dialog's "Folder", its buttons) into the
// language: qtbase_ru from Qt's translations folder, or from "translations" beside the program;
// nothing for English (Qt's own words) or when it cannot be found.
std::unique_ptr<QTranslator> LoadQtTranslation(UiLanguage language);

// Makes the application, Qt's own dialogs included, speak the language for the rest of its life.
// False when the translation cannot be loaded (the texts stay Russian).
bool InstallUiLanguage(UiLanguage language);

}  // namespace ostrel
