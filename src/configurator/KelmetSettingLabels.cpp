#include "configurator/KelmetSettingLabels.h"

#include <array>
#include <utility>

namespace ostrel {

namespace {
// Parameters with a visible control. The others (TCMN1, TCMN2, AXLMD, TSTMD, AKBMD, BPGSM and the
// hidden PINGT) are named by their parameter names.
constexpr std::array<std::pair<std::string_view, const char*>, 32> kLabels = {{
    {"APNN1", "Название точки доступа (APN)"},
    {"GPRSU", "Имя пользователя"},
    {"GPRSP", "Пароль"},
    {"ADRN1", "Адрес сервера"},
    {"PORT1", "Порт сервера"},
    {"DNSN1", "Основной DNS"},
    {"DNSN2", "Запасной DNS"},
    {"ACKTM", "Интервал ожидания квитанции, с (GPRS)"},
    {"GPRSN", "Количество повторов передачи (GPRS)"},
    {"RCONT", "Период восстановления, мин"},
    {"TNUM1", "Телефонный номер 1 (Голос)"},
    {"TNUM2", "Телефонный номер 2 (Голос)"},
    {"HANDT", "Интервал ожидания HandShake, с"},
    {"KISST", "Интервал ожидания KissOff, с"},
    {"NKISS", "Количество повторов передачи (Голос)"},
    {"DIALN", "Количество наборов номера (Голос)"},
    {"DIALP", "Пауза между наборами номера, мин (Голос)"},
    {"ACCTN", "Абонентский номер"},
    {"MODE", "Каналы передачи"},
    {"KEYTM", "Время срабатывания кнопки, с"},
    {"TNCSD1", "Телефонный номер 1 (CSD)"},
    {"TNCSD2", "Телефонный номер 2 (CSD)"},
    {"ACSDTM", "Интервал ожидания квитанции, с (CSD)"},
    {"CSDN", "Количество повторов передачи (CSD)"},
    {"DCSDN", "Количество наборов номера (CSD)"},
    {"DCSDP", "Пауза между наборами номера, мин (CSD)"},
    {"PWRPF", "Профиль работы"},
    {"ATEST1", "Автотесты, основной канал"},
    {"ATEST2", "Автотесты, резервный канал"},
    {"BPAL", "Звуковое подтверждение нажатия тревожной кнопки"},
    {"LBEEP_T", "Интервал подачи звуковых сигналов при уровне заряда от 10% до 30 %, минуты"},
    {"MBEEP_T", "Интервал подачи звуковых сигналов при уровне заряда меньше 10%, минуты"},
}};
}  // namespace

QString SettingLabel(std::string_view paramName)
{
    for (const auto& [name, label] : kLabels)
        if (name == paramName)
            return QString::fromUtf8(label);
    return QString::fromLatin1(paramName.data(), static_cast<qsizetype>(paramName.size()));
}

QString SettingLabels(const std::vector<std::string>& paramNames, const QString& separator)
{
    QStringList labels;
    for (const std::string& name : paramNames) {
        const QString label = SettingLabel(name);
        if (!labels.contains(label))
            labels.append(label);
    }
    return labels.join(separator);
}

}  // namespace ostrel
