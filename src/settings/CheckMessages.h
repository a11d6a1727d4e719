#pragma once
// The messages of the checks before writing, as the configurator window shows them (UTF-8).

namespace ostrel::check_messages {

inline constexpr const char* kEnterSubscriberNumber = "Ошибка: Введите абонентский номер";
inline constexpr const char* kEnterVoicePhone = "Ошибка: Введите телефонный номер Голос";
inline constexpr const char* kEnterCsdPhone = "Ошибка: Введите телефонный номер CSD";
inline constexpr const char* kEnterGprsAddress = "Ошибка: Введите адрес GPRS";
// The window adds the setting's label after a colon.
inline constexpr const char* kControlCharacter = "Ошибка: Недопустимые символы в настройке";
// Only a record from elsewhere can hold these; the form always shows a known channel and profile.
inline constexpr const char* kUnknownChannels = "Ошибка: Неизвестные каналы передачи";
inline constexpr const char* kUnknownWorkProfile = "Ошибка: Неизвестный профиль работы";

}  // namespace ostrel::check_messages
