<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>ChannelModes</name>
    <message>
        <source>Нет</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Голос</source>
        <translation>Voice</translation>
    </message>
</context>
<context>
    <name>CheckMessages</name>
    <message>
        <source>Ошибка: Введите абонентский номер</source>
        <translation>Error: Enter the subscriber number</translation>
    </message>
    <message>
        <source>Ошибка: Введите телефонный номер Голос</source>
        <translation>Error: Enter the Voice phone number</translation>
    </message>
    <message>
        <source>Ошибка: Введите телефонный номер CSD</source>
        <translation>Error: Enter the CSD phone number</translation>
    </message>
    <message>
        <source>Ошибка: Введите адрес GPRS</source>
        <translation>Error: Enter the GPRS server address</translation>
    </message>
    <message>
        <source>Ошибка: Недопустимые символы в настройке</source>
        <translation>Error: Characters not allowed in the setting</translation>
    </message>
    <message>
        <source>Ошибка: Неизвестные каналы передачи</source>
        <translation>Error: Unknown transmission channels</translation>
    </message>
    <message>
        <source>Ошибка: Неизвестный профиль работы</source>
        <translation>Error: Unknown work profile</translation>
    </message>
</context>
<context>
    <name>UpdaterTexts</name>
    <message>
        <source>Обновление Тревожной кнопки</source>
        <translation>Alarm Button Update</translation>
    </message>
    <message>
        <source>Обновление Кнопки</source>
        <translation>Button Update</translation>
    </message>
    <message>
        <source>Аппаратная версия :</source>
        <translation>Hardware version:</translation>
    </message>
    <message>
        <source>Программная версия :</source>
        <translation>Software version:</translation>
    </message>
    <message>
        <source>Версия обновления :</source>
        <translation>Update version:</translation>
    </message>
    <message>
        <source>Отсутствует</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Подключите изделие к ПК.</source>
        <translation>Connect the device to the PC.</translation>
    </message>
    <message>
        <source>Обновить устройство</source>
        <translation>Update device</translation>
    </message>
    <message>
        <source>Не обнаружен файл программного обеспечения Кнопки! (Base.bin)</source>
        <translation>The Button software file was not found! (Base.bin)</translation>
    </message>
    <message>
        <source>Не обнаружен файл программного обеспечения Кнопки! (UBoot.bin)</source>
        <translation>The Button software file was not found! (UBoot.bin)</translation>
    </message>
    <message>
        <source>Не обнаружен файл программного обеспечения Кнопки! (Boot.bin)</source>
        <translation>The Button software file was not found! (Boot.bin)</translation>
    </message>
    <message>
        <source>Загрузчик</source>
        <translation>Boot loader</translation>
    </message>
    <message>
        <source>Пожалуйста, подключите Кнопку к компьютеру!</source>
        <translation>Please connect the Button to the computer!</translation>
    </message>
    <message>
        <source>Порт Кнопки занят другой программой. Закройте ее, и обновление продолжит поиск Кнопки.</source>
        <translation>The Button&apos;s port is in use by another program. Close that program and the update will find the Button.</translation>
    </message>
    <message>
        <source>Кнопка подключена. Чтение версий...</source>
        <translation>Button connected. Reading its versions...</translation>
    </message>
    <message>
        <source>Не удается получить ответ от устройства. Пожалуйста, отключите его от компьютера и подключите снова.</source>
        <translation>No answer from the device. Please disconnect it from the computer and connect it again.</translation>
    </message>
    <message>
        <source>Кнопка не перешла в режим загрузчика.<byte value="xd"/>Попробуйте отключить Кнопку от компьютера и подключить ее снова.</source>
        <translation>The Button did not switch to its boot loader.<byte value="xd"/>Try disconnecting the Button from the computer and connecting it again.</translation>
    </message>
    <message>
        <source>Не удалось получить аппаратную версию подключенной к компьютеру Кнопки.<byte value="xd"/>Попробуйте отключить Кнопку от компьютера и подключить ее снова.</source>
        <translation>Could not read the connected Button&apos;s hardware version.<byte value="xd"/>Try disconnecting the Button from the computer and connecting it again.</translation>
    </message>
    <message>
        <source>Это обновление для Кнопки с аппаратной версией </source>
        <translation>This update is for a Button with hardware version </translation>
    </message>
    <message>
        <source>. <byte value="xd"/>Обновление Кнопки невозможно.</source>
        <translation>. <byte value="xd"/>The Button cannot be updated.</translation>
    </message>
    <message>
        <source>Идет процесс обновления программного обеспечения Кнопки.</source>
        <translation>The Button software is being updated.</translation>
    </message>
    <message>
        <source>Программное обеспечение подключенного к компьютеру Кнопки успешно обновлено.<byte value="xd"/><byte value="xd"/>Теперь можно отключить Кнопку от компьютера</source>
        <translation>The connected Button&apos;s software was updated successfully.<byte value="xd"/><byte value="xd"/>You can now disconnect the Button from the computer</translation>
    </message>
    <message>
        <source>При обновлении программного обеспечения возникли проблемы.<byte value="xd"/>Попробуйте отключить Кнопку от компьютера и подключить ее снова.</source>
        <translation>There were problems updating the software.<byte value="xd"/>Try disconnecting the Button from the computer and connecting it again.</translation>
    </message>
    <message>
        <source>Программное обеспечение подключенного к компьютеру Кнопки можно обновить.</source>
        <translation>The connected Button&apos;s software can be updated.</translation>
    </message>
    <message>
        <source>В результате обновления в Кнопку будет установлена предыдущая версия программного обеспечения.</source>
        <translation>The update will install an earlier software version on the Button.</translation>
    </message>
    <message>
        <source>Версия программного обеспечения, установленного в Кнопке, совпадает с новой версией.<byte value="xd"/>Тем не менее, программное обеспечение Кнопки можно обновить.</source>
        <translation>The Button&apos;s installed software is the same version as the update.<byte value="xd"/>The Button can be updated all the same.</translation>
    </message>
    <message>
        <source>Не удалось получить версию программного обеспечения, установленного в Кнопке.<byte value="xd"/>Тем не менее, программное обеспечение Кнопки можно обновить.</source>
        <translation>Could not read the version of the Button&apos;s installed software.<byte value="xd"/>The Button can be updated all the same.</translation>
    </message>
    <message>
        <source>Идет процесс обновления программного обеспечения Кнопки.<byte value="xd"/><byte value="xd"/>          Шаг %d из %d</source>
        <translation>The Button software is being updated.<byte value="xd"/><byte value="xd"/>          Step %d of %d</translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Дождитесь сообщения о завершении обновления.</source>
        <translation><byte value="xd"/><byte value="xd"/>Wait for the message that the update has finished.</translation>
    </message>
    <message>
        <source>При обновлении программного обеспечения возникли проблемы.<byte value="xd"/><byte value="xd"/>Пожалуйста, убедитесь в том, что SIM-карта не вставлена и аккумулятор отключен от устройства, после чего отключите Кнопку от компьютера и подключите ее снова.</source>
        <translation>There were problems updating the software.<byte value="xd"/><byte value="xd"/>Please make sure that no SIM card is inserted and the battery is disconnected from the device, then disconnect the Button from the computer and connect it again.</translation>
    </message>
    <message>
        <source>Обновление загрузчика</source>
        <translation>Boot loader update</translation>
    </message>
    <message>
        <source>Кнопка находится в режиме обновления загрузчика: предыдущее обновление было прервано.<byte value="xd"/>Нажмите &quot;Обновить устройство&quot;, чтобы завершить его.</source>
        <translation>The Button is in boot loader update mode: the previous update was cut off.<byte value="xd"/>Click &quot;Update device&quot; to finish it.</translation>
    </message>
    <message>
        <source>Продолжение прерванного обновления программного обеспечения Кнопки.</source>
        <translation>Continuing the cut-off update of the Button software.</translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Кнопка перезапускается. Ожидание: до %d с.</source>
        <translation><byte value="xd"/><byte value="xd"/>The Button is restarting. Waiting: up to %d s.</translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Кнопка отключилась от компьютера при перезапуске. Ожидание ее возвращения: до %d с.</source>
        <translation><byte value="xd"/><byte value="xd"/>The Button left the computer while restarting. Waiting for it to return: up to %d s.</translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>Файл передан, Кнопка проверяет его. Ожидание: до %d с.</source>
        <translation><byte value="xd"/><byte value="xd"/>File sent, the Button is checking it. Waiting: up to %d s.</translation>
    </message>
    <message>
        <source>Кнопка отвергла файл %s. Обновление остановлено.<byte value="xd"/>Отключите Кнопку от компьютера, подключите ее снова и повторите обновление.</source>
        <translation>The Button rejected the file %s. The update has stopped.<byte value="xd"/>Disconnect the Button from the computer, connect it again and repeat the update.</translation>
    </message>
    <message>
        <source>Кнопка отказалась выполнить команду &quot;%s&quot;. Обновление остановлено.<byte value="xd"/>Отключите Кнопку от компьютера, подключите ее снова и повторите обновление.</source>
        <translation>The Button refused the command &quot;%s&quot;. The update has stopped.<byte value="xd"/>Disconnect the Button from the computer, connect it again and repeat the update.</translation>
    </message>
    <message>
        <source>Файлы обновления не соответствуют описанию выпуска (manifest.json): %s.</source>
        <translation>The update files do not match their release description (manifest.json): %s.</translation>
    </message>
    <message>
        <source> — файлы обновления не проверены (нет manifest.json)</source>
        <translation> — update files unverified (no manifest.json)</translation>
    </message>
    <message>
        <source>Файл есть, но это не файл программного обеспечения: в нём нет отметки версии.</source>
        <translation>The file is there, but it is no software file: it carries no version marker.</translation>
    </message>
    <message>
        <source>Файл %s отсутствует, пуст или не читается.</source>
        <translation>The file %s is missing, empty or unreadable.</translation>
    </message>
    <message>
        <source>Файл %s слишком велик: %lld байт (не более %lld).</source>
        <translation>The file %s is too large: %lld bytes (at most %lld).</translation>
    </message>
    <message>
        <source>В файле %s нет версии программного обеспечения.</source>
        <translation>The file %s carries no software version.</translation>
    </message>
    <message>
        <source>Файл %s предназначен для Кнопки с аппаратной версией %s, а у подключенной Кнопки версия %s.</source>
        <translation>The file %s is for a Button with hardware version %s; the connected Button has version %s.</translation>
    </message>
    <message>
        <source><byte value="xd"/>Обновление не начато, Кнопка не изменена.</source>
        <translation><byte value="xd"/>The update has not started; the Button is unchanged.</translation>
    </message>
    <message>
        <source>Аппаратная версия Кнопки неизвестна, поэтому нельзя проверить, подходит ли ей обновление.<byte value="xd"/>Продолжить обновление?</source>
        <translation>The Button&apos;s hardware version is unknown, so it cannot be checked whether the update suits it.<byte value="xd"/>Continue the update?</translation>
    </message>
    <message>
        <source>Аппаратная версия Кнопки неизвестна, поэтому нельзя проверить, подходит ли ей обновление.</source>
        <translation>The Button&apos;s hardware version is unknown, so it cannot be checked whether the update suits it.</translation>
    </message>
    <message>
        <source>Обновление прерывается...</source>
        <translation>Cancelling the update...</translation>
    </message>
    <message>
        <source>Обновление прервано. Кнопка запущена с основной программой.</source>
        <translation>Update cancelled. The Button runs its main program.</translation>
    </message>
    <message>
        <source>Обновление прервано. Кнопка осталась в режиме загрузчика без основной программы.<byte value="xd"/>Чтобы завершить обновление, запустите его снова.</source>
        <translation>Update cancelled. The Button was left in its boot loader without a main program.<byte value="xd"/>To finish the update, start it again.</translation>
    </message>
    <message>
        <source>Обновление прервано. Кнопка осталась в режиме обновления загрузчика.<byte value="xd"/>Чтобы завершить обновление, запустите его снова.</source>
        <translation>Update cancelled. The Button was left in boot loader update mode.<byte value="xd"/>To finish the update, start it again.</translation>
    </message>
    <message>
        <source>Обновление прервано во время перезапуска Кнопки.<byte value="xd"/>Чтобы завершить обновление, подключите Кнопку и запустите обновление снова.</source>
        <translation>Update cancelled while the Button was restarting.<byte value="xd"/>To finish the update, connect the Button and start the update again.</translation>
    </message>
    <message>
        <source>Идет обновление программного обеспечения Кнопки.<byte value="xd"/>Прервать его и закрыть окно?</source>
        <translation>The Button software is being updated.<byte value="xd"/>Cancel it and close the window?</translation>
    </message>
