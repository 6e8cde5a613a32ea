// Copies the settings between "settings.ini" and the controls, which hold the
// live values: once at start-up into the controls, and back into the file by
// the three save slots, each bound to one user action.
#include "app/window.h"

#include "app/debugline.h"
#include "settings/settingstable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>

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
    channelsSpinBox->setValue(readInt(*settings, Channels));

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
            zoneModel->setData(zoneModel->index(r, c), readZone(*settings, r, c), Qt::EditRole);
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

    DebugLine().lit(QStringLiteral("end load settings ")).debug();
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
    zoneRecalc();
}
