// The windows' language: how it is chosen, and the English translation, which must have every user
// text of the sources translated.

#include "i18n/UiLanguage.h"

#include "common/TempFolder.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace ostrel {
namespace {

// LANGUAGE set (or unset) for one case, and back afterwards.
class LanguageVariable {
public:
    explicit LanguageVariable(const char* value) : old_(qgetenv("LANGUAGE")), had_(qEnvironmentVariableIsSet("LANGUAGE"))
    {
        if (value)
            qputenv("LANGUAGE", value);
        else
            qunsetenv("LANGUAGE");
    }
    ~LanguageVariable()
    {
        if (had_)
            qputenv("LANGUAGE", old_);
        else
            qunsetenv("LANGUAGE");
    }

private:
    QByteArray old_;
    bool had_;
};

TEST(UiLanguage, TheOptionThenLanguageThenTheLocaleChoose)
{
    const UiLanguage byLocale = QLocale::system().language() == QLocale::Russian ? UiLanguage::Russian : UiLanguage::English;
    struct Case {
        QStringList arguments;
        const char* language;  // LANGUAGE, or unset
        UiLanguage expected;
        QStringList left;      // the arguments the program goes on with
    };
    const QString p = QStringLiteral("kelmet");
    const Case cases[] = {
        {{p, QStringLiteral("--lang"), QStringLiteral("en")}, "ru", UiLanguage::English, {p}},
        {{p, QStringLiteral("--lang=ru"), QStringLiteral("-x")}, "en", UiLanguage::Russian, {p, QStringLiteral("-x")}},
        {{p}, "en", UiLanguage::English, {p}},
        {{p}, "en_GB:ru", UiLanguage::English, {p}},
        {{p}, "ru_RU.UTF-8", UiLanguage::Russian, {p}},
        {{p}, "de", byLocale, {p}},
        {{p}, nullptr, byLocale, {p}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString() + " LANGUAGE=" + (c.language ? c.language : "-"));
        LanguageVariable variable(c.language);
        QStringList arguments = c.arguments;
        EXPECT_EQ(ChooseUiLanguage(arguments), c.expected);
        EXPECT_EQ(arguments, c.left);
    }
    QStringList unknown{p, QStringLiteral("--lang"), QStringLiteral("xx")};
    QString error;
    LanguageVariable variable("en");
    EXPECT_EQ(ChooseUiLanguage(unknown, &error), UiLanguage::English);
    EXPECT_NE(error.indexOf(QStringLiteral("xx")), -1);
}

TEST(UiLanguage, EnglishIsBuiltInAndRussianNeedsNoTranslation)
{
    EXPECT_EQ(LoadUiTranslation(UiLanguage::Russian), nullptr);
    const std::unique_ptr<QTranslator> english = LoadUiTranslation(UiLanguage::English);
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->translate("ostrel::TKelmetMainForm", "Считать"), QStringLiteral("Read"));
    EXPECT_EQ(english->translate("ChannelModes", "Голос"), QStringLiteral("Voice"));
}

// Qt's own dialogs speak Russian too: the file dialog's words come from Qt's translation.
TEST(UiLanguage, QtsOwnDialogsAreTranslatedIntoRussian)
{
    EXPECT_EQ(LoadQtTranslation(UiLanguage::English), nullptr);
    const std::unique_ptr<QTranslator> russian = LoadQtTranslation(UiLanguage::Russian);
    ASSERT_NE(russian, nullptr) << "qtbase_ru.qm is missing from Qt's translations folder";
    EXPECT_EQ(russian->translate("QFileDialog", "Folder"), QStringLiteral("Папка"));
}

// The printf conversions of a format, in order.
QStringList Conversions(const QString& format)
{
    QStringList found;
    static const QRegularExpression conversion(QStringLiteral("%[-+ #0-9.]*(?:ll|l|h)?[dsuxXc%]"));
    for (auto it = conversion.globalMatch(format); it.hasNext();)
        found.append(it.next().captured());
    return found;
}

// The text of a source or translation element: its characters, with the control characters that
// the file writes as <byte value="xd"/>.
QString ReadTsText(QXmlStreamReader& xml)
{
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("byte")) {
            text += QChar(xml.attributes().value(QLatin1String("value")).toString().mid(1).toUShort(nullptr, 16));
        } else if (xml.isEndElement() && xml.name() != QLatin1String("byte")) {
            break;
        }
    }
    return text;
}

// Each message of a translation source: its text and whether its translation is done.
struct TsMessage {
    QString context, source, translation;
    bool finished = false;
};

std::vector<TsMessage> ReadTs(const QString& path)
{
    std::vector<TsMessage> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    TsMessage message;
    bool vanished = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("message")) {
            message = {context, {}, {}, false};
        } else if (xml.isStartElement() && xml.name() == QLatin1String("source")) {
            message.source = ReadTsText(xml);
        } else if (xml.isStartElement() && xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            vanished = type == QLatin1String("vanished") || type == QLatin1String("obsolete");
            message.finished = type.isEmpty();
            message.translation = ReadTsText(xml);
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message") && !vanished) {
            messages.push_back(message);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

// The translation source as kept in the repository, and as the sources ask for it today (lupdate
// run over them on a copy): every text is there and translated, none empty or unfinished.
TEST(UiLanguage, EveryTextOfTheSourcesHasAFinishedEnglishTranslation)
{
    const QString kept = QStringLiteral(OSTREL_TS_PATH);
    testing::TempFolder folder;
    const QString fresh = QString::fromStdString(folder.file("fresh_en.ts"));
    ASSERT_TRUE(QFile::copy(kept, fresh));
    QProcess lupdate;
    lupdate.setWorkingDirectory(QStringLiteral(OSTREL_SOURCE_DIR));
    lupdate.start(QStringLiteral(OSTREL_LUPDATE),
                  {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                   QStringLiteral("-source-language"), QStringLiteral("ru"), QStringLiteral("-target-language"),
                   QStringLiteral("en"), QStringLiteral("-tr-function-alias"), QStringLiteral("QT_TRANSLATE_NOOP+=OSTREL_TEXT"),
                   QStringLiteral("-I"), QStringLiteral("src"), QStringLiteral("src/configurator"),
                   QStringLiteral("src/settings"), QStringLiteral("src/updater"), QStringLiteral("-ts"), fresh});
    ASSERT_TRUE(lupdate.waitForFinished(60000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

    for (const QString& path : {kept, fresh}) {
        SCOPED_TRACE(path.toStdString());
        const std::vector<TsMessage> messages = ReadTs(path);
        EXPECT_GT(messages.size(), 90u);
        for (const TsMessage& m : messages) {
            EXPECT_TRUE(m.finished && !m.translation.trimmed().isEmpty())
                << m.context.toStdString() << ": " << m.source.toStdString()
                << " (run scripts/update-translations and translate it)";
            // A format is filled by printf: the translation keeps its conversions, in order, and
            // its line breaks.
            EXPECT_EQ(Conversions(m.translation), Conversions(m.source)) << m.source.toStdString();
            EXPECT_EQ(m.translation.count(QLatin1Char('\r')) > 0, m.source.count(QLatin1Char('\r')) > 0)
                << m.source.toStdString();
        }
    }
}

}  // namespace
}  // namespace ostrel
