// Construction, switching the lights and the mode, the refresh loop's chain,
// and the output's opening, settling and loss.
#include "engine/lightengine.h"

#include "capture/capture.h"
#include "device/deviceframe.h"
#include "outputs/outputfactory.h"
#include "settings/choices.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTime>
#include <QTimer>

#include <cstdlib>

using namespace RunControl;

LightEngine::LightEngine(Settings &settings, QObject *parent)
    : QObject(parent)
    , settings(settings)
{
    rects.fill(QRect(), ZoneCount);

    // The mood lamp draws from the generator seeded with the seconds since midnight.
    std::srand(static_cast<unsigned>(QTime(0, 0).secsTo(QTime::currentTime())));

    // The output lives as long as the engine, from the program's first steps on.
    out = OutputFactory::create(settings.output);
    outKind = settings.output;
    connect(out.get(), &LightOutput::lost, this, &LightEngine::onOutputLost);

    runTimer = new QTimer(this);
    runTimer->setSingleShot(true);
    connect(runTimer, &QTimer::timeout, this, [this] { runProducer(scheduledMode); });
    // The latest colours held back by the output's gap go once it has passed.
    heldTimer = new QTimer(this);
    heldTimer->setSingleShot(true);
    heldTimer->setTimerType(Qt::PreciseTimer);
    connect(heldTimer, &QTimer::timeout, this, [this] {
        if (frameHeld && state.lightsOn && !paused() && out->isOpen())
            sendColours();
    });
    sendClock.start();
    capture = ScreenCapture::createDefault();

    // Quitting while the lights are on leaves them dark, not showing the last frame.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &LightEngine::quitting);
}

void LightEngine::quitting()
{
    runTimer->stop();
    if (state.lightsOn && settings.darkWhenOff)
        sendDark();
    closeOutput();
}

LightEngine::~LightEngine() = default;

int LightEngine::mode() const
{
    return settings.workMode;
}

QString LightEngine::failure() const
{
    const QString why = layoutFailure.isEmpty() ? out->failure() : layoutFailure;
    if (waitPort.isEmpty())
        return why;
    return why.isEmpty() ? comingBackText() : comingBackText() + QLatin1Char('\n') + why;
}

bool LightEngine::runPending() const
{
    return runTimer->isActive();
}

void LightEngine::setViewShown(bool shown)
{
    viewShown = shown;
    followLightsInPreview();
}

bool LightEngine::startLights()
{
    const bool on = settings.onLumivex;
    state.lightsOn = on;
    state.onActionEnabled = !on;
    state.offActionEnabled = on;
    emit actionsChanged(!on, on);
    state.trayIcon = on ? TrayOn : TrayOff;
    emit trayIconChanged(state.trayIcon);
    if (!on)
        return true;
    openOutput();
    return applyHeldSwitch();
}

void LightEngine::firstRun()
{
    screenshot = QPixmap();
    shootScreen();
}

// In the order switching does it: the tray picture, the menu, then the flag.
void LightEngine::applyLights(const Lights &next)
{
    const bool newPicture = next.trayIcon != state.trayIcon;
    state.trayIcon = next.trayIcon;
    if (newPicture)
        emit trayIconChanged(next.trayIcon);
    state.onActionEnabled = next.onActionEnabled;
    state.offActionEnabled = next.offActionEnabled;
    emit actionsChanged(next.onActionEnabled, next.offActionEnabled);
    // Off, the rate is no more; on again, it starts afresh.
    if (state.lightsOn && !next.lightsOn) {
        sentRate.reset();
        emit rateChanged(QString());
    }
    state.lightsOn = next.lightsOn;
    followLightsInPreview();
}

// During the wait after an opening the switches below only note what the
// user wants; the opening applies the last wish when the wait is over.
void LightEngine::on_lumivex()
{
    if (settling) {
        lightsWanted = true;
        return;
    }
    // Switching by hand ends any wait for a port.
    if (!reconnecting)
        stopWaitingForPort();
    applyLights(switchedOn(lights()));
    lightsWanted = true;
    // Switching on fades in from black when the colours are smoothed.
    smoother.reset();
    frameClock.invalidate();
    openOutput();
    if (!applyHeldSwitch())
        return;
    // The chain's first run. If the lights were switched off during the wait,
    // it is the run still pending after that: it sends its frame and closes
    // the output.
    runProducer(settings.workMode);
}

