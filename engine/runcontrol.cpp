/*
 * Decides state changes without side effects: each transition returns a changed copy of the
 * lights, which the caller must apply, as shootScreen() does with portLost().
 */
#include "engine/runcontrol.h"

namespace RunControl {

Lights switchedOn(Lights s)
{
    s.trayIcon = TrayOn;
    s.onActionEnabled = false;
    s.offActionEnabled = true;
    s.lightsOn = true;
    return s;
}

Lights switchedOff(Lights s)
{
    s.trayIcon = TrayOff;
    s.onActionEnabled = true;
    s.offActionEnabled = false;
    s.lightsOn = false;
    return s;
}

Lights openFailed(Lights s)
{
    s.trayIcon = TrayError;
    return s;
}

Lights portLost(Lights s)
{
    s.onActionEnabled = true;
    s.offActionEnabled = false;
    // Tested before lightsOn is cleared: lights already off keep their icon.
    if (s.lightsOn)
        s.trayIcon = TrayError;
    s.lightsOn = false;
    return s;
}

bool hasProducer(int mode)
{
    return mode >= ModeLumivex && mode < ModeCount;
}

AfterRun afterRun(bool lightsOn, int mode)
{
    // Lights off closes the port whatever the mode.
    if (!lightsOn)
        return AfterRun::ClosePort;
    return hasProducer(mode) ? AfterRun::Schedule : AfterRun::EndChain;
}

int nextMode(int index, int count)
{
    return index == count - 1 ? 0 : index + 1;
}

QString rateText(double elapsedMs, int delayMs)
{
    // 40 ms of work plus a 10 ms delay is 0.05 s, shown as 20.0000.
    const double period = (elapsedMs + delayMs) / 1000.0;
    const double rate = period == 0.0 ? 0.0 : 1.0 / period;
    return QString::number(rate, 'f', 4);
}

} // namespace RunControl
