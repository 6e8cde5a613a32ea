// The lights' state machine and the small sums of the refresh loop, kept apart
// from the engine so that they can be checked on their own.
#ifndef LUMIVEX_RUNCONTROL_H
#define LUMIVEX_RUNCONTROL_H

#include <QString>

#include <deque>

namespace RunControl {

// Pictures of the tray icon.
enum TrayIcon { TrayNone = 0, TrayOff = 1, TrayOn = 2, TrayError = 3 };

// Light modes: the index of the mode combo.
enum Mode { ModeLumivex = 0, ModeBacklight = 1, ModeMoodLamp = 2, ModeCount = 3 };

struct Lights
{
    bool lightsOn = false;
    int trayIcon = TrayOff;
    bool onActionEnabled = true;
    bool offActionEnabled = false;

    bool operator==(const Lights &o) const
    {
        return lightsOn == o.lightsOn && trayIcon == o.trayIcon
            && onActionEnabled == o.onActionEnabled && offActionEnabled == o.offActionEnabled;
    }
};

// Switching on (before the port is opened) and off.
Lights switchedOn(Lights s);
Lights switchedOff(Lights s);
// Opening the port failed: the error picture, nothing else changes.
Lights openFailed(Lights s);
// A frame found the port closed (or the device went away): lights off, the
// error picture if they were on, "On lumivex" offered again.
Lights portLost(Lights s);

// What the end of a run does.
enum class AfterRun { ClosePort, Schedule, EndChain };
AfterRun afterRun(bool lightsOn, int mode);

bool hasProducer(int mode);

// The mode after `index` in a combo of `count` items: 0, 1, 2, 0, ...; no current item gives 0.
int nextMode(int index, int count);

// The rate of the frames that actually left, for the Advanced tab: the
// frames of the last second, timed from the first of them to the last (a
// refresh slower than that takes the newest frame before the second as well).
// Frames dropped or held back are not told, so they do not count.
class SentRate
{
public:
    static constexpr qint64 WindowMs = 1000;

    // A frame left at `ms` (a monotonic clock, never going back).
    void sent(qint64 ms);
    // The lights went off: no rate until frames leave again.
    void reset() { times.clear(); }
    // Frames per second at `nowMs`: 0 when none left for a second; negative
    // while fewer than two frames tell one.
    double perSecond(qint64 nowMs);
    // The same with one decimal ("25.0"); empty without a rate.
    QString text(qint64 nowMs);

private:
    std::deque<qint64> times;
};

} // namespace RunControl

#endif
