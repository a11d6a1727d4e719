#pragma once
// The configurator's own texts for the status bar and the settings files (UTF-8); the messages of
// the checks before writing are the settings model's (settings/CheckMessages.h).

namespace ostrel::kelmet_texts {

// Connection panel.
inline constexpr const char* kConnected = "Подключена";
inline constexpr const char* kDisconnected = "Отключена";

// Status panel.
inline constexpr const char* kConnectRequest = "Пожалуйста, подключите Кнопку к компьютеру!";
// The button runs its boot-loader updater image: an update was cut off and only the updater can
// finish it.
inline constexpr const char* kUpdaterImageRunning =
    "Обновление Кнопки было прервано. Завершите его программой обновления.";
inline constexpr const char* kReadComplete = "Чтение завершено";
inline constexpr const char* kWriteComplete = "Запись завершена";
inline constexpr const char* kWrongAnswer = "Неправильный ответ от Кнопки. Переподключите Кнопку.";
inline constexpr const char* kNoAnswer = "Не получен ответ от Кнопки. Переподключите Кнопку.";
inline constexpr const char* kOperationCancelled = "Операция прервана";
inline constexpr const char* kSaveComplete = "Сохранение завершено";
// A completed read or write in which the button refused rows: the prefix, then their labels.
inline constexpr const char* kNotReadPrefix = "Не считаны настройки: ";
inline constexpr const char* kNotWrittenPrefix = "Не записаны настройки: ";
// Read or Write that could not start (no button ready, or a command still outstanding).
inline constexpr const char* kButtonNotReady = "Кнопка не готова. Повторите операцию.";
// A file operation while the button still goes on with a read or write that was cancelled.
inline constexpr const char* kSettingsExchangeRunning = "Кнопка ещё не закончила обмен настройками. Повторите операцию.";
// Settings files.
inline constexpr const char* kNotASettingsFile = "Файл не является файлом конфигурации Кнопки";
inline constexpr const char* kFileOpenFailed = "Не удалось открыть файл конфигурации";
inline constexpr const char* kFileSaveFailed = "Не удалось сохранить файл конфигурации";

// The settings-file dialogs.
inline constexpr const char* kOpenDialogTitle = "Открыть настройки из файла конфигурации";
inline constexpr const char* kSaveDialogTitle = "Сохранить настройки в файл конфигурации";
inline constexpr const char* kSettingsFileFilter = "Файл конфигурации Кнопки (*.tkconf)";
inline constexpr const char* kSettingsFileSuffix = "tkconf";

}  // namespace ostrel::kelmet_texts
