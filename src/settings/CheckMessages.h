#pragma once
// The messages of the checks before writing, as the configurator window shows them (UTF-8).

#include "common/TextId.h"

namespace ostrel::check_messages {

inline constexpr const char* kEnterSubscriberNumber =
    OSTREL_TEXT("CheckMessages", "Ошибка: Введите абонентский номер");
inline constexpr const char* kEnterVoicePhone =
    OSTREL_TEXT("CheckMessages", "Ошибка: Введите телефонный номер Голос");
inline constexpr const char* kEnterCsdPhone =
    OSTREL_TEXT("CheckMessages", "Ошибка: Введите телефонный номер CSD");
inline constexpr const char* kEnterGprsAddress = OSTREL_TEXT("CheckMessages", "Ошибка: Введите адрес GPRS");
// The window adds the setting's label after a colon.
inline constexpr const char* kControlCharacter =
    OSTREL_TEXT("CheckMessages", "Ошибка: Недопустимые символы в настройке");
// Only a record from elsewhere can hold these; the form always shows a known channel and profile.
inline constexpr const char* kUnknownChannels =
    OSTREL_TEXT("CheckMessages", "Ошибка: Неизвестные каналы передачи");
inline constexpr const char* kUnknownWorkProfile =
    OSTREL_TEXT("CheckMessages", "Ошибка: Неизвестный профиль работы");

}  // namespace ostrel::check_messages
