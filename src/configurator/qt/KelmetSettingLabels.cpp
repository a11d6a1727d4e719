/*
 * Maps parameter names to the translated labels of their controls, so that messages name a setting
 * as the user sees it in the window. SettingLabel looks a name up in a fixed table of 32 pairs and
 * translates the stored source text in the window's own translation context. A name missing from
 * the table comes back as the name itself. SettingLabels builds on SettingLabel to turn a list of
 * parameter names into one text.
 */
#include "configurator/qt/KelmetSettingLabels.h"

#include <QCoreApplication>

#include <array>
#include <utility>

namespace ostrel {

namespace {
// The window's own context: a label reads as on its control.
const char* const kLabelContext = "ostrel::TKelmetMainForm";

// Parameters with a visible control. The others (TCMN1, TCMN2, AXLMD, TSTMD, AKBMD, BPGSM and the
// hidden PINGT) are named by their parameter names.
constexpr std::array<std::pair<std::string_view, const char*>, 32> kLabels = {{
    {"APNN1", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Название точки доступа (APN)")},
    {"GPRSU", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Имя пользователя")},
    {"GPRSP", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Пароль")},
    {"ADRN1", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Адрес сервера")},
    {"PORT1", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Порт сервера")},
    {"DNSN1", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Основной DNS")},
    {"DNSN2", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Запасной DNS")},
    {"ACKTM", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Интервал ожидания квитанции, с (GPRS)")},
    {"GPRSN", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Количество повторов передачи (GPRS)")},
    {"RCONT", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Период восстановления, мин")},
    {"TNUM1", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Телефонный номер 1 (Голос)")},
    {"TNUM2", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Телефонный номер 2 (Голос)")},
    {"HANDT", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Интервал ожидания HandShake, с")},
    {"KISST", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Интервал ожидания KissOff, с")},
    {"NKISS", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Количество повторов передачи (Голос)")},
    {"DIALN", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Количество наборов номера (Голос)")},
    {"DIALP", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Пауза между наборами номера, мин (Голос)")},
    {"ACCTN", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Абонентский номер")},
    {"MODE", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Каналы передачи")},
    {"KEYTM", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Время срабатывания кнопки, с")},
    {"TNCSD1", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Телефонный номер 1 (CSD)")},
    {"TNCSD2", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Телефонный номер 2 (CSD)")},
    {"ACSDTM", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Интервал ожидания квитанции, с (CSD)")},
    {"CSDN", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Количество повторов передачи (CSD)")},
    {"DCSDN", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Количество наборов номера (CSD)")},
    {"DCSDP", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Пауза между наборами номера, мин (CSD)")},
    {"PWRPF", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Профиль работы")},
    {"ATEST1", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Автотесты, основной канал")},
    {"ATEST2", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Автотесты, резервный канал")},
    {"BPAL", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Звуковое подтверждение нажатия тревожной кнопки")},
    {"LBEEP_T", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Интервал подачи звуковых сигналов при уровне заряда от 10% до 30 %, минуты")},
    {"MBEEP_T", QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Интервал подачи звуковых сигналов при уровне заряда меньше 10%, минуты")},
}};
}  // namespace

QString SettingLabel(std::string_view paramName)
{
    // A linear search through the table in which the first entry with an equal name wins; its text
    // is translated at call time, so the language loaded at that moment is used.
    for (const auto& [name, label] : kLabels)
        if (name == paramName)
            return QCoreApplication::translate(kLabelContext, label);
    // A name not in the table, such as TCMN1, is returned as its own Latin-1 text, so "TCMN1" is
    // shown as "TCMN1".
    return QString::fromLatin1(paramName.data(), static_cast<qsizetype>(paramName.size()));
}

QString SettingLabels(const std::vector<std::string>& paramNames, const QString& separator)
{
    QStringList labels;
    for (const std::string& name : paramNames) {
        const QString label = SettingLabel(name);
        // Duplicates are dropped by comparing labels, not names, so two names that give one label
        // appear once, and the first occurrence keeps its place in the order.
        if (!labels.contains(label))
            labels.append(label);
    }
    // For example, {"MODE", "TNUM1", "MODE"} with the default separator gives the label of MODE
    // and then the label of TNUM1, joined by ", ".
    return labels.join(separator);
}

}  // namespace ostrel
