#pragma once
// The updater's user texts (UTF-8, Russian). "\r" breaks the line in the info text; the view shows
// it as a line break. Each is its own id for the translation (DrosvelView::Translate).

#include <cstdio>
#include <string>

#include "common/TextId.h"

namespace ostrel::updater_texts {

// A text with one %s filled in, however long the filling.
inline std::string Formatted(const char* format, const std::string& text) {
    const int size = std::snprintf(nullptr, 0, format, text.c_str());
    if (size <= 0) return format;
    std::string result(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(result.data(), result.size(), format, text.c_str());
    result.pop_back();
    return result;
}

inline constexpr const char* kCaption = OSTREL_TEXT("UpdaterTexts", "Обновление Тревожной кнопки");
inline constexpr const char* kCaptionVersionPrefix = " v";
inline constexpr const char* kMessageBoxCaption = OSTREL_TEXT("UpdaterTexts", "Обновление Кнопки");

// Controls as the window starts.
inline constexpr const char* kHardVersionLabel = OSTREL_TEXT("UpdaterTexts", "Аппаратная версия :");
inline constexpr const char* kCurrSoftVersionLabel = OSTREL_TEXT("UpdaterTexts", "Программная версия :");
inline constexpr const char* kNewSoftVersionLabel = OSTREL_TEXT("UpdaterTexts", "Версия обновления :");
inline constexpr const char* kVersionMissing = OSTREL_TEXT("UpdaterTexts", "Отсутствует");
inline constexpr const char* kInitialInfo = OSTREL_TEXT("UpdaterTexts", "Подключите изделие к ПК.");
inline constexpr const char* kUpdateButton = OSTREL_TEXT("UpdaterTexts", "Обновить устройство");

// Start-up checks: one message for the first image that is missing or carries no version.
inline constexpr const char* kMissingBaseBin = OSTREL_TEXT("UpdaterTexts", "Не обнаружен файл программного обеспечения Кнопки! (Base.bin)");
inline constexpr const char* kMissingUBootBin = OSTREL_TEXT("UpdaterTexts", "Не обнаружен файл программного обеспечения Кнопки! (UBoot.bin)");
inline constexpr const char* kMissingBootBin = OSTREL_TEXT("UpdaterTexts", "Не обнаружен файл программного обеспечения Кнопки! (Boot.bin)");

// Software field of a button found already in its boot loader.
inline constexpr const char* kBootLoaderSoftVersion = OSTREL_TEXT("UpdaterTexts", "Загрузчик");

inline constexpr const char* kConnectRequest = OSTREL_TEXT("UpdaterTexts", "Пожалуйста, подключите Кнопку к компьютеру!");
// The button's port is there but another program holds it open.
inline constexpr const char* kPortInUse = OSTREL_TEXT(
    "UpdaterTexts", "Порт Кнопки занят другой программой. Закройте ее, и обновление продолжит поиск Кнопки.");
// The button is found and its versions are being read (the handshake).
inline constexpr const char* kReadingVersions = OSTREL_TEXT("UpdaterTexts", "Кнопка подключена. Чтение версий...");
inline constexpr const char* kNoAnswer = OSTREL_TEXT(
    "UpdaterTexts",
    "Не удается получить ответ от устройства. Пожалуйста, отключите его от компьютера и подключите снова.");
// The main program answered "boot" with ERROR: the button stays out of its boot loader.
inline constexpr const char* kBootLoaderRefused = OSTREL_TEXT(
    "UpdaterTexts",
    "Кнопка не перешла в режим загрузчика.\r"
    "Попробуйте отключить Кнопку от компьютера и подключить ее снова.");

// The verdict, by rule.
inline constexpr const char* kHardVersionUnknown = OSTREL_TEXT(
    "UpdaterTexts",
    "Не удалось получить аппаратную версию подключенной к компьютеру Кнопки.\r"
    "Попробуйте отключить Кнопку от компьютера и подключить ее снова.");
inline constexpr const char* kOtherHardwarePrefix = OSTREL_TEXT("UpdaterTexts", "Это обновление для Кнопки с аппаратной версией ");
inline constexpr const char* kOtherHardwareSuffix = OSTREL_TEXT("UpdaterTexts", ". \rОбновление Кнопки невозможно.");
inline constexpr const char* kUpdateInProgress = OSTREL_TEXT("UpdaterTexts", "Идет процесс обновления программного обеспечения Кнопки.");
inline constexpr const char* kUpdateSucceeded = OSTREL_TEXT(
    "UpdaterTexts",
    "Программное обеспечение подключенного к компьютеру Кнопки успешно обновлено.\r\r"
    "Теперь можно отключить Кнопку от компьютера");
inline constexpr const char* kUpdateFailed = OSTREL_TEXT(
    "UpdaterTexts",
    "При обновлении программного обеспечения возникли проблемы.\r"
    "Попробуйте отключить Кнопку от компьютера и подключить ее снова.");
inline constexpr const char* kCanUpdate = OSTREL_TEXT("UpdaterTexts", "Программное обеспечение подключенного к компьютеру Кнопки можно обновить.");
inline constexpr const char* kOlderRelease = OSTREL_TEXT(
    "UpdaterTexts",
    "В результате обновления в Кнопку будет установлена предыдущая версия программного обеспечения.");
inline constexpr const char* kSameRelease = OSTREL_TEXT(
    "UpdaterTexts",
    "Версия программного обеспечения, установленного в Кнопке, совпадает с новой версией.\r"
    "Тем не менее, программное обеспечение Кнопки можно обновить.");
inline constexpr const char* kSoftVersionUnknown = OSTREL_TEXT(
    "UpdaterTexts",
    "Не удалось получить версию программного обеспечения, установленного в Кнопке.\r"
    "Тем не менее, программное обеспечение Кнопки можно обновить.");

// The update.
inline constexpr const char* kStepFormat = OSTREL_TEXT("UpdaterTexts", "Идет процесс обновления программного обеспечения Кнопки.\r\r          Шаг %d из %d");
inline constexpr const char* kWaitForEnd = OSTREL_TEXT("UpdaterTexts", "\r\rДождитесь сообщения о завершении обновления.");
inline constexpr const char* kWatchDogFailure = OSTREL_TEXT(
    "UpdaterTexts",
    "При обновлении программного обеспечения возникли проблемы.\r\r"
    "Пожалуйста, убедитесь в том, что SIM-карта не вставлена и аккумулятор отключен от устройства, "
    "после чего отключите Кнопку от компьютера и подключите ее снова.");


// A button found running its boot-loader updater image (an update was cut off after UBoot.bin was
// started): the update can be finished from where it stopped.
inline constexpr const char* kUpdaterImageSoftVersion = OSTREL_TEXT("UpdaterTexts", "Обновление загрузчика");
inline constexpr const char* kUpdaterImageFound = OSTREL_TEXT(
    "UpdaterTexts",
    "Кнопка находится в режиме обновления загрузчика: предыдущее обновление было прервано.\r"
    "Нажмите \"Обновить устройство\", чтобы завершить его.");
inline constexpr const char* kResumingUpdate = OSTREL_TEXT("UpdaterTexts", "Продолжение прерванного обновления программного обеспечения Кнопки.");

// What the update waits for, and for how long at most (seconds).
inline constexpr const char* kWaitingForRestartFormat = OSTREL_TEXT("UpdaterTexts", "\r\rКнопка перезапускается. Ожидание: до %d с.");
inline constexpr const char* kWaitingForReturnFormat = OSTREL_TEXT(
    "UpdaterTexts",
    "\r\rКнопка отключилась от компьютера при перезапуске. Ожидание ее возвращения: до %d с.");
inline constexpr const char* kWaitingForImageCheckFormat = OSTREL_TEXT("UpdaterTexts", "\r\rФайл передан, Кнопка проверяет его. Ожидание: до %d с.");

// The button refused a step: the update ends at once. %s: the file or the command.
inline constexpr const char* kImageRefusedFormat = OSTREL_TEXT(
    "UpdaterTexts",
    "Кнопка отвергла файл %s. Обновление остановлено.\r"
    "Отключите Кнопку от компьютера, подключите ее снова и повторите обновление.");
inline constexpr const char* kCommandRefusedFormat = OSTREL_TEXT(
    "UpdaterTexts",
    "Кнопка отказалась выполнить команду \"%s\". Обновление остановлено.\r"
    "Отключите Кнопку от компьютера, подключите ее снова и повторите обновление.");

// Checks of the images before the first command that changes the button. %s: the file name.
inline constexpr const char* kImageUnusableFormat = OSTREL_TEXT("UpdaterTexts", "Файл %s отсутствует, пуст или не читается.");
inline constexpr const char* kImageTooLargeFormat = OSTREL_TEXT("UpdaterTexts", "Файл %s слишком велик: %lld байт (не более %lld).");
inline constexpr const char* kImageNoVersionFormat = OSTREL_TEXT("UpdaterTexts", "В файле %s нет версии программного обеспечения.");
inline constexpr const char* kImageOtherHardwareFormat = OSTREL_TEXT(
    "UpdaterTexts",
    "Файл %s предназначен для Кнопки с аппаратной версией %s, а у подключенной Кнопки версия %s.");
// The images against their release's manifest.json (and its signature). %s: what is wrong.
inline constexpr const char* kBundleRefusedFormat = OSTREL_TEXT(
    "UpdaterTexts", "Файлы обновления не соответствуют описанию выпуска (manifest.json): %s.");
// Added to the caption when no manifest.json says what the images are.
inline constexpr const char* kUnverifiedImagesCaption = OSTREL_TEXT(
    "UpdaterTexts", " — файлы обновления не проверены (нет manifest.json)");
// Added to the message of a missing image when the file is there but carries no version.
inline constexpr const char* kNoVersionMarkerReason = OSTREL_TEXT(
    "UpdaterTexts", "Файл есть, но это не файл программного обеспечения: в нём нет отметки версии.");
inline constexpr const char* kUpdateNotStarted = OSTREL_TEXT("UpdaterTexts", "\rОбновление не начато, Кнопка не изменена.");
inline constexpr const char* kAskUnknownHardware = OSTREL_TEXT(
    "UpdaterTexts",
    "Аппаратная версия Кнопки неизвестна, поэтому нельзя проверить, подходит ли ей обновление.\r"
    "Продолжить обновление?");
inline constexpr const char* kUnknownHardwareRefused = OSTREL_TEXT(
    "UpdaterTexts",
    "Аппаратная версия Кнопки неизвестна, поэтому нельзя проверить, подходит ли ей обновление.");

// Cancelling an update, and the state the button was left in.
inline constexpr const char* kCancelling = OSTREL_TEXT("UpdaterTexts", "Обновление прерывается...");
inline constexpr const char* kCancelledMainProgram = OSTREL_TEXT(
    "UpdaterTexts",
    "Обновление прервано. Кнопка запущена с основной программой.");
inline constexpr const char* kCancelledInBootLoader = OSTREL_TEXT(
    "UpdaterTexts",
    "Обновление прервано. Кнопка осталась в режиме загрузчика без основной программы.\r"
    "Чтобы завершить обновление, запустите его снова.");
inline constexpr const char* kCancelledInUpdaterImage = OSTREL_TEXT(
    "UpdaterTexts",
    "Обновление прервано. Кнопка осталась в режиме обновления загрузчика.\r"
    "Чтобы завершить обновление, запустите его снова.");
inline constexpr const char* kCancelledRestarting = OSTREL_TEXT(
    "UpdaterTexts",
    "Обновление прервано во время перезапуска Кнопки.\r"
    "Чтобы завершить обновление, подключите Кнопку и запустите обновление снова.");
inline constexpr const char* kAskCancelOnClose = OSTREL_TEXT(
    "UpdaterTexts",
    "Идет обновление программного обеспечения Кнопки.\r"
    "Прервать его и закрыть окно?");

}  // namespace ostrel::updater_texts
