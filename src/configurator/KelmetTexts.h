#pragma once
// The configurator's own texts (UTF-8, Russian), each its own id for the translation in the
// context kKelmetTextContext (KelmetView::Translate). The messages of the checks before writing are
// the settings model's (settings/CheckMessages.h).

#include "common/TextId.h"

namespace ostrel::kelmet_texts {

inline constexpr const char* kKelmetTextContext = "ostrel::TKelmetMainForm";

// The window's caption and the caption of its message boxes.
inline constexpr const char* kKelmetCaption = OSTREL_TEXT("ostrel::TKelmetMainForm", "Конфигуратор Кнопки");
inline constexpr const char* kCaptionVersionPrefix = " v";

// Connection panel.
inline constexpr const char* kConnected = OSTREL_TEXT("ostrel::TKelmetMainForm", "Подключена");
inline constexpr const char* kDisconnected = OSTREL_TEXT("ostrel::TKelmetMainForm", "Отключена");

// Status panel.
inline constexpr const char* kConnectRequest =
    OSTREL_TEXT("ostrel::TKelmetMainForm", "Пожалуйста, подключите Кнопку к компьютеру!");
// The button's port is there but another program holds it open.
inline constexpr const char* kPortInUse =
    OSTREL_TEXT("ostrel::TKelmetMainForm", "Порт Кнопки занят другой программой");
// The button runs its boot-loader updater image: an update was cut off and only the updater can
// finish it.
inline constexpr const char* kUpdaterImageRunning = OSTREL_TEXT(
    "ostrel::TKelmetMainForm", "Обновление Кнопки было прервано. Завершите его программой обновления.");
inline constexpr const char* kReadComplete = OSTREL_TEXT("ostrel::TKelmetMainForm", "Чтение завершено");
inline constexpr const char* kWriteComplete =
    OSTREL_TEXT("ostrel::TKelmetMainForm", "Запись завершена");
inline constexpr const char* kWrongAnswer =
    OSTREL_TEXT("ostrel::TKelmetMainForm", "Неправильный ответ от Кнопки. Переподключите Кнопку.");
inline constexpr const char* kNoAnswer =
    OSTREL_TEXT("ostrel::TKelmetMainForm", "Не получен ответ от Кнопки. Переподключите Кнопку.");
inline constexpr const char* kOperationCancelled =
    OSTREL_TEXT("ostrel::TKelmetMainForm", "Операция прервана");
inline constexpr const char* kSaveComplete =
    OSTREL_TEXT("ostrel::TKelmetMainForm", "Сохранение завершено");
// A completed read or write in which the button refused rows: the prefix, then their labels.
inline constexpr const char* kNotReadPrefix =
    OSTREL_TEXT("ostrel::TKelmetMainForm", "Не считаны настройки: ");
inline constexpr const char* kNotWrittenPrefix =
    OSTREL_TEXT("ostrel::TKelmetMainForm", "Не записаны настройки: ");
// The mark of a setting the button would not read (the control's tool tip).
inline constexpr const char* kNotReadMark = OSTREL_TEXT(
    "ostrel::TKelmetMainForm",
    "Кнопка не сообщила эту настройку. Запись оставит ее значение в Кнопке, пока вы не введете новое.");
// Read or Write that could not start (no button ready, or a command still outstanding).
inline constexpr const char* kButtonNotReady =
    OSTREL_TEXT("ostrel::TKelmetMainForm", "Кнопка не готова. Повторите операцию.");
// A file operation while the button still goes on with a read or write that was cancelled.
inline constexpr const char* kSettingsExchangeRunning =
    OSTREL_TEXT("ostrel::TKelmetMainForm", "Кнопка ещё не закончила обмен настройками. Повторите операцию.");
// Settings files.
inline constexpr const char* kNotASettingsFile =
    OSTREL_TEXT("ostrel::TKelmetMainForm", "Файл не является файлом конфигурации Кнопки");
inline constexpr const char* kFileOpenFailed =
    OSTREL_TEXT("ostrel::TKelmetMainForm", "Не удалось открыть файл конфигурации");
inline constexpr const char* kFileSaveFailed =
    OSTREL_TEXT("ostrel::TKelmetMainForm", "Не удалось сохранить файл конфигурации");

// The settings-file dialogs.
inline constexpr const char* kOpenDialogTitle =
    OSTREL_TEXT("ostrel::TKelmetMainForm", "Открыть настройки из файла конфигурации");
inline constexpr const char* kSaveDialogTitle =
    OSTREL_TEXT("ostrel::TKelmetMainForm", "Сохранить настройки в файл конфигурации");
inline constexpr const char* kSettingsFileFilter =
    OSTREL_TEXT("ostrel::TKelmetMainForm", "Файл конфигурации Кнопки (*.tkconf)");
inline constexpr const char* kSettingsFileSuffix = "tkconf";
inline constexpr const char* kSettingsFileStartFolder = ".";

}  // namespace ostrel::kelmet_texts
