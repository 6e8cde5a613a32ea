<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>Window</name>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Выход</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Настройки</translation>
    </message>
    <message>
        <source>(need restart)</source>
        <translation>(нужен перезапуск)</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Дополнительно</translation>
    </message>
    <message>
        <source>Advanced settings</source>
        <translation>Дополнительные настройки</translation>
    </message>
    <message>
        <source>Lumivex</source>
        <translation>Lumivex</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Зоны</translation>
    </message>
    <message>
        <source>Area </source>
        <translation>Зона </translation>
    </message>
    <message>
        <source>Backlight</source>
        <translation>Подсветка</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Яркость</translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation>Каналы:</translation>
    </message>
    <message>
        <source>Colors settings</source>
        <translation>Настройки цвета</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Hardware settings</source>
        <translation>Настройки устройства</translation>
    </message>
    <message>
        <source>Heigth</source>
        <translation>Высота</translation>
    </message>
    <message>
        <source>Hotkey on/off</source>
        <translation>Клавиша вкл./выкл.</translation>
    </message>
    <message>
        <source>Hue blue</source>
        <translation>Оттенок синего</translation>
    </message>
    <message>
        <source>Hue green</source>
        <translation>Оттенок зелёного</translation>
    </message>
    <message>
        <source>Hue red</source>
        <translation>Оттенок красного</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Гц</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Слева</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Главная</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source>Mood lamp</source>
        <translation>Лампа настроения</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Выключено</translation>
    </message>
    <message>
        <source>Off lumivex</source>
        <translation>Выключить Lumivex</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Включено</translation>
    </message>
    <message>
        <source>On lumivex</source>
        <translation>Включить Lumivex</translation>
    </message>
    <message>
        <source>On lumivex with start</source>
        <translation>Включать Lumivex при запуске</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Порт:</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>Refresh lumivex</source>
        <translation>Частота обновления</translation>
    </message>
    <message>
        <source>Refresh lumivex delay</source>
        <translation>Задержка обновления</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Насыщенность</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Экран</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Порог</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Сверху</translation>
    </message>
    <message>
        <source>View area on preview</source>
        <translation>Показывать зоны на просмотре</translation>
    </message>
    <message>
        <source>View grid on preview. Step </source>
        <translation>Показывать сетку на просмотре. Шаг </translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>мс</translation>
    </message>
    <message>
        <source>No port is chosen: choose one on the Advanced tab.</source>
        <translation>Порт не выбран: выберите его на вкладке «Дополнительно».</translation>
    </message>
    <message>
        <source>Port %1 does not exist (any more): plug the device in or choose another port.</source>
        <translation>Порта %1 нет (или больше нет): подключите устройство или выберите другой порт.</translation>
    </message>
    <message>
        <source>Another program holds port %1: %2 (process %3). Close it and switch the lights on again.</source>
        <translation>Порт %1 занят другой программой: %2 (процесс %3). Закройте её и снова включите подсветку.</translation>
    </message>
    <message>
        <source>Another program holds port %1. Close it and switch the lights on again.</source>
        <translation>Порт %1 занят другой программой. Закройте её и снова включите подсветку.</translation>
    </message>
    <message>
        <source>You may not open port %1. Join the group &quot;%2&quot; that owns it, then log out and in again.</source>
        <translation>У вас нет прав открыть порт %1. Вступите в группу «%2», которой он принадлежит, затем выйдите из системы и войдите снова.</translation>
    </message>
    <message>
        <source>You may not open port %1, and its group may not either: ask your administrator.</source>
        <translation>У вас нет прав открыть порт %1, и у его группы их тоже нет: обратитесь к администратору.</translation>
    </message>
    <message>
        <source>Port %1 failed while in use: %2</source>
        <translation>Сбой порта %1 во время работы: %2</translation>
    </message>
    <message>
        <source>Port %1 could not be opened: %2</source>
        <translation>Не удалось открыть порт %1: %2</translation>
    </message>
    <message>
        <source>No host is set for the %1 output.</source>
        <translation>Для вывода %1 не указан хост.</translation>
    </message>
    <message>
        <source>The host %1 could not be found.</source>
        <translation>Хост %1 не найден.</translation>
    </message>
    <message>
        <source>No LED is set along the edges of the screen.</source>
        <translation>По краям экрана не задано ни одного светодиода.</translation>
    </message>
    <message>
        <source>The lights come back when %1 returns.</source>
        <translation>Подсветка включится снова, когда вернётся %1.</translation>
    </message>
    <message>
        <source>a folder has its name</source>
        <translation>на его месте папка</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>файл только для чтения</translation>
    </message>
    <message>
        <source>no permission to write in its folder</source>
        <translation>нет прав на запись в его папку</translation>
    </message>
    <message>
        <source>no permission to read the file</source>
        <translation>нет прав на чтение файла</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>диск заполнен</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>файл не удаётся прочитать</translation>
    </message>
    <message>
        <source>the file cannot be written</source>
        <translation>файл не удаётся записать</translation>
    </message>
    <message>
        <source>The settings could not be read from %1: %2. The program starts with the defaults.</source>
        <translation>Не удалось прочитать настройки из %1: %2. Программа запущена с настройками по умолчанию.</translation>
    </message>
    <message>
        <source>The settings could not be saved in %1: %2. They stay in effect, and the next change saves them all.</source>
        <translation>Не удалось сохранить настройки в %1: %2. Они продолжают действовать, и следующее изменение сохранит их все.</translation>
    </message>
    <message>
        <source>none</source>
        <translation>ничего</translation>
    </message>
    <message>
        <source>the default</source>
        <translation>значение по умолчанию</translation>
    </message>
    <message>
        <source>%1=%2 (%3 is used)</source>
        <translation>%1=%2 (используется %3)</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <translation>%1 и ещё %2</translation>
    </message>
    <message>
        <source>settings.ini: 1 value could not be used as written: %1</source>
        <translation>settings.ini: одно значение нельзя использовать в записанном виде: %1</translation>
    </message>
    <message>
        <source>settings.ini: %1 values could not be used as written: %2</source>
        <translation>settings.ini: значений, которые нельзя использовать в записанном виде: %1: %2</translation>
    </message>
    <message>
        <source>Switch the lights on or off</source>
        <translation>Включить или выключить подсветку</translation>
    </message>
    <message>
        <source>Switch to the next light mode</source>
        <translation>Переключить на следующий режим подсветки</translation>
    </message>
    <message>
        <source>Backlight colour</source>
        <translation>Цвет подсветки</translation>
    </message>
    <message>
        <source>Click to choose the Backlight colour</source>
        <translation>Нажмите, чтобы выбрать цвет подсветки</translation>
    </message>
    <message>
        <source>Smoothing</source>
        <translation>Сглаживание</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>Гамма</translation>
    </message>
    <message>
        <source>Zone table</source>
        <translation>Таблица зон</translation>
    </message>
    <message>
        <source>LEDs along the edges</source>
        <translation>Светодиоды по краям</translation>
    </message>
    <message>
        <source>Bottom left</source>
        <translation>Снизу слева</translation>
    </message>
    <message>
        <source>Top left</source>
        <translation>Сверху слева</translation>
    </message>
    <message>
        <source>Top right</source>
        <translation>Сверху справа</translation>
    </message>
    <message>
        <source>Bottom right</source>
        <translation>Снизу справа</translation>
    </message>
    <message>
        <source>Clockwise</source>
        <translation>По часовой стрелке</translation>
    </message>
    <message>
        <source>Counterclockwise</source>
        <translation>Против часовой стрелки</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Справа</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Снизу</translation>
    </message>
    <message>
        <source>Gap at the bottom</source>
        <translation>Промежуток снизу</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Глубина</translation>
    </message>
    <message>
        <source>Start corner</source>
        <translation>Начальный угол</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Направление</translation>
    </message>
    <message>
        <source>Place the zones and LEDs inside black bars</source>
        <translation>Размещать зоны и светодиоды внутри чёрных полос</translation>
    </message>
    <message>
        <source>Nothing was applied: a strip along the edges needs at least 1 LED on one of the edges.</source>
        <translation>Ничего не применено: ленте по краям нужен хотя бы 1 светодиод на одном из краёв.</translation>
    </message>
    <message>
        <source>Applied.</source>
        <translation>Применено.</translation>
    </message>
    <message>
        <source>The LEDs along the edges are counted on the Area tab.</source>
        <translation>Светодиоды вдоль краёв задаются на вкладке «Зоны».</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Вывод</translation>
    </message>
    <message>
        <source>Serial (0xFF frame)</source>
        <translation>Последовательный порт (кадр 0xFF)</translation>
    </message>
    <message>
        <source>Adalight (serial)</source>
        <translation>Adalight (последовательный порт)</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Хост</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>WLED timeout</source>
        <translation>Тайм-аут WLED</translation>
    </message>
    <message>
        <source>s</source>
        <translation>с</translation>
    </message>
    <message>
        <source>First universe</source>
        <translation>Первый юниверс</translation>
    </message>
    <message>
        <source>Colour order</source>
        <translation>Порядок цветов</translation>
    </message>
    <message>
        <source>empty: multicast</source>
        <translation>пусто: групповая рассылка</translation>
    </message>
    <message>
        <source>Dark when switched off</source>
        <translation>Гасить при выключении</translation>
    </message>
    <message>
        <source>Dark while the screen is locked</source>
        <translation>Гасить, пока экран заблокирован</translation>
    </message>
    <message>
        <source>Reconnect when the controller returns</source>
        <translation>Подключаться снова, когда контроллер вернётся</translation>
    </message>
    <message>
        <source>A network output sends at most %1 frames per second; the latest colours go out at that rate.</source>
        <translation>Сетевой выход отправляет не более %1 кадров в секунду; последние цвета уходят с этой частотой.</translation>
    </message>
    <message>
        <source>This line carries about %1 frames per second; frames that do not fit are dropped.</source>
        <translation>Эта линия передаёт около %1 кадров в секунду; не поместившиеся кадры отбрасываются.</translation>
    </message>
    <message>
        <source>This line carries less than one frame per second; frames that do not fit are dropped.</source>
        <translation>Эта линия передаёт меньше одного кадра в секунду; не поместившиеся кадры отбрасываются.</translation>
    </message>
    <message>
        <source>Light %1</source>
        <translation>Светильник %1</translation>
    </message>
    <message>
        <source>Screen &quot;%1&quot; is no screen number, &quot;all&quot; or list of screen numbers such as 0,1.</source>
        <translation>Экран &quot;%1&quot; — не номер экрана, не &quot;all&quot; и не список номеров экранов вроде 0,1.</translation>
    </message>
    <message>
        <source>Screen %1 is not connected.</source>
        <translation>Экран %1 не подключён.</translation>
    </message>
    <message>
        <source>No screen is chosen.</source>
        <translation>Экран не выбран.</translation>
    </message>
    <message>
        <source>No screen is connected.</source>
        <translation>Ни один экран не подключён.</translation>
    </message>
    <message>
        <source>With this light the lights have %1 LEDs together, more than the %2 that all lights may have.</source>
        <translation>С этим светильником у светильников вместе %1 светодиодов, больше %2, допустимых для всех светильников.</translation>
    </message>
    <message>
        <source>Port %1 carries the frames of %2 already.</source>
        <translation>Порт %1 уже занят: по нему идут кадры «%2».</translation>
    </message>
    <message>
        <source>Screen %1</source>
        <translation>Экран %1</translation>
    </message>
    <message>
        <source>%1 (%2 × %3)</source>
        <translation>%1 (%2 × %3)</translation>
    </message>
    <message>
        <source>All screens</source>
        <translation>Все экраны</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Запускать при входе в систему</translation>
    </message>
    <message>
        <source>Cannot start at login: neither XDG_CONFIG_HOME nor HOME is set.</source>
        <translation>Запуск при входе невозможен: не заданы ни XDG_CONFIG_HOME, ни HOME.</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 — не папка</translation>
    </message>
    <message>
        <source>the folder %1 may not be written</source>
        <translation>в папку %1 нельзя записывать</translation>
    </message>
    <message>
        <source>a folder is in its place</source>
        <translation>на его месте папка</translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation>Не удалось записать %1: %2</translation>
    </message>
    <message>
        <source>Could not remove %1: %2</source>
        <translation>Не удалось удалить %1: %2</translation>
    </message>
    <message>
        <source>Home automation (MQTT)</source>
        <translation>Умный дом (MQTT)</translation>
    </message>
    <message>
        <source>empty: no MQTT</source>
        <translation>пусто: без MQTT</translation>
    </message>
    <message>
        <source>default</source>
        <translation>по умолчанию</translation>
    </message>
    <message>
        <source>TLS</source>
        <translation>TLS</translation>
    </message>
    <message>
        <source>empty: the system&apos;s CAs</source>
        <translation>пусто: центры сертификации системы</translation>
    </message>
    <message>
        <source>empty: none</source>
        <translation>пусто: нет</translation>
    </message>
    <message>
        <source>kept in the secret store at Apply</source>
        <translation>сохраняется в хранилище секретов при применении</translation>
    </message>
    <message>
        <source>where no secret store answers</source>
        <translation>если хранилище секретов не отвечает</translation>
    </message>
    <message>
        <source>Announce to Home Assistant</source>
        <translation>Объявлять в Home Assistant</translation>
    </message>
    <message>
        <source>Broker</source>
        <translation>Брокер</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Пользователь</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Password file</source>
        <translation>Файл пароля</translation>
    </message>
    <message>
        <source>Topic</source>
        <translation>Топик</translation>
    </message>
    <message>
        <source>MQTT: off</source>
        <translation>MQTT: выключен</translation>
    </message>
    <message>
        <source>Password: not kept, no secret store answers (%1); name a password file</source>
        <translation>Пароль: не сохранён, хранилище секретов не отвечает (%1); укажите файл пароля</translation>
    </message>
    <message>
        <source>TLS cannot be set up</source>
        <translation>не удаётся настроить TLS</translation>
    </message>
    <message>
        <source>the system&apos;s CAs cannot be read</source>
        <translation>не удаётся прочитать центры сертификации системы</translation>
    </message>
    <message>
        <source>the CA file %1 cannot be read</source>
        <translation>не удаётся прочитать файл центра сертификации %1</translation>
    </message>
    <message>
        <source>no socket</source>
        <translation>нет сокета</translation>
    </message>
    <message>
        <source>the TLS handshake failed</source>
        <translation>не удалось установить соединение TLS</translation>
    </message>
    <message>
        <source>the password file %1 does not exist</source>
        <translation>файл пароля %1 не существует</translation>
    </message>
    <message>
        <source>the password file %1 may be read by others (chmod 600 it)</source>
        <translation>файл пароля %1 могут читать другие (выполните chmod 600)</translation>
    </message>
    <message>
        <source>the password file %1 cannot be read</source>
        <translation>не удаётся прочитать файл пароля %1</translation>
    </message>
    <message>
        <source>no secret store answers</source>
        <translation>хранилище секретов не отвечает</translation>
    </message>
    <message>
        <source>Password: from the secret store</source>
        <translation>Пароль: из хранилища секретов</translation>
    </message>
    <message>
        <source>Password: from the file %1</source>
        <translation>Пароль: из файла %1</translation>
    </message>
    <message>
        <source>Password: refused: %1</source>
        <translation>Пароль: отклонён: %1</translation>
    </message>
    <message>
        <source>Password: none (none in the secret store, no password file)</source>
        <translation>Пароль: нет (нет в хранилище секретов, файл пароля не указан)</translation>
    </message>
    <message>
        <source>MQTT: connecting to %1</source>
        <translation>MQTT: подключение к %1</translation>
    </message>
    <message>
        <source>MQTT: connected to %1</source>
        <translation>MQTT: подключено к %1</translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation>в соединении отказано</translation>
    </message>
    <message>
        <source>not authorised</source>
        <translation>нет авторизации</translation>
    </message>
    <message>
        <source>the certificate is not trusted</source>
        <translation>сертификат не заслуживает доверия</translation>
    </message>
    <message>
        <source>the certificate is not trusted (%1)</source>
        <translation>сертификат не заслуживает доверия (%1)</translation>
    </message>
    <message>
        <source>the name is not resolved</source>
        <translation>имя не разрешается</translation>
    </message>
    <message>
        <source>the connection was lost</source>
        <translation>соединение потеряно</translation>
    </message>
    <message>
        <source>the broker does not answer</source>
        <translation>брокер не отвечает</translation>
    </message>
    <message>
        <source>the broker refused the connection (%1)</source>
        <translation>брокер отказал в соединении (%1)</translation>
    </message>
    <message>
        <source>MQTT: not connected to %1: %2</source>
        <translation>MQTT: нет подключения к %1: %2</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Светильник</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>The light&apos;s name, as the tray and the bus tell it</source>
        <translation>Название светильника, как его называют значок в трее и шина</translation>
    </message>
    <message>
        <source>Add light</source>
        <translation>Добавить светильник</translation>
    </message>
    <message>
        <source>Remove light</source>
        <translation>Удалить светильник</translation>
    </message>
    <message>
        <source>On GNOME and KDE Plasma the desktop asks once which monitors Lumivex may watch: select every monitor your lights follow in its dialog.</source>
        <translation>В GNOME и KDE Plasma рабочий стол один раз спрашивает, какие мониторы может видеть Lumivex: выберите в его окне все мониторы, за которыми следуют ваши светильники.</translation>
    </message>
    <message>
        <source>Profile %1 (%2)</source>
        <translation>Профиль %1 (%2)</translation>
    </message>
    <message>
        <source>Profile %1</source>
        <translation>Профиль %1</translation>
    </message>
    <message>
        <source>No desktop session tells which application is in front, so the profile rules do nothing.</source>
        <translation>Ни один сеанс рабочего стола не сообщает, какое приложение на переднем плане, поэтому правила профилей не действуют.</translation>
    </message>
    <message>
        <source>KDE Plasma tells which application is in front only to the programs its desktop entries allow, and Lumivex is not one of them here: install Lumivex&apos;s package, whose entries ask for it, and start Lumivex again. Until then the profile rules do nothing here.</source>
        <translation>KDE Plasma сообщает, какое приложение на переднем плане, только программам, которым это разрешают их ярлыки, а Lumivex здесь не из их числа: установите пакет Lumivex, ярлыки которого просят об этом, и запустите Lumivex снова. До тех пор правила профилей здесь не действуют.</translation>
    </message>
    <message>
        <source>This desktop does not tell other programs which application is in front, so the profile rules do nothing here.</source>
        <translation>Этот рабочий стол не сообщает другим программам, какое приложение на переднем плане, поэтому правила профилей здесь не действуют.</translation>
    </message>
    <message>
        <source>Lumivex does not follow the application in front on this system yet, so the profile rules do nothing.</source>
        <translation>Lumivex пока не следит за приложением на переднем плане в этой системе, поэтому правила профилей не действуют.</translation>
    </message>
    <message>
        <source>The desktop stopped telling which application is in front, so the profile rules do nothing until Lumivex starts again.</source>
        <translation>Рабочий стол перестал сообщать, какое приложение на переднем плане, поэтому правила профилей не действуют до следующего запуска Lumivex.</translation>
    </message>
    <message>
        <source>Hotkey next profile</source>
        <translation>Клавиша следующего профиля</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Profiles</source>
        <translation>Профили</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Новый</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Переименовать</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Приложение</translation>
    </message>
    <message>
        <source>Add rule</source>
        <translation>Добавить правило</translation>
    </message>
    <message>
        <source>Remove rule</source>
        <translation>Удалить правило</translation>
    </message>
    <message>
        <source>While an application named here is in front its profile is in effect; &quot;*&quot; stands for any characters, the first rule that matches wins.</source>
        <translation>Пока приложение, названное здесь, на переднем плане, действует его профиль; &quot;*&quot; означает любые символы, побеждает первое подходящее правило.</translation>
    </message>
    <message>
        <source>New profile</source>
        <translation>Новый профиль</translation>
    </message>
    <message>
        <source>The new profile takes the values in effect. Its name:</source>
        <translation>Новый профиль получает действующие значения. Его имя:</translation>
    </message>
    <message>
        <source>Rename profile</source>
        <translation>Переименовать профиль</translation>
    </message>
    <message>
        <source>New name of %1:</source>
        <translation>Новое имя для %1:</translation>
    </message>
    <message>
        <source>Switch to the next profile</source>
        <translation>Перейти к следующему профилю</translation>
    </message>
    <message>
        <source>A profile needs a name.</source>
        <translation>Профилю нужно имя.</translation>
    </message>
    <message>
        <source>There is a profile called %1 already.</source>
        <translation>Профиль с именем %1 уже есть.</translation>
    </message>
    <message>
        <source>A profile&apos;s name cannot hold &quot;,&quot; or &quot;=&quot;, which the rules use.</source>
        <translation>Имя профиля не может содержать &quot;,&quot; или &quot;=&quot;: их используют правила.</translation>
    </message>
    <message>
        <source>There is room for no more profiles.</source>
        <translation>Места для новых профилей больше нет.</translation>
    </message>
    <message>
        <source>There is no profile called %1.</source>
        <translation>Профиля с именем %1 нет.</translation>
    </message>
    <message>
        <source>Default keeps its name.</source>
        <translation>Default сохраняет своё имя.</translation>
    </message>
    <message>
        <source>While the lights are on, the LED (or area) of this number lights white alone</source>
        <translation>Пока подсветка включена, светодиод (или зона) с этим номером горит белым один</translation>
    </message>
    <message>
        <source>Show LED</source>
        <translation>Показать светодиод</translation>
    </message>
    <message>
        <source>Test pattern</source>
        <translation>Тестовый узор</translation>
    </message>
    <message>
        <source>While the lights are on: top red, right green, bottom blue, left yellow, the first LED white</source>
        <translation>Пока подсветка включена: верх красный, право зелёное, низ синий, лево жёлтое, первый светодиод белый</translation>
    </message>
    <message>
        <source>Strip</source>
        <translation>Лента</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Без ограничения</translation>
    </message>
    <message>
        <source>The most the strip may draw; every frame above it is dimmed evenly</source>
        <translation>Наибольший ток ленты; кадр выше него равномерно приглушается</translation>
    </message>
    <message>
        <source>What one LED draws at full white (60 mA: 20 mA for each colour)</source>
        <translation>Ток одного светодиода при полном белом (60 мА: по 20 мА на цвет)</translation>
    </message>
    <message>
        <source>Each frame goes out this much later, for a TV whose picture comes later</source>
        <translation>Каждый кадр уходит на столько позже, для телевизора, чья картинка запаздывает</translation>
    </message>
    <message>
        <source>Current limit</source>
        <translation>Ограничение тока</translation>
    </message>
    <message>
        <source>One LED at white</source>
        <translation>Один светодиод белым</translation>
    </message>
    <message>
        <source>White balance</source>
        <translation>Баланс белого</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Красный</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Зелёный</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Синий</translation>
    </message>
    <message>
        <source>Output delay</source>
        <translation>Задержка вывода</translation>
    </message>
    <message>
        <source>Limited in the last minute: -</source>
        <translation>Ограничено за последнюю минуту: -</translation>
    </message>
    <message>
        <source>Limited in the last minute: %1 frames</source>
        <translation>Ограничено за последнюю минуту: кадров %1</translation>
    </message>
</context>
</TS>
