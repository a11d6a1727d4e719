// Qt's own texts come in the windows' language: the translations Debian's qt6-translations-l10n
// installs are found and used.

#include "platform/qt/QtTranslations.h"

#include <gtest/gtest.h>

#include <QTranslator>

namespace ostrel {
namespace {

TEST(QtTranslationsTest, QtsOwnTextsAreRussian) {
    QCoreApplication& app = *QCoreApplication::instance();
    const QString loaded = LoadQtTranslations(app);
    EXPECT_TRUE(loaded.endsWith(QStringLiteral("qt_ru.qm"))) << loaded.toStdString();
    // The standard buttons of every dialog, the file dialogs' among them.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    // The other tests of this program read Qt's texts in English.
    for (QTranslator* translator : app.findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

}  // namespace
}  // namespace ostrel
