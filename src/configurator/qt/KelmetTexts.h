#pragma once
// The configurator's own texts for the status bar and the settings files (UTF-8, Russian), marked
// for translation: the window shows them through tr(). The messages of the checks before writing
// are the settings model's (settings/CheckMessages.h).

#include <QtGlobal>

namespace ostrel::kelmet_texts {

// Connection panel.
inline constexpr const char* kConnected = QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Подключена");
inline constexpr const char* kDisconnected = QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Отключена");

// Status panel.
inline constexpr const char* kConnectRequest =
    QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Пожалуйста, подключите Кнопку к компьютеру!");
// The button's port is there but another program holds it open.
inline constexpr const char* kPortInUse =
    QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Порт Кнопки занят другой программой");
// The button runs its boot-loader updater image: an update was cut off and only the updater can
// finish it.
inline constexpr const char* kUpdaterImageRunning = QT_TRANSLATE_NOOP(
    "ostrel::TKelmetMainForm", "Обновление Кнопки было прервано. Завершите его программой обновления.");
inline constexpr const char* kReadComplete = QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Чтение завершено");
inline constexpr const char* kWriteComplete =
    QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Запись завершена");
inline constexpr const char* kWrongAnswer =
    QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Неправильный ответ от Кнопки. Переподключите Кнопку.");
inline constexpr const char* kNoAnswer =
    QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Не получен ответ от Кнопки. Переподключите Кнопку.");
inline constexpr const char* kOperationCancelled =
    QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Операция прервана");
inline constexpr const char* kSaveComplete =
    QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Сохранение завершено");
// A completed read or write in which the button refused rows: the prefix, then their labels.
inline constexpr const char* kNotReadPrefix =
    QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Не считаны настройки: ");
inline constexpr const char* kNotWrittenPrefix =
    QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Не записаны настройки: ");
// The mark of a setting the button would not read (the control's tool tip).
inline constexpr const char* kNotReadMark = QT_TRANSLATE_NOOP(
    "ostrel::TKelmetMainForm",
    "Кнопка не сообщила эту настройку. Запись оставит ее значение в Кнопке, пока вы не введете новое.");
// Read or Write that could not start (no button ready, or a command still outstanding).
inline constexpr const char* kButtonNotReady =
    QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Кнопка не готова. Повторите операцию.");
// A file operation while the button still goes on with a read or write that was cancelled.
inline constexpr const char* kSettingsExchangeRunning =
    QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Кнопка ещё не закончила обмен настройками. Повторите операцию.");
// Settings files.
inline constexpr const char* kNotASettingsFile =
    QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Файл не является файлом конфигурации Кнопки");
inline constexpr const char* kFileOpenFailed =
    QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Не удалось открыть файл конфигурации");
inline constexpr const char* kFileSaveFailed =
    QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Не удалось сохранить файл конфигурации");

// The settings-file dialogs.
inline constexpr const char* kOpenDialogTitle =
    QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Открыть настройки из файла конфигурации");
inline constexpr const char* kSaveDialogTitle =
    QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Сохранить настройки в файл конфигурации");
inline constexpr const char* kSettingsFileFilter =
    QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Файл конфигурации Кнопки (*.tkconf)");
inline constexpr const char* kSettingsFileSuffix = "tkconf";

}  // namespace ostrel::kelmet_texts