void LightEngine::off_lumivex()
{
    if (settling) {
        lightsWanted = false;
        return;
    }
    stopWaitingForPort();
    // The pending run still fires once, sends its frame and then closes the output.
    applyLights(switchedOff(lights()));
    // A held chain has no run pending: the output closes now (it is dark already).
    if (paused() && !runTimer->isActive())
        closeOutput();
}

void LightEngine::switchLumivex()
{
    const bool on = settling ? lightsWanted : state.lightsOn;
    if (on)
        off_lumivex();
    else
        on_lumivex();
}

void LightEngine::switchMode()
{
    setMode(nextMode(settings.workMode, Choices::ModeCount));
}

// A mode chosen while the lights are on and no run is pending (there was no
// mode, so the chain ended) starts the chain again; with a run pending the
// next scheduling picks the new mode up, so there is never a second chain.
void LightEngine::setMode(int mode)
{
    if (mode == settings.workMode)
        return;
    settings.workMode = mode;
    emit modeChanged(mode);
    if (state.lightsOn && !settling && !runTimer->isActive())
        runProducer(settings.workMode);
}

void LightEngine::runProducer(int mode)
{
    if (paused())
        return;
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

void LightEngine::finishFrame()
{
    gammaCurve.set(settings.gamma);
    const int settle = settings.smoothing;
    const double elapsed = frameClock.isValid() ? double(frameClock.nsecsElapsed()) / 1e6 : 0.0;
    frameClock.start();
    // Without gamma and smoothing the bytes pass through unchanged; the
    // smoothing still learns them, so turning it on later moves on from what
    // was sent.
    const int n = int(colours.size());
    frameBytes.resize(3 * n);
    char *b = frameBytes.data();
    for (const ColorMath::Rgb &c : std::as_const(colours)) {
        *b++ = char(quint8(c.r));
        *b++ = char(quint8(c.g));
        *b++ = char(quint8(c.b));
    }
    gammaCurve.apply(frameBytes);
    smoother.step(frameBytes, elapsed, settle, smoothBytes);
    const auto *o = reinterpret_cast<const quint8 *>(smoothBytes.constData());
    for (int i = 0; i < n; ++i)
        colours[i] = ColorMath::Rgb{o[3 * i], o[3 * i + 1], o[3 * i + 2]};
}

void LightEngine::sendDark()
{
    // The dark frame replaces whatever was held back, and is never held itself.
    heldTimer->stop();
    frameHeld = false;
    // A strip that got nothing since the opening (the picture was never to
    // be had) still shows what it showed: nothing of ours to darken.
    if (!out->isOpen() || !lit)
        return;
    lit = false;
    // Whatever the last frame carried, the same count of black colours.
    const int n = colours.isEmpty() ? frameLength() : int(colours.size());
    colours.fill(ColorMath::Rgb{0, 0, 0}, qMax(0, n));
    frameClock.invalidate();
    // The frame before may still be on its way: the dark one must not be
    // dropped behind it.
    out->flush(DarkFlushMs);
    out->send(colours);
    lastSentMs = sendClock.elapsed();
    out->flush(DarkFlushMs);
    smoother.reset();
}

void LightEngine::sendFrame()
{
    finishFrame();
    // An output that takes frames no closer together than its gap gets the
    // latest colours once the gap has passed, never a frame in between: the
    // last state always reaches the device.
    const int gap = out->frameGapMs();
    if (gap > 0 && lastSentMs >= 0 && out->isOpen()) {
        const qint64 wait = lastSentMs + gap - sendClock.elapsed();
        if (wait > 0) {
            frameHeld = true;
            if (!heldTimer->isActive())
                heldTimer->start(int(wait));
            return;
        }
    }
    sendColours();
}

void LightEngine::sendColours()
{
    heldTimer->stop();
    frameHeld = false;
    // A failed write closes the output and stops the lights through its lost().
    if (out->send(colours)) {
        lit = true;
        // Only what left counts, for the rate and for the output's gap.
        if (out->frameLeft()) {
            lastSentMs = sendClock.elapsed();
            sentRate.sent(lastSentMs);
        }
        return;
    }
    // The frame is dropped and the lights stop, with the error picture if they were on.
    applyLights(portLost(lights()));
}

void LightEngine::updateRefreshRate(double)
{
    emit rateChanged(state.lightsOn ? sentRate.text(sendClock.elapsed()) : QString());
}

void LightEngine::scheduleNext()
{
    const int mode = settings.workMode;
    switch (afterRun(state.lightsOn, mode)) {
    case AfterRun::ClosePort:
        runTimer->stop();
        if (settings.darkWhenOff)
            sendDark();
        closeOutput();
        followLightsInPreview();
        break;
    case AfterRun::EndChain:
        runTimer->stop();
        followLightsInPreview();
        break;
    case AfterRun::Schedule:
        // Restarting the one timer replaces any run still pending, so switching
        // off and on quickly never leaves two chains running side by side.
        scheduledMode = mode;
        runTimer->start(settings.delay);
        break;
    }
}

void LightEngine::openOutput()
{
    if (out->isOpen())
        return;
    // Another output chosen since the last opening: made once, here, so the
    // frames never ask which kind they go to.
    if (outKind != settings.output) {
        out = OutputFactory::create(settings.output);
        outKind = settings.output;
        connect(out.get(), &LightOutput::lost, this, &LightEngine::onOutputLost);
    }
    reapplyWanted = false;
    // A strip along the edges needs at least one LED; the window refuses
    // that, but a file may hold it.
    layoutFailure.clear();
    if (settings.ledEdges && settingsEdges().count() == 0) {
        layoutFailure = QCoreApplication::translate("Window", "No LED is set along the edges of the screen.");
        state = openFailed(state);
        emit trayIconChanged(state.trayIcon);
        return;
    }
    if (!out->open(settings)) {
        // The error picture, its tooltip naming what failed; nothing else changes.
        state = openFailed(state);
        emit trayIconChanged(state.trayIcon);
        return;
    }

    ++openings;
    lit = false;
    lastSentMs = -1;
    openedWith = out->opening(settings);

    // Controllers that reset when the port opens need a moment before the
    // first frame. The event loop keeps running meanwhile, but switching the
    // lights only notes the wish (see on_lumivex()), so this wait never runs
    // inside another. No run of an earlier chain writes into the settling
    // output: the caller starts the chain afresh afterwards.
    runTimer->stop();
    settling = true;
    lightsWanted = state.lightsOn;
    ++settleDepth;
    deepestSettle = qMax(deepestSettle, settleDepth);
    QEventLoop wait;
    QTimer::singleShot(out->settleMs(), &wait, &QEventLoop::quit);
    wait.exec();
    --settleDepth;
    settling = false;

    // Another output applied during the wait: it is opened instead (nothing
    // has been sent to this one, so there is nothing to darken).
    if (reapplyWanted && outputChanged()) {
        closeOutput();
        openOutput();
    }
    reapplyWanted = false;
}

bool LightEngine::outputChanged() const
{
    return outKind != settings.output || out->opening(settings) != openedWith;
}

void LightEngine::applyOutput()
{
    if (settling) {
        reapplyWanted = true;
        return;
    }
    // Off, asleep or without an open output, the next opening takes the
    // settings as they are then.
    if (!state.lightsOn || asleep || !out->isOpen() || !outputChanged())
        return;
    runTimer->stop();
    if (settings.darkWhenOff)
        sendDark();
    closeOutput();
    // As switching on does: the new strip fades in from black.
    smoother.reset();
    frameClock.invalidate();
    openOutput();
    if (!applyHeldSwitch())
        return;
    // A switching-off during the wait leaves this run to close the output.
    runProducer(settings.workMode);
}

// After the wait that follows an opening: the lights take the state of the
// last switch made during it. False when that was switching on again after
// the device went away meanwhile; that switching-on has then run everything.
bool LightEngine::applyHeldSwitch()
{
    if (state.lightsOn && !lightsWanted) {
        off_lumivex();
    } else if (!state.lightsOn && lightsWanted) {
        on_lumivex();
        return false;
    }
    return true;
}

void LightEngine::closeOutput()
{
    heldTimer->stop();
    frameHeld = false;
    out->close();
}

// The output has already closed itself. Stop the lights as a frame that finds
// it closed does: nothing more is written, "On lumivex" is offered again, and
// the tray shows the error until the lights are next switched.
void LightEngine::onOutputLost()
{
    // The tooltip of the error picture tells of the wait, so it starts first.
    if (state.lightsOn)
        startWaitingForPort();
    applyLights(portLost(lights()));
    lightsWanted = false;
}
