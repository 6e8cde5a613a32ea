// Copies the settings between "settings.ini" and the controls (first cut).
#include "app/window.h"

#include "app/debugline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>

void Window::loadSettings()
{
    DebugLine().lit(QStringLiteral(" load settings ")).debug();
    modeComboBox->setCurrentIndex(settings->value(QStringLiteral("WorkMode"), 0).toInt());
    changeMode();
    brightnessSlider->setValue(settings->value(QStringLiteral("Brightness"), 192).toInt());
    saturationSlider->setValue(settings->value(QStringLiteral("Saturation"), 96).toInt());
    redSlider->setValue(settings->value(QStringLiteral("Red"), 128).toInt());
    greenSlider->setValue(settings->value(QStringLiteral("Green"), 128).toInt());
    blueSlider->setValue(settings->value(QStringLiteral("Blue"), 128).toInt());
    thresholdSlider->setValue(settings->value(QStringLiteral("Threshold"), 0).toInt());
    lightsOn = settings->value(QStringLiteral("onLumivex"), false).toBool();
    onWithStartCheckBox->setChecked(lightsOn);
    delaySpinBox->setValue(settings->value(QStringLiteral("Delay"), 40).toInt());
    channelsSpinBox->setValue(settings->value(QStringLiteral("Channels"), 24).toInt());
    hotkeyLineEdit->setText(settings->value(QStringLiteral("Hotkey"), QStringLiteral("Ctrl+Alt+F")).toString());
    hotkeyModeLineEdit->setText(settings->value(QStringLiteral("HotkeyMode"), QStringLiteral("Ctrl+Alt+M")).toString());
    frameBuffer = new QByteArray;
    for (int r = 0; r < ZoneCount; ++r) {
        for (int c = 0; c < 4; ++c)
            zoneModel->setData(zoneModel->index(r, c),
                               settings->value(QStringLiteral("Zone_%1_%2").arg(r).arg(c), 0).toInt());
        zoneModel->setData(zoneModel->index(r, 4),
                           settings->value(QStringLiteral("Zone_%1_Brightness").arg(r), 100).toInt());
    }
    const QString port = settings->value(QStringLiteral("ComPort"), portComboBox->currentText()).toString();
    portComboBox->setCurrentIndex(portComboBox->findText(port, Qt::MatchExactly | Qt::MatchCaseSensitive));
    zoneRecalc();
    DebugLine().lit(QStringLiteral("end load settings ")).debug();
}

void Window::saveColorSettings()
{
    DebugLine().lit(QStringLiteral(" save color settings")).debug();
    settings->setValue(QStringLiteral("WorkMode"), modeComboBox->currentIndex());
}

void Window::saveSettings()
{
    DebugLine().lit(QStringLiteral(" save settings")).debug();
    settings->setValue(QStringLiteral("onLumivex"), onWithStartCheckBox->isChecked());
    settings->setValue(QStringLiteral("Delay"), delaySpinBox->value());
    settings->setValue(QStringLiteral("Channels"), channelsSpinBox->value());
    settings->setValue(QStringLiteral("ComPort"), portComboBox->currentText());
}

void Window::zoneSaveSettings()
{
    DebugLine().lit(QStringLiteral(" save zone settings ")).debug();
    zoneRecalc();
}
