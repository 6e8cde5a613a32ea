// The lamp's life around the refresh loop: the machine asleep, the screen
// locked, and the controller whose port went away and comes back.
#include "engine/lightengine.h"

#include "outputs/outputfactory.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QTimer>

using namespace RunControl;

bool LightEngine::paused() const
{
    return asleep || lockedDark;
}

// Starts the chain again after a pause, if the lights are on and nothing
// else holds it.
void LightEngine::resumeChain()
{
    if (state.lightsOn && !settling && !paused() && out->isOpen() && !runTimer->isActive())
        runProducer(settings.workMode);
}

void LightEngine::sleepNow()
{
    if (asleep)
        return;
    asleep = true;
    wakeToLights = state.lightsOn;
    runTimer->stop();
    // Whatever the settings say of switching off: a machine asleep leaves no strip lit.
    sendDark();
    closeOutput();
}

void LightEngine::wake()
{
    if (!asleep)
        return;
    asleep = false;
    if (!wakeToLights || !state.lightsOn)
        return;
    // As switching on does: the port opened with its reports and its wait.
    openOutput();
    if (!applyHeldSwitch())
        return;
    resumeChain();
}

void LightEngine::setScreenLocked(bool locked)
{
    if (locked == screenLocked)
        return;
    screenLocked = locked;
    if (locked) {
        if (!settings.darkWhenLocked)
            return;
        // The port stays open; the chain holds until the screen is back.
        lockedDark = true;
        runTimer->stop();
        if (state.lightsOn)
            sendDark();
        return;
    }
    if (!lockedDark)
        return;
    lockedDark = false;
    resumeChain();
}

QString LightEngine::comingBackText() const
{
    // Tooltip texts are the window's: translated in its context.
    return QCoreApplication::translate("Window", "The lights come back when %1 returns.").arg(waitPort);
}

// The port went away while the lights were on: watch for the same name to
// be offered again.
void LightEngine::startWaitingForPort()
{
    if (!settings.reconnect || !OutputFactory::usesSerialPort(outKind))
        return;
    const QString port = settings.currentPort.isEmpty() ? settings.comPort : settings.currentPort;
    if (port.isEmpty())
        return;
    if (waitPort != port) {
        waitPort = port;
        lastReconnect.invalidate();
    }
    if (!reconnectTimer) {
        reconnectTimer = new QTimer(this);
        reconnectTimer->setInterval(ReconnectPollMs);
        connect(reconnectTimer, &QTimer::timeout, this, &LightEngine::tryReconnect);
    }
    reconnectTimer->start();
}

void LightEngine::stopWaitingForPort()
{
    waitPort.clear();
    if (reconnectTimer)
        reconnectTimer->stop();
}

void LightEngine::tryReconnect()
{
    // Another port chosen, or the option turned off, ends the wait.
    if (waitPort.isEmpty() || !settings.reconnect
        || (!settings.currentPort.isEmpty() && settings.currentPort != waitPort)) {
        stopWaitingForPort();
        return;
    }
    if (settling || state.lightsOn || asleep || settings.currentPort != waitPort)
        return;
    // A port that fails again at once is not hammered.
    if (lastReconnect.isValid() && lastReconnect.elapsed() < ReconnectRetryMs)
        return;
    lastReconnect.start();
    reconnecting = true;
    on_lumivex();
    reconnecting = false;
    if (out->isOpen() && state.lightsOn) {
        waitPort.clear();
        reconnectTimer->stop();
    }
}
