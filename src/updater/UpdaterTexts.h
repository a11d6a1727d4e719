#pragma once
// The updater's user texts (UTF-8). "\r" breaks the line in the info text; the view shows it as a
// line break.

namespace ostrel::updater_texts {

inline constexpr const char* kCaption = "Обновление Тревожной кнопки";
inline constexpr const char* kCaptionVersionPrefix = " v";
inline constexpr const char* kMessageBoxCaption = "Обновление Кнопки";

// Controls as the window starts.
inline constexpr const char* kHardVersionLabel = "Аппаратная версия :";
inline constexpr const char* kCurrSoftVersionLabel = "Программная версия :";
inline constexpr const char* kNewSoftVersionLabel = "Версия обновления :";
inline constexpr const char* kVersionMissing = "Отсутствует";
inline constexpr const char* kInitialInfo = "Подключите изделие к ПК.";
inline constexpr const char* kUpdateButton = "Обновить устройство";

// Start-up checks: one message for the first image that is missing or carries no version.
inline constexpr const char* kMissingBaseBin = "Не обнаружен файл программного обеспечения Кнопки! (Base.bin)";
inline constexpr const char* kMissingUBootBin = "Не обнаружен файл программного обеспечения Кнопки! (UBoot.bin)";
inline constexpr const char* kMissingBootBin = "Не обнаружен файл программного обеспечения Кнопки! (Boot.bin)";

// Software field of a button found already in its boot loader.
inline constexpr const char* kBootLoaderSoftVersion = "Загрузчик";

inline constexpr const char* kConnectRequest = "Пожалуйста, подключите Кнопку к компьютеру!";
// The button is found and its versions are being read (the handshake).
inline constexpr const char* kReadingVersions = "Кнопка подключена. Чтение версий...";
inline constexpr const char* kNoAnswer =
    "Не удается получить ответ от устройства. Пожалуйста, отключите его от компьютера и подключите снова.";
// The main program answered "boot" with ERROR: the button stays out of its boot loader.
inline constexpr const char* kBootLoaderRefused =
    "Кнопка не перешла в режим загрузчика.\r"
    "Попробуйте отключить Кнопку от компьютера и подключить ее снова.";

// The verdict, by rule.
inline constexpr const char* kHardVersionUnknown =
    "Не удалось получить аппаратную версию подключенной к компьютеру Кнопки.\r"
    "Попробуйте отключить Кнопку от компьютера и подключить ее снова.";
inline constexpr const char* kOtherHardwarePrefix = "Это обновление для Кнопки с аппаратной версией ";
inline constexpr const char* kOtherHardwareSuffix = ". \rОбновление Кнопки невозможно.";
inline constexpr const char* kUpdateInProgress = "Идет процесс обновления программного обеспечения Кнопки.";
inline constexpr const char* kUpdateSucceeded =
    "Программное обеспечение подключенного к компьютеру Кнопки успешно обновлено.\r\r"
    "Теперь можно отключить Кнопку от компьютера";
inline constexpr const char* kUpdateFailed =
    "При обновлении программого обеспечения возникли проблемы.\r"
    "Попробуйте отключить Кнопку от компьютера и подключить ее снова.";
inline constexpr const char* kCanUpdate = "Программное обеспечение подключенного к компьютеру Кнопки можно обновить.";
inline constexpr const char* kOlderRelease =
    "В результате обновления в Кнопку будет установлена предыдущая версия программного обеспечения.";
inline constexpr const char* kSameRelease =
    "Версия программного обеспечения, установленного в Кнопке, совпадает с новой версией.\r"
    "Тем не менее, программное обеспечение Кнопки можно обновить.";
inline constexpr const char* kSoftVersionUnknown =
    "Не удалось получить версию программного обеспечения, установленного в Кнопке.\r"
    "Тем не менее, программное обеспечение Кнопки можно обновить.";

// The update.
inline constexpr const char* kStepFormat = "Идет процесс обновления программного обеспечения Кнопки.\r\r          Шаг %d из %d";
inline constexpr const char* kWaitForEnd = "\r\rДождитесь сообщения о завершении обновления.";
inline constexpr const char* kWatchDogFailure =
    "При обновлении программого обеспечения возникли проблемы.\r\r"
    "Пожалуйста, убедитесь в том, что SIM-карта не вставлена и аккумулятор отключен от устройства, "
    "после чего отключите Кнопку от компьютера и подключите ее снова.";


// A button found running its boot-loader updater image (an update was cut off after UBoot.bin was
// started): the update can be finished from where it stopped.
inline constexpr const char* kUpdaterImageSoftVersion = "Обновление загрузчика";
inline constexpr const char* kUpdaterImageFound =
    "Кнопка находится в режиме обновления загрузчика: предыдущее обновление было прервано.\r"
    "Нажмите \"Обновить устройство\", чтобы завершить его.";
inline constexpr const char* kResumingUpdate = "Продолжение прерванного обновления программного обеспечения Кнопки.";

// What the update waits for, and for how long at most (seconds).
inline constexpr const char* kWaitingForRestartFormat = "\r\rКнопка перезапускается. Ожидание: до %d с.";
inline constexpr const char* kWaitingForReturnFormat =
    "\r\rКнопка отключилась от компьютера при перезапуске. Ожидание ее возвращения: до %d с.";
inline constexpr const char* kWaitingForImageCheckFormat = "\r\rФайл передан, Кнопка проверяет его. Ожидание: до %d с.";

// The button refused a step: the update ends at once. %s: the file or the command.
inline constexpr const char* kImageRefusedFormat =
    "Кнопка отвергла файл %s. Обновление остановлено.\r"
    "Отключите Кнопку от компьютера, подключите ее снова и повторите обновление.";
inline constexpr const char* kCommandRefusedFormat =
    "Кнопка отказалась выполнить команду \"%s\". Обновление остановлено.\r"
    "Отключите Кнопку от компьютера, подключите ее снова и повторите обновление.";

// Checks of the images before the first command that changes the button. %s: the file name.
inline constexpr const char* kImageUnusableFormat = "Файл %s отсутствует, пуст или не читается.";
inline constexpr const char* kImageTooLargeFormat = "Файл %s слишком велик: %lld байт (не более %lld).";
inline constexpr const char* kImageNoVersionFormat = "В файле %s нет версии программного обеспечения.";
inline constexpr const char* kImageOtherHardwareFormat =
    "Файл %s предназначен для Кнопки с аппаратной версией %s, а у подключенной Кнопки версия %s.";
inline constexpr const char* kUpdateNotStarted = "\rОбновление не начато, Кнопка не изменена.";
inline constexpr const char* kAskUnknownHardware =
    "Аппаратная версия Кнопки неизвестна, поэтому нельзя проверить, подходит ли ей обновление.\r"
    "Продолжить обновление?";
inline constexpr const char* kUnknownHardwareRefused =
    "Аппаратная версия Кнопки неизвестна, поэтому нельзя проверить, подходит ли ей обновление.";

// Cancelling an update, and the state the button was left in.
inline constexpr const char* kCancelling = "Обновление прерывается...";
inline constexpr const char* kCancelledMainProgram =
    "Обновление прервано. Кнопка запущена с основной программой.";
inline constexpr const char* kCancelledInBootLoader =
    "Обновление прервано. Кнопка осталась в режиме загрузчика без основной программы.\r"
    "Чтобы завершить обновление, запустите его снова.";
inline constexpr const char* kCancelledInUpdaterImage =
    "Обновление прервано. Кнопка осталась в режиме обновления загрузчика.\r"
    "Чтобы завершить обновление, запустите его снова.";
inline constexpr const char* kCancelledRestarting =
    "Обновление прервано во время перезапуска Кнопки.\r"
    "Чтобы завершить обновление, подключите Кнопку и запустите обновление снова.";
inline constexpr const char* kAskCancelOnClose =
    "Идет обновление программного обеспечения Кнопки.\r"
    "Прервать его и закрыть окно?";

}  // namespace ostrel::updater_texts
