#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus) in Russian, for windows that speak
// Russian: Qt's texts are English otherwise, whatever language the rest of the window speaks.

#include <QCoreApplication>
#include <QString>

namespace ostrel {

inline constexpr const char* kWindowLanguage = "ru";

// Installs Qt's translations into kWindowLanguage from Qt's translations folder, or from a
// "translations" folder beside the program (a copied install). Returns the file loaded, empty
// when none was found: Qt's texts then stay English and nothing else changes.
QString LoadQtTranslations(QCoreApplication& app);

}  // namespace ostrel