</context>
<context>
    <name>ostrel::TAutoTestsFrame</name>
    <message>
        <source>Автотесты, основной канал</source>
        <translation>Auto-tests, main channel</translation>
    </message>
    <message>
        <source>Автотесты, резервный канал</source>
        <translation>Auto-tests, reserve channel</translation>
    </message>
</context>
<context>
    <name>ostrel::TColdAutoTestProfileFrame</name>
    <message>
        <source>Дни</source>
        <translation>Days</translation>
    </message>
</context>
<context>
    <name>ostrel::THotAutoTestProfileFrame</name>
    <message>
        <source>Минуты</source>
        <translation>Minutes</translation>
    </message>
    <message>
        <source>Секунды</source>
        <translation>Seconds</translation>
    </message>
    <message>
        <source>Часы</source>
        <translation>Hours</translation>
    </message>
</context>
<context>
    <name>ostrel::TKelmetMainForm</name>
    <message>
        <source>Конфигуратор Кнопки</source>
        <translation>Button Configurator</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Информация</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Общие</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Голос</source>
        <translation>Voice</translation>
    </message>
    <message>
        <source>Операции</source>
        <translation>Operations</translation>
    </message>
    <message>
        <source>Считать</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Записать</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Модель</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Аппаратная версия</source>
        <translation>Hardware version</translation>
    </message>
    <message>
        <source>Программная версия</source>
        <translation>Software version</translation>
    </message>
    <message>
        <source>Профиль работы</source>
        <translation>Work profile</translation>
    </message>
    <message>
        <source>Абонентский номер</source>
        <translation>Subscriber number</translation>
    </message>
    <message>
        <source>Время срабатывания кнопки, с</source>
        <translation>Button response time, s</translation>
    </message>
    <message>
        <source>Звуковое подтверждение нажатия тревожной кнопки</source>
        <translation>Beep to confirm an alarm button press</translation>
    </message>
    <message>
        <source>Интервал подачи звуковых сигналов при уровне заряда от 10% до 30 %, минуты</source>
        <translation>Beep interval at a battery charge of 10% to 30%, minutes</translation>
    </message>
    <message>
        <source>Интервал подачи звуковых сигналов при уровне заряда меньше 10%, минуты</source>
        <translation>Beep interval at a battery charge below 10%, minutes</translation>
    </message>
    <message>
        <source>Каналы передачи</source>
        <translation>Transmission channels</translation>
    </message>
    <message>
        <source>Основной канал</source>
        <translation>Main channel</translation>
    </message>
    <message>
        <source>Резервный канал</source>
        <translation>Reserve channel</translation>
    </message>
    <message>
        <source>Параметры дозвона</source>
        <translation>Dialling</translation>
    </message>
    <message>
        <source>Телефонный номер 1</source>
        <translation>Phone number 1</translation>
    </message>
    <message>
        <source>Телефонный номер 2</source>
        <translation>Phone number 2</translation>
    </message>
    <message>
        <source>Количество наборов номера</source>
        <translation>Number of dial attempts</translation>
    </message>
    <message>
        <source>Пауза между наборами номера, мин</source>
        <translation>Pause between dial attempts, min</translation>
    </message>
    <message>
        <source>Параметры передачи</source>
        <translation>Transmission</translation>
    </message>
    <message>
        <source>Интервал ожидания HandShake, с</source>
        <translation>HandShake wait, s</translation>
    </message>
    <message>
        <source>Интервал ожидания KissOff, с</source>
        <translation>KissOff wait, s</translation>
    </message>
    <message>
        <source>Количество повторов передачи</source>
        <translation>Transmission retries</translation>
    </message>
    <message>
        <source>Параметры сети</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>Название точки доступа (APN)</source>
        <translation>Access point name (APN)</translation>
    </message>
    <message>
        <source>Имя пользователя</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>Пароль</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Основной DNS</source>
        <translation>Primary DNS</translation>
    </message>
    <message>
        <source>Запасной DNS</source>
        <translation>Secondary DNS</translation>
    </message>
    <message>
        <source>Период восстановления, мин</source>
        <translation>Recovery period, min</translation>
    </message>
    <message>
        <source>Параметры соединения</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>Адрес сервера</source>
        <translation>Server address</translation>
    </message>
    <message>
        <source>Порт сервера</source>
        <translation>Server port</translation>
    </message>
    <message>
        <source>Интервал ожидания квитанции, с</source>
        <translation>Acknowledgement wait, s</translation>
    </message>
    <message>
        <source>Интервал автотеста, с</source>
        <translation>Auto-test interval, s</translation>
    </message>
    <message>
        <source>Горячий</source>
        <translation>Hot</translation>
    </message>
    <message>
        <source>Теплый</source>
        <translation>Warm</translation>
    </message>
    <message>
        <source>Холодный</source>
        <translation>Cold</translation>
    </message>
    <message>
        <source>Интервал ожидания квитанции, с (GPRS)</source>
        <translation>Acknowledgement wait, s (GPRS)</translation>
    </message>
    <message>
        <source>Количество повторов передачи (GPRS)</source>
        <translation>Transmission retries (GPRS)</translation>
    </message>
    <message>
        <source>Телефонный номер 1 (Голос)</source>
        <translation>Phone number 1 (Voice)</translation>
    </message>
    <message>
        <source>Телефонный номер 2 (Голос)</source>
        <translation>Phone number 2 (Voice)</translation>
    </message>
    <message>
        <source>Количество повторов передачи (Голос)</source>
        <translation>Transmission retries (Voice)</translation>
    </message>
    <message>
        <source>Количество наборов номера (Голос)</source>
        <translation>Number of dial attempts (Voice)</translation>
    </message>
    <message>
        <source>Пауза между наборами номера, мин (Голос)</source>
        <translation>Pause between dial attempts, min (Voice)</translation>
    </message>
    <message>
        <source>Телефонный номер 1 (CSD)</source>
        <translation>Phone number 1 (CSD)</translation>
    </message>
    <message>
        <source>Телефонный номер 2 (CSD)</source>
        <translation>Phone number 2 (CSD)</translation>
    </message>
    <message>
        <source>Интервал ожидания квитанции, с (CSD)</source>
        <translation>Acknowledgement wait, s (CSD)</translation>
    </message>
    <message>
        <source>Количество повторов передачи (CSD)</source>
        <translation>Transmission retries (CSD)</translation>
    </message>
    <message>
        <source>Количество наборов номера (CSD)</source>
        <translation>Number of dial attempts (CSD)</translation>
    </message>
    <message>
        <source>Пауза между наборами номера, мин (CSD)</source>
        <translation>Pause between dial attempts, min (CSD)</translation>
    </message>
    <message>
        <source>Автотесты, основной канал</source>
        <translation>Auto-tests, main channel</translation>
    </message>
    <message>
        <source>Автотесты, резервный канал</source>
        <translation>Auto-tests, reserve channel</translation>
    </message>
    <message>
        <source>Подключена</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Отключена</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Пожалуйста, подключите Кнопку к компьютеру!</source>
        <translation>Please connect the Button to the computer!</translation>
    </message>
    <message>
        <source>Кнопка не сообщила эту настройку. Запись оставит ее значение в Кнопке, пока вы не введете новое.</source>
        <translation>The Button did not report this setting. Write leaves the Button&apos;s value as it is until you enter a new one.</translation>
    </message>
    <message>
        <source>Порт Кнопки занят другой программой</source>
        <translation>The Button&apos;s port is in use by another program</translation>
    </message>
    <message>
        <source>Чтение завершено</source>
        <translation>Reading finished</translation>
    </message>
    <message>
        <source>Запись завершена</source>
        <translation>Writing finished</translation>
    </message>
    <message>
        <source>Неправильный ответ от Кнопки. Переподключите Кнопку.</source>
        <translation>Wrong answer from the Button. Reconnect the Button.</translation>
    </message>
    <message>
        <source>Не получен ответ от Кнопки. Переподключите Кнопку.</source>
        <translation>No answer from the Button. Reconnect the Button.</translation>
    </message>
    <message>
        <source>Операция прервана</source>
        <translation>Operation cancelled</translation>
    </message>
    <message>
        <source>Сохранение завершено</source>
        <translation>Saving finished</translation>
    </message>
    <message>
        <source>Не считаны настройки: </source>
        <translation>Settings not read: </translation>
    </message>
    <message>
        <source>Не записаны настройки: </source>
        <translation>Settings not written: </translation>
    </message>
    <message>
        <source>Кнопка не готова. Повторите операцию.</source>
        <translation>The Button is not ready. Try again.</translation>
    </message>
    <message>
        <source>Кнопка ещё не закончила обмен настройками. Повторите операцию.</source>
        <translation>The Button is still exchanging settings. Try again.</translation>
    </message>
    <message>
        <source>Файл не является файлом конфигурации Кнопки</source>
        <translation>The file is not a Button configuration file</translation>
    </message>
    <message>
        <source>Не удалось открыть файл конфигурации</source>
        <translation>Could not open the configuration file</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл конфигурации</source>
        <translation>Could not save the configuration file</translation>
    </message>
    <message>
        <source>Открыть настройки из файла конфигурации</source>
        <translation>Open settings from a configuration file</translation>
    </message>
    <message>
        <source>Сохранить настройки в файл конфигурации</source>
        <translation>Save settings to a configuration file</translation>
    </message>
    <message>
        <source>Файл конфигурации Кнопки (*.tkconf)</source>
        <translation>Button configuration file (*.tkconf)</translation>
    </message>
    <message>
        <source>Обновление Кнопки было прервано. Завершите его программой обновления.</source>
        <translation>The Button&apos;s update was cut off. Finish it with the updater.</translation>
    </message>
</context>
<context>
    <name>ostrel::TWarmAutoTestProfileFrame</name>
    <message>
        <source>Дни</source>
        <translation>Days</translation>
    </message>
    <message>
        <source>Часы</source>
        <translation>Hours</translation>
    </message>
</context>
</TS>
