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

void SentRate::sent(qint64 ms)
{
    times.push_back(ms);
}

double SentRate::perSecond(qint64 nowMs)
{
    // What left before the last second goes, except its newest frame.
    while (times.size() > 1 && times[1] <= nowMs - WindowMs)
        times.pop_front();
    // That one counts only when the second itself holds fewer than two.
    std::size_t first = 0;
    if (times.size() > 2 && times.front() <= nowMs - WindowMs)
        first = 1;
    const std::size_t frames = times.size() - first;
    // Frames left before, none for a second: nothing goes (a stalled line).
    if (!times.empty() && times.back() <= nowMs - WindowMs)
        return 0.0;
    if (frames < 2)
        return -1.0;
    // Two frames within the same millisecond still make a rate.
    const qint64 span = qMax<qint64>(1, times.back() - times[first]);
    return double(frames - 1) * 1000.0 / double(span);
}

QString SentRate::text(qint64 nowMs)
{
    const double rate = perSecond(nowMs);
    return rate < 0 ? QString() : QString::number(rate, 'f', 1);
}

} // namespace RunControl
