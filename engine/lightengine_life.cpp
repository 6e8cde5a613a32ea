// The lamp's life around the refresh loop: the machine asleep, the screen
// locked, and the controllers whose ports went away and come back.
#include "engine/lightengine.h"

#include "outputs/lightoutput.h"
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
    bool open = false;
    for (const auto &l : lightList)
        open = open || l->output()->isOpen();
    if (state.lightsOn && !settling && !paused() && open && !runTimer->isActive())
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
    // As switching on does: the ports opened with their reports and their wait.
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
        // The ports stay open; the chain holds until the screen is back.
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

bool LightEngine::waitingForPort() const
{
    for (const auto &l : lightList) {
        if (!l->waitPort.isEmpty())
            return true;
    }
    return false;
}

QString LightEngine::comingBackText(const Light &light) const
{
    // Tooltip texts are the window's: translated in its context.
    return QCoreApplication::translate("Window", "The lights come back when %1 returns.").arg(light.waitPort);
}

// The light's port went away while the lights were on: watch for the same
// name to be offered again.
void LightEngine::startWaitingForPort(Light &light)
{
    const LightSettings *ls = settingsOf(light);
    if (!ls || !settings.reconnect || !OutputFactory::usesSerialPort(light.outputKind()))
        return;
    const QString port = ls->currentPort.isEmpty() ? ls->comPort : ls->currentPort;
    if (port.isEmpty())
        return;
    if (light.waitPort != port) {
        light.waitPort = port;
        light.lastReconnect.invalidate();
    }
    if (!reconnectTimer) {
        reconnectTimer = new QTimer(this);
        reconnectTimer->setInterval(ReconnectPollMs);
        connect(reconnectTimer, &QTimer::timeout, this, &LightEngine::tryReconnect);
    }
    if (!reconnectTimer->isActive())
        reconnectTimer->start();
}

void LightEngine::stopWaitingForPort()
{
    for (auto &l : lightList)
        l->waitPort.clear();
    if (reconnectTimer)
        reconnectTimer->stop();
}

void LightEngine::tryReconnect()
{
    bool waiting = false;
    for (std::size_t i = 0; i < lightList.size(); ++i) {
        Light &light = *lightList[i];
        if (light.waitPort.isEmpty())
            continue;
        const LightSettings *ls = settingsOf(light);
        // Another port chosen, or the option turned off, ends the wait.
        if (!ls || !settings.reconnect || (!ls->currentPort.isEmpty() && ls->currentPort != light.waitPort)) {
            light.waitPort.clear();
            continue;
        }
        waiting = true;
        if (settling || asleep || ls->currentPort != light.waitPort)
            continue;
        // A port that fails again at once is not hammered.
        if (light.lastReconnect.isValid() && light.lastReconnect.elapsed() < ReconnectRetryMs)
            continue;
        light.lastReconnect.start();
        if (!state.lightsOn) {
            // Every light had stopped: they switch on as by hand.
            const int number = light.number();
            reconnecting = true;
            on_lumivex();
            reconnecting = false;
            Light *back = lightOf(number);
            if (back && back->output()->isOpen() && state.lightsOn)
                back->waitPort.clear();
            waiting = waitingForPort();
            break;
        }
        // The others run on: this light alone opens again, and its frames
        // wait for the device to settle without holding the others.
        if (!openAlone(light, *ls)) {
            // Still away: it keeps waiting in its error state.
            setTrouble(light, Light::Trouble::Output);
            continue;
        }
        light.waitPort.clear();
        noteStates();
    }
    if (!waiting || !waitingForPort()) {
        if (reconnectTimer)
            reconnectTimer->stop();
    }
}
