// Copies the settings between "settings.ini" and the controls, which hold the
// live values: once at start-up into the controls, and back into the file by
// the three save slots, each bound to one user action.
#include "app/window.h"

#include "app/debugline.h"
#include "settings/settingscheck.h"
#include "settings/settingstable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QSystemTrayIcon>

using namespace SettingsTable;

namespace {

// The item whose text is exactly the stored one; no current item if none is.
void selectStoredText(QComboBox *combo, const QSettings &settings, Key key)
{
    const QString text = readText(settings, key, combo->currentText());
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// The start-mode combo's items 0 to 2 are the light modes; 3 is "Last mode".
constexpr int LastStartMode = 2;

} // namespace

// Runs before any control is connected to a slot of the window, so the values
// it sets save nothing and change no mode; it reads only, and the file stays
// as it was.
void Window::loadSettings()
{
    DebugLine().lit(QStringLiteral(" load settings ")).debug();
    // A first start shows zones along the edges and a triplet for each, so
    // that the strip follows the screen before anything is typed in; like
    // every other value they reach the file only when a tab is applied.
    const bool firstStart = isFirstStart(*settings);

    modeComboBox->setCurrentIndex(readInt(*settings, WorkMode));
    startModeComboBox->setCurrentIndex(readInt(*settings, StartMode));
    // A fixed start mode (or none at all) overrides the stored mode; "Last
    // mode" keeps it.
    if (startModeComboBox->currentIndex() <= LastStartMode)
        modeComboBox->setCurrentIndex(startModeComboBox->currentIndex());
    changeMode();

    brightnessSlider->setValue(readInt(*settings, Brightness));
    saturationSlider->setValue(readInt(*settings, Saturation));
    redSlider->setValue(readInt(*settings, Red));
    greenSlider->setValue(readInt(*settings, Green));
    blueSlider->setValue(readInt(*settings, Blue));
    thresholdSlider->setValue(readInt(*settings, Threshold));

    lightsOn = readBool(*settings, OnLumivex);
    onWithStartCheckBox->setChecked(readBool(*settings, OnLumivex));

    delaySpinBox->setValue(readInt(*settings, Delay));
    channelsSpinBox->setValue(firstStart ? FirstStartChannels : readInt(*settings, Channels));

    viewZoneCheckBox->setChecked(readBool(*settings, ViewZoneOnPreview));
    viewGridCheckBox->setChecked(readBool(*settings, ViewGridOnPreview));
    gridStepSpinBox->setValue(readInt(*settings, StepGrid));

    hotkeyLineEdit->setText(readText(*settings, Hotkey));
    hotkeyModeLineEdit->setText(readText(*settings, HotkeyMode));

    frameBuffer = new QByteArray;
    frameBuffer->clear();

    // Zone cells take any integer; the editor's limits apply only to editing.
    for (int r = 0; r < ZoneRows; ++r) {
        for (int c = 0; c < ZoneColumns; ++c)
            zoneModel->setData(zoneModel->index(r, c),
                               firstStart ? firstStartZone(r, c) : readZone(*settings, r, c), Qt::EditRole);
    }

    // A file that names no port (no key, or an empty one, saved while no port
    // was listed) keeps the port a first start offers.
    if (!readText(*settings, ComPort, QString()).isEmpty()) {
        selectStoredText(portComboBox, *settings, ComPort);
        // A saved port that is not plugged in now stays the chosen one: it becomes
        // current when it appears, and saving keeps its name instead of losing it.
        if (portComboBox->currentIndex() < 0)
            chosenPort = readText(*settings, ComPort, QString());
    }
    selectStoredText(baudRateComboBox, *settings, BaudRate);
    selectStoredText(dataBitsComboBox, *settings, DataBits);
    selectStoredText(stopBitsComboBox, *settings, StopBits);
    selectStoredText(parityComboBox, *settings, Parity);
    selectStoredText(flowControlComboBox, *settings, FlowControl);
    selectStoredText(screenComboBox, *settings, Screen);

    dtrCheckBox->setChecked(readBool(*settings, DTR));
    rtsCheckBox->setChecked(readBool(*settings, RTS));

    zoneRecalc();

    // A file that cannot be read leaves the defaults in the controls. The user
    // hears of it once the tray icon is up, and the first save goes through a
    // fresh settings object, since this one keeps its error for good.
    if (settings->status() == QSettings::AccessError) {
        settingsProblemOnLoad = SettingsCheck::diagnose(settings->fileName(), true);
        settingsStale = true;
    }

    DebugLine().lit(QStringLiteral("end load settings ")).debug();
}

// Every save ends here: the values go to the file at once, and a file that
// cannot take them is told once. The controls keep their values and every
// later save tries again with all that is not stored yet; the message comes
// again only after a save has got through in between.
void Window::storeSettings()
{
    if (settingsStale) {
        // The old object answers every later sync with its first error, so a
        // fresh one takes over, carrying every value the old one holds.
        const QString name = settings->fileName();
        const QStringList keys = settings->allKeys();
        QVariantList values;
        for (const QString &key : keys)
            values << settings->value(key);
        delete settings;
        settings = new QSettings(name, QSettings::IniFormat);
        for (int i = 0; i < keys.size(); ++i)
            settings->setValue(keys.at(i), values.at(i));
    }
    settings->sync();
    if (settings->status() != QSettings::AccessError) {
        settingsStale = false;
        settingsProblemTold = false;
        return;
    }
    settingsStale = true;
    tellSettingsProblem(false, SettingsCheck::diagnose(settings->fileName(), false));
}

void Window::tellSettingsProblem(bool reading, int problem)
{
    if (settingsProblemTold)
        return;
    settingsProblemTold = true;
    QString reason;
    switch (problem) {
    case SettingsCheck::FolderInPlace:
        reason = tr("a folder has its name");
        break;
    case SettingsCheck::ReadOnlyFile:
        reason = tr("the file is read-only");
        break;
    case SettingsCheck::NoPermission:
        reason = tr("no permission to write in its folder");
        break;
    case SettingsCheck::Unreadable:
        reason = tr("no permission to read the file");
        break;
    case SettingsCheck::DiskFull:
        reason = tr("the disk is full");
        break;
    default:
        reason = reading ? tr("the file cannot be read") : tr("the file cannot be written");
        break;
    }
    const QString file = settings->fileName();
    DebugLine().lit(reading ? QStringLiteral("Settings file not read:") : QStringLiteral("Settings file not saved:"))
        .str(file).str(reason).debug();
    const QString text = reading
        ? tr("The settings could not be read from %1: %2. The program starts with the defaults.").arg(file, reason)
        : tr("The settings could not be saved in %1: %2. They stay in effect, and the next change saves them all.")
              .arg(file, reason);
    trayIcon->showMessage(tr("Lumivex"), text, QSystemTrayIcon::Warning);
}

void Window::saveColorSettings()
{
    DebugLine().lit(QStringLiteral(" save color settings")).debug();
    write(*settings, WorkMode, modeComboBox->currentIndex());
    write(*settings, Brightness, brightnessSlider->value());
    write(*settings, Saturation, saturationSlider->value());
    write(*settings, Red, redSlider->value());
    write(*settings, Green, greenSlider->value());
    write(*settings, Blue, blueSlider->value());
    write(*settings, Threshold, thresholdSlider->value());
    storeSettings();
}

// Only stores: the delay, channels, screen and port are read live by the
// parts that use them; the start options and hot keys act at the next start.
void Window::saveSettings()
{
    DebugLine().lit(QStringLiteral(" save settings")).debug();
    write(*settings, OnLumivex, onWithStartCheckBox->isChecked());
    write(*settings, StartMode, startModeComboBox->currentIndex());
    write(*settings, Screen, screenComboBox->currentText());
    write(*settings, Delay, delaySpinBox->value());
    write(*settings, Channels, channelsSpinBox->value());
    write(*settings, Hotkey, hotkeyLineEdit->text());
    write(*settings, HotkeyMode, hotkeyModeLineEdit->text());
    write(*settings, ComPort, portComboBox->currentIndex() >= 0 ? portComboBox->currentText() : chosenPort);
    write(*settings, BaudRate, baudRateComboBox->currentText());
    write(*settings, DataBits, dataBitsComboBox->currentText());
    write(*settings, StopBits, stopBitsComboBox->currentText());
    write(*settings, Parity, parityComboBox->currentText());
    write(*settings, FlowControl, flowControlComboBox->currentText());
    write(*settings, DTR, dtrCheckBox->isChecked());
    write(*settings, RTS, rtsCheckBox->isChecked());
    storeSettings();
}

void Window::zoneSaveSettings()
{
    DebugLine().lit(QStringLiteral(" save zone settings ")).debug();
    for (int r = 0; r < ZoneRows; ++r) {
        for (int c = 0; c < ZoneColumns; ++c)
            writeZone(*settings, r, c, zoneModel->data(zoneModel->index(r, c), Qt::DisplayRole));
    }
    write(*settings, ViewZoneOnPreview, viewZoneCheckBox->isChecked());
    write(*settings, ViewGridOnPreview, viewGridCheckBox->isChecked());
    write(*settings, StepGrid, gridStepSpinBox->value());
    storeSettings();
    zoneRecalc();
}
