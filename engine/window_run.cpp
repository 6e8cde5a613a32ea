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

// During the second after an opening the switches below only note what the
// user wants; the opening applies the last wish when the second is over.
void Window::on_lumivex()
{
    if (settling) {
        lightsWanted = true;
        return;
    }
    applyLights(switchedOn(lights()));
    lightsWanted = true;
    openSerialDevice();
    if (!applyHeldSwitch())
        return;
    // The chain's first run. If the lights were switched off during the wait,
    // it is the run still pending after that: it sends its frame and closes
    // the port.
    runProducer(modeComboBox->currentIndex());
}

void Window::off_lumivex()
{
    if (settling) {
        lightsWanted = false;
        return;
    }
    // The pending run still fires once, sends its frame and then closes the port.
    applyLights(switchedOff(lights()));
}

void Window::switchLumivex()
{
    const bool on = settling ? lightsWanted : lightsOn;
    if (on)
        off_lumivex();
    else
        on_lumivex();
}

// A mode chosen while the lights are on and no run is pending (the combo had
// no mode, so the chain ended) starts the chain again; with a run pending the
// next scheduling picks the new mode up, so there is never a second chain.
void Window::modeChosen()
{
    if (lightsOn && !settling && !runTimer->isActive())
        runProducer(modeComboBox->currentIndex());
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
