/*
 * Maps a setting's parameter name to the text id of its control's label, using a fixed table of 32
 * name/label pairs built at compile time. Each label is marked with OSTREL_TEXT in the form's
 * translation context, so the lookup returns an untranslated id that the caller translates when it
 * shows it. The lookup is a linear scan, and a name missing from the table yields nullptr.
 */
#include "configurator/KelmetSettingLabels.h"

#include "common/TextId.h"

#include <array>
#include <utility>

namespace ostrel {

namespace {
// Parameters with a visible control. The others (TCMN1, TCMN2, AXLMD, TSTMD, AKBMD, BPGSM and the
// hidden PINGT) are named by their parameter names.
constexpr std::array<std::pair<std::string_view, const char*>, 32> kLabels = {{
    {"APNN1", OSTREL_TEXT("ostrel::TKelmetMainForm", "Название точки доступа (APN)")},
    {"GPRSU", OSTREL_TEXT("ostrel::TKelmetMainForm", "Имя пользователя")},
    {"GPRSP", OSTREL_TEXT("ostrel::TKelmetMainForm", "Пароль")},
    {"ADRN1", OSTREL_TEXT("ostrel::TKelmetMainForm", "Адрес сервера")},
    {"PORT1", OSTREL_TEXT("ostrel::TKelmetMainForm", "Порт сервера")},
    {"DNSN1", OSTREL_TEXT("ostrel::TKelmetMainForm", "Основной DNS")},
    {"DNSN2", OSTREL_TEXT("ostrel::TKelmetMainForm", "Запасной DNS")},
    {"ACKTM", OSTREL_TEXT("ostrel::TKelmetMainForm", "Интервал ожидания квитанции, с (GPRS)")},
    {"GPRSN", OSTREL_TEXT("ostrel::TKelmetMainForm", "Количество повторов передачи (GPRS)")},
    {"RCONT", OSTREL_TEXT("ostrel::TKelmetMainForm", "Период восстановления, мин")},
    {"TNUM1", OSTREL_TEXT("ostrel::TKelmetMainForm", "Телефонный номер 1 (Голос)")},
    {"TNUM2", OSTREL_TEXT("ostrel::TKelmetMainForm", "Телефонный номер 2 (Голос)")},
    {"HANDT", OSTREL_TEXT("ostrel::TKelmetMainForm", "Интервал ожидания HandShake, с")},
    {"KISST", OSTREL_TEXT("ostrel::TKelmetMainForm", "Интервал ожидания KissOff, с")},
    {"NKISS", OSTREL_TEXT("ostrel::TKelmetMainForm", "Количество повторов передачи (Голос)")},
    {"DIALN", OSTREL_TEXT("ostrel::TKelmetMainForm", "Количество наборов номера (Голос)")},
    {"DIALP", OSTREL_TEXT("ostrel::TKelmetMainForm", "Пауза между наборами номера, мин (Голос)")},
    {"ACCTN", OSTREL_TEXT("ostrel::TKelmetMainForm", "Абонентский номер")},
    {"MODE", OSTREL_TEXT("ostrel::TKelmetMainForm", "Каналы передачи")},
    {"KEYTM", OSTREL_TEXT("ostrel::TKelmetMainForm", "Время срабатывания кнопки, с")},
    {"TNCSD1", OSTREL_TEXT("ostrel::TKelmetMainForm", "Телефонный номер 1 (CSD)")},
    {"TNCSD2", OSTREL_TEXT("ostrel::TKelmetMainForm", "Телефонный номер 2 (CSD)")},
    {"ACSDTM", OSTREL_TEXT("ostrel::TKelmetMainForm", "Интервал ожидания квитанции, с (CSD)")},
    {"CSDN", OSTREL_TEXT("ostrel::TKelmetMainForm", "Количество повторов передачи (CSD)")},
    {"DCSDN", OSTREL_TEXT("ostrel::TKelmetMainForm", "Количество наборов номера (CSD)")},
    {"DCSDP", OSTREL_TEXT("ostrel::TKelmetMainForm", "Пауза между наборами номера, мин (CSD)")},
    {"PWRPF", OSTREL_TEXT("ostrel::TKelmetMainForm", "Профиль работы")},
    {"ATEST1", OSTREL_TEXT("ostrel::TKelmetMainForm", "Автотесты, основной канал")},
    {"ATEST2", OSTREL_TEXT("ostrel::TKelmetMainForm", "Автотесты, резервный канал")},
    {"BPAL", OSTREL_TEXT("ostrel::TKelmetMainForm", "Звуковое подтверждение нажатия тревожной кнопки")},
    {"LBEEP_T", OSTREL_TEXT("ostrel::TKelmetMainForm", "Интервал подачи звуковых сигналов при уровне заряда от 10% до 30 %, минуты")},
    {"MBEEP_T", OSTREL_TEXT("ostrel::TKelmetMainForm", "Интервал подачи звуковых сигналов при уровне заряда меньше 10%, минуты")},
}};
}  // namespace

// Matching is exact and case-sensitive on the whole name: "LBEEP_T" finds its label, while "LBEEP"
// or "lbeep_t" find nothing.
const char* SettingLabelId(std::string_view paramName)
{
    // A linear search is enough for 32 entries. No name appears twice in the table, so the first
    // match is the only one and the order of the entries does not change the result.
    for (const auto& [name, label] : kLabels)
        if (name == paramName)
            return label;
    // Reached for any name outside the table, such as "TCMN1", "PINGT" or an empty name. Callers
    // must check for nullptr before using the result as a text id.
    return nullptr;
}

}  // namespace ostrel
