// Switching the lights, the mode, and the refresh loop: a chain of runs, each
// a producer building one frame, sending it and scheduling the next.
#include "app/window.h"

#include "device/abstractserial.h"
#include "engine/runcontrol.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>

using namespace RunControl;

void Window::on_lumivex()
{
    applyLights(switchedOn(lights()));
    openSerialDevice();
    runProducer(modeComboBox->currentIndex());
}

void Window::off_lumivex()
{
    // The pending run still fires once, sends its frame and then closes the port.
    applyLights(switchedOff(lights()));
}

void Window::switchLumivex()
{
    if (lightsOn)
        off_lumivex();
    else
        on_lumivex();
}

void Window::switchMode()
{
    modeComboBox->setCurrentIndex(nextMode(modeComboBox->currentIndex(), modeComboBox->count()));
}

void Window::runProducer(int mode)
{
    switch (mode) {
    case ModeLumivex:
        shootScreen();
        break;
    case ModeBacklight:
        backLight();
        break;
    case ModeMoodLamp:
        moodLamp();
        break;
    default:
        break;
    }
}

void Window::sendFrame()
{
    const QByteArray frame(*frameBuffer);
    if (serialPort->isOpen()) {
        // A failed write closes the port and stops the lights through the
        // port's deviceGone() (see device/window_device.cpp).
        serialPort->write(frame);
        return;
    }
    // The frame is dropped and the lights stop, with the error picture if they were on.
    applyLights(portLost(lights()));
}

void Window::updateRefreshRate(double elapsedMs)
{
    rateLabel->setText(rateText(elapsedMs, delaySpinBox->value()));
}

void Window::scheduleNext()
{
    const int mode = modeComboBox->currentIndex();
    switch (afterRun(lightsOn, mode)) {
    case AfterRun::ClosePort:
        runTimer->stop();
        closeSerialDevice();
        break;
    case AfterRun::EndChain:
        runTimer->stop();
        break;
    case AfterRun::Schedule:
        // Restarting the one timer replaces any run still pending, so switching
        // off and on quickly never leaves two chains running side by side.
        scheduledMode = mode;
        runTimer->start(delaySpinBox->value());
        break;
    }
}
