// Construction, switching the lights and the mode, the refresh loop's chain,
// and the outputs' opening, settling and loss.
#include "engine/lightengine.h"

#include "capture/capture.h"
#include "common/debugline.h"
#include "engine/lightchecks.h"
#include "outputs/lightoutput.h"
#include "outputs/outputfactory.h"
#include "settings/choices.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTime>
#include <QThread>
#include <QTimer>

#include <cstdlib>

using namespace RunControl;

LightEngine::LightEngine(Settings &settings, QObject *parent)
    : QObject(parent)
    , settings(settings)
{
    // The mood lamp draws from the generator seeded with the seconds since midnight.
    std::srand(static_cast<unsigned>(QTime(0, 0).secsTo(QTime::currentTime())));

    // The outputs live as long as their lights, from the program's first steps on.
    syncLights();

    runTimer = new QTimer(this);
    runTimer->setSingleShot(true);
    connect(runTimer, &QTimer::timeout, this, [this] { runProducer(scheduledMode); });
    // The latest colours held back by an output's gap go once it has passed.
    heldTimer = new QTimer(this);
    heldTimer->setSingleShot(true);
    heldTimer->setTimerType(Qt::PreciseTimer);
    connect(heldTimer, &QTimer::timeout, this, &LightEngine::sendHeld);
    // Frames held back by the lights' output delays, on one timer.
    delayTimer = new QTimer(this);
    delayTimer->setSingleShot(true);
    delayTimer->setTimerType(Qt::PreciseTimer);
    connect(delayTimer, &QTimer::timeout, this, &LightEngine::sendDelayed);
    sendClock.start();
    capture = ScreenCapture::createDefault();

    // Quitting while the lights are on leaves them dark, not showing the last frame.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &LightEngine::quitting);
    // A monitor plugged in or out: lights follow their screens by name, and
    // one whose screen went away waits for it.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::screenAdded, this, &LightEngine::screensChanged);
        connect(gui, &QGuiApplication::screenRemoved, this, &LightEngine::screensChanged);
    }
}

void LightEngine::quitting()
{
    runTimer->stop();
    drainDelayed();
    if (state.lightsOn && settings.darkWhenOff)
        sendDark();
    closeOutput();
}

LightEngine::~LightEngine() = default;

void LightEngine::syncLights()
{
    const QVector<const LightSettings *> all = settings.allLights();
    std::vector<std::unique_ptr<Light>> next;
    next.reserve(std::size_t(all.size()));
    QVector<int> added;
    for (const LightSettings *ls : all) {
        std::unique_ptr<Light> light;
        for (auto &old : lightList) {
            if (old && old->number() == ls->number) {
                light = std::move(old);
                break;
            }
        }
        bool made = false;
        if (!light) {
            light = std::make_unique<Light>(ls->number);
            light->ensureOutput(ls->output);
            const int number = ls->number;
            connect(light->output(), &LightOutput::lost, this, [this, number] { onOutputLost(number); });
            made = true;
        }
        if (made)
            added << ls->number;
        next.push_back(std::move(light));
    }
    // A light taken out of the settings goes dark and closes.
    for (auto &old : lightList) {
        if (!old)
            continue;
        old->sendDark(LightSettings(), DarkFlushMs, sendClock.elapsed());
        old->output()->close();
    }
    lightList = std::move(next);
    // A light added while the lights are on joins them.
    if (!state.lightsOn || settling || paused())
        return;
    for (int number : std::as_const(added)) {
        const LightSettings *ls = settings.light(number);
        if (ls && ls->enabled)
            openAlone(*lightOf(number), *ls);
    }
}

Light *LightEngine::lightOf(int number) const
{
    for (const auto &l : lightList) {
        if (l->number() == number)
            return l.get();
    }
    return nullptr;
}

const LightSettings *LightEngine::settingsOf(const Light &light) const
{
    return settings.light(light.number());
}

QVector<BlackBars::Bars> LightEngine::barsOf(const ScreenSpan::Span &span) const
{
    QVector<BlackBars::Bars> bars;
    bars.reserve(span.indices.size());
    for (int i : span.indices)
        bars << (std::size_t(i) < sources.size() ? sources[std::size_t(i)].bars() : BlackBars::Bars());
    return bars;
}

int LightEngine::mode() const
{
    return settings.workMode;
}

LightOutput *LightEngine::output() const
{
    return output(1);
}

LightOutput *LightEngine::output(int number) const
{
    const Light *l = lightOf(number);
    return l ? l->output() : nullptr;
}

int LightEngine::powerLimited(int number) const
{
    const Light *l = lightOf(number);
    return l ? l->limitedLastMinute(sendClock.elapsed()) : 0;
}

bool LightEngine::identify(int number, int index)
{
    Light *l = lightOf(number);
    const LightSettings *ls = l ? settingsOf(*l) : nullptr;
    if (!ls || !state.lightsOn)
        return false;
    const bool shown = index >= 0 && index < Light::frameLength(*ls);
    const int before = l->identified();
    const Light::Setup kindBefore = l->setup();
    if (shown)
        l->setSetup(Light::Setup::Identify, index);
    else if (kindBefore == Light::Setup::Identify)
        l->setSetup(Light::Setup::None);
    if (l->setup() != kindBefore || l->identified() != before)
        emit setupChanged(number);
    return true;
}

bool LightEngine::showTestPattern(int number, bool on)
{
    Light *l = lightOf(number);
    if (!l || !settingsOf(*l) || !state.lightsOn)
        return false;
    const Light::Setup kindBefore = l->setup();
    if (on)
        l->setSetup(Light::Setup::TestPattern);
    else if (kindBefore == Light::Setup::TestPattern)
        l->setSetup(Light::Setup::None);
    if (l->setup() != kindBefore)
        emit setupChanged(number);
    return true;
}

int LightEngine::areaAt(int number, const QPointF &at) const
{
    const Light *l = lightOf(number);
    const LightSettings *ls = l ? settingsOf(*l) : nullptr;
    const QSize size = l ? l->span().bounds.size() : QSize();
    if (!ls || size.isEmpty())
        return -1;
    const QPoint p(int(at.x() * size.width()), int(at.y() * size.height()));
    const int count = qMin(Light::frameLength(*ls), int(l->rects().size()));
    int best = -1;
    qint64 bestArea = 0;
    for (int n = 0; n < count; ++n) {
        const QRect &r = l->rects()[n];
        // An empty zone is the whole picture.
        const QRect area = r.isEmpty() ? QRect(QPoint(0, 0), size) : r;
        if (!area.contains(p))
            continue;
        const qint64 a = qint64(area.width()) * area.height();
        if (best < 0 || a < bestArea) {
            best = n;
            bestArea = a;
        }
    }
    return best;
}

QRectF LightEngine::areaFraction(int number, int index) const
{
    const Light *l = lightOf(number);
    const QSize size = l ? l->span().bounds.size() : QSize();
    if (!l || size.isEmpty() || index < 0 || index >= l->rects().size())
        return QRectF();
    const QRect r = l->rects()[index].isEmpty() ? QRect(QPoint(0, 0), size) : l->rects()[index];
    return QRectF(double(r.x()) / size.width(), double(r.y()) / size.height(), double(r.width()) / size.width(),
                  double(r.height()) / size.height());
}

int LightEngine::lightAt(int place) const
{
    const QVector<const LightSettings *> all = settings.allLights();
    return place >= 0 && place < all.size() ? all[place]->number : -1;
}

int LightEngine::identified(int number) const
{
    const Light *l = lightOf(number);
    return l ? l->identified() : -1;
}

bool LightEngine::testPatternShown(int number) const
{
    const Light *l = lightOf(number);
    return l && l->setup() == Light::Setup::TestPattern;
}

void LightEngine::endSetup()
{
    for (auto &l : lightList) {
        if (l->setup() == Light::Setup::None)
            continue;
        l->setSetup(Light::Setup::None);
        emit setupChanged(l->number());
    }
}

const QVector<QRect> &LightEngine::zoneRects() const
{
    return zoneRects(1);
}

const QVector<QRect> &LightEngine::zoneRects(int number) const
{
    static const QVector<QRect> none;
    const Light *l = lightOf(number);
    return l ? l->rects() : none;
}

void LightEngine::setPreviewLight(int number)
{
    if (number == previewNumber)
        return;
    previewNumber = number;
    // A new picture for the light now shown.
    previewBaseValid = false;
}

QString LightEngine::failureOf(const Light &light) const
{
    const QString why = light.reason();
    if (light.waitPort.isEmpty())
        return why;
    return why.isEmpty() ? comingBackText(light) : comingBackText(light) + QLatin1Char('\n') + why;
}

QString LightEngine::failure() const
{
    // One light: its reason alone, as the tooltip always said it.
    if (settings.lights.isEmpty())
        return failureOf(*lightOf(1));
    return LightStates::failures(lightStates());
}

QVector<LightStates::Light> LightEngine::lightStates() const
{
    QVector<LightStates::Light> states;
    const bool showing = state.lightsOn || state.trayIcon == TrayError;
    for (const LightSettings *ls : settings.allLights()) {
        const Light *l = lightOf(ls->number);
        LightStates::Light entry;
        entry.name = ls->name.isEmpty() ? LightSettings::defaultName(ls->number) : ls->name;
        const bool failed = l && showing && l->trouble() != Light::Trouble::None;
        const bool lit = l && state.lightsOn && l->output()->isOpen();
        entry.state = LightStates::stateOf(ls->enabled, failed, lit);
        if (entry.state == LightStates::State::Error)
            entry.reason = failureOf(*l);
        states << entry;
    }
    return states;
}

void LightEngine::noteStates()
{
    const QVector<LightStates::Light> now = lightStates();
    if (now == lastStates)
        return;
    // Each light's change on the debug channel: Light "Light 2" error "Screen HDMI-1 is not connected."
    for (int i = 0; i < now.size(); ++i) {
        const LightStates::Light &l = now[i];
        if (i < lastStates.size() && lastStates[i] == l)
            continue;
        DebugLine line;
        line.lit(QStringLiteral("Light")).str(l.name).lit(LightStates::stateText(l.state));
        if (!l.reason.isEmpty())
            line.str(l.reason);
        line.debug();
    }
    lastStates = now;
    emit lightsChanged();
}

bool LightEngine::anyRunning() const
{
    for (const auto &l : lightList) {
        const LightSettings *ls = settingsOf(*l);
        if (ls && ls->enabled
            && (l->trouble() == Light::Trouble::None || l->trouble() == Light::Trouble::Screen))
            return true;
    }
    return false;
}

void LightEngine::updateTray()
{
    if (!state.lightsOn)
        return;
    bool failed = false;
    for (const auto &l : lightList) {
        const LightSettings *ls = settingsOf(*l);
        failed = failed || (ls && ls->enabled && l->trouble() != Light::Trouble::None);
    }
    const int icon = failed ? TrayError : TrayOn;
    if (icon == state.trayIcon)
        return;
    state.trayIcon = icon;
    emit trayIconChanged(icon);
}

void LightEngine::setTrouble(Light &light, Light::Trouble trouble, const QString &reason)
{
    light.setTrouble(trouble, reason);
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
        for (auto &l : lightList)
            l->rate.reset();
        emit rateChanged(QString());
    }
    state.lightsOn = next.lightsOn;
    // What was shown to set a strip up ends with the lights.
    if (!state.lightsOn)
        endSetup();
    noteStates();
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
    for (auto &l : lightList)
        l->restartSmoothing();
    openOutput();
    if (!applyHeldSwitch())
        return;
    // The chain's first run. If the lights were switched off during the wait,
    // it is the run still pending after that: it sends its frame and closes
    // the outputs.
    runProducer(settings.workMode);
}

void LightEngine::off_lumivex()
{
    if (settling) {
        lightsWanted = false;
        return;
    }
    stopWaitingForPort();
    // What went wrong while they were on is over with them.
    for (auto &l : lightList) {
        if (l->trouble() == Light::Trouble::Screen || l->trouble() == Light::Trouble::Output)
            l->clearTrouble();
    }
    // The pending run still fires once, sends its frame and then closes the outputs.
    applyLights(switchedOff(lights()));
    // A held chain has no run pending: the outputs close now (they are dark already).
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

void LightEngine::sendDark()
{
    for (auto &l : lightList) {
        const LightSettings *ls = settingsOf(*l);
        l->sendDark(ls ? *ls : LightSettings(), DarkFlushMs, sendClock.elapsed());
    }
}

void LightEngine::drainDelayed()
{
    delayTimer->stop();
    qint64 now = sendClock.elapsed();
    qint64 deadline = now;
    for (auto &l : lightList) {
        if (l->output()->isOpen())
            deadline = qMax(deadline, l->delay.drainDeadline(now));
        else
            l->delay.clear();
    }
    while (true) {
        now = sendClock.elapsed();
        qint64 next = -1;
        for (auto &l : lightList) {
            for (const QByteArray &bytes : l->delay.takeDue(now)) {
                // Past the output's gap too: the last ones must all arrive.
                l->frameHeld = false;
                if (l->output()->isOpen() && l->send(Light::coloursOf(bytes), now))
                    l->output()->flush(DarkFlushMs);
            }
            if (!l->output()->isOpen())
                l->delay.clear();
            const qint64 wait = l->delay.waitFrom(now);
            if (wait >= 0 && (next < 0 || wait < next))
                next = wait;
        }
        if (next < 0)
            break;
        if (now >= deadline + DarkFlushMs) {
            // Never more than the delay and a flush, whatever the clock did.
            for (auto &l : lightList)
                l->delay.clear();
            break;
        }
        QThread::msleep(quint64(qMax<qint64>(1, next)));
    }
}

void LightEngine::sendFrame(Light &light, const LightSettings &s, const QVector<ColorMath::Rgb> &colours)
{
    // A strip being set up shows its setup's frame at once, whatever the
    // mode made: past the colour sliders and the smoothing, through gamma,
    // the white balance and the power limit.
    const QVector<ColorMath::Rgb> setup = light.setupColours(s, settings.brightness);
    const bool shown = !setup.isEmpty();
    const QVector<ColorMath::Rgb> finished = light.finish(shown ? setup : colours, s.gamma,
                                                          shown ? 0 : settings.smoothing, s.tuning,
                                                          sendClock.elapsed());
    // A picture that reaches the eye later than the computer's: the frame
    // waits its delay, after the frames before it.
    if ((s.tuning.outputDelay > 0 || !light.delay.isEmpty()) && light.output()->isOpen()) {
        light.delay.setDelay(s.tuning.outputDelay);
        light.delay.push(Light::bytesOf(finished), sendClock.elapsed());
        sendDelayed();
        return;
    }
    sendOrHold(light, finished);
}

void LightEngine::sendDelayed()
{
    const qint64 now = sendClock.elapsed();
    qint64 next = -1;
    for (std::size_t i = 0; i < lightList.size(); ++i) {
        Light &l = *lightList[i];
        // Switched off, the frames still waiting go on until the dark
        // frame follows them (drainDelayed()).
        if (paused() || !l.output()->isOpen()) {
            l.delay.clear();
            continue;
        }
        for (const QByteArray &bytes : l.delay.takeDue(now))
            sendOrHold(l, Light::coloursOf(bytes));
        const qint64 wait = l.delay.waitFrom(now);
        if (wait >= 0 && (next < 0 || wait < next))
            next = wait;
    }
    if (next >= 0)
        delayTimer->start(int(next));
}

void LightEngine::sendOrHold(Light &light, const QVector<ColorMath::Rgb> &finished)
{
    // An output that takes frames no closer together than its gap gets the
    // latest colours once the gap has passed, never a frame in between: the
    // last state always reaches the device.
    const int gap = light.output()->frameGapMs();
    if (gap > 0 && light.lastSentMs >= 0 && light.output()->isOpen()) {
        const qint64 wait = light.lastSentMs + gap - sendClock.elapsed();
        if (wait > 0) {
            light.held = finished;
            light.frameHeld = true;
            if (!heldTimer->isActive() || heldTimer->remainingTime() > wait)
                heldTimer->start(int(wait));
            return;
        }
    }
    sendColours(light, finished);
}

void LightEngine::sendColours(Light &light, const QVector<ColorMath::Rgb> &colours)
{
    // A failed write closes the output and stops the light through its lost().
    if (light.send(colours, sendClock.elapsed()))
        return;
    // The frame is dropped and the light stops, with the error picture if the lights were on.
    lightFailed(light, false);
}

void LightEngine::sendHeld()
{
    qint64 next = -1;
    for (std::size_t i = 0; i < lightList.size(); ++i) {
        Light &l = *lightList[i];
        if (!l.frameHeld)
            continue;
        if (!state.lightsOn || paused() || !l.output()->isOpen()) {
            l.frameHeld = false;
            continue;
        }
        const qint64 wait = l.lastSentMs + l.output()->frameGapMs() - sendClock.elapsed();
        if (wait <= 0) {
            const QVector<ColorMath::Rgb> colours = l.held;
            sendColours(l, colours);
        } else if (next < 0 || wait < next) {
            next = wait;
        }
    }
    if (next >= 0)
        heldTimer->start(int(next));
}

void LightEngine::lightFailed(Light &light, bool lost)
{
    // With the lights off nothing runs that could go on.
    if (state.lightsOn && (lost || light.trouble() == Light::Trouble::None))
        setTrouble(light, Light::Trouble::Output);
    if (!state.lightsOn || !anyRunning()) {
        // No light left to show anything: the lights stop, as one light's always did.
        if (lost && state.lightsOn)
            startWaitingForPort(light);
        applyLights(portLost(lights()));
        if (lost)
            lightsWanted = false;
        return;
    }
    if (state.lightsOn)
        startWaitingForPort(light);
    updateTray();
    noteStates();
}

void LightEngine::updateRefreshRate()
{
    Light *shown = lightOf(previewNumber);
    if (!shown)
        shown = lightOf(1);
    emit rateChanged(state.lightsOn ? shown->rate.text(sendClock.elapsed()) : QString());
}

void LightEngine::scheduleNext()
{
    const int mode = settings.workMode;
    switch (afterRun(state.lightsOn, mode)) {
    case AfterRun::ClosePort:
        runTimer->stop();
        drainDelayed();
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
    syncLights();
    reapplyWanted = false;
    bool failed = false;
    int settleMs = -1;
    for (auto &l : lightList) {
        const LightSettings *ls = settingsOf(*l);
        if (!ls)
            continue;
        if (!ls->enabled) {
            // A light switched off in the settings: dark, and its port free for another.
            l->sendDark(*ls, DarkFlushMs, sendClock.elapsed());
            l->output()->close();
            l->clearTrouble();
            continue;
        }
        if (l->output()->isOpen()) {
            if (l->trouble() == Light::Trouble::Output)
                l->clearTrouble();
            continue;
        }
        // Another output chosen since the last opening: made once, here, so the
        // frames never ask which kind they go to.
        if (l->ensureOutput(ls->output)) {
            const int number = l->number();
            connect(l->output(), &LightOutput::lost, this, [this, number] { onOutputLost(number); });
        }
        const QString dark = darkReasonOf(*ls);
        if (!dark.isEmpty()) {
            setTrouble(*l, Light::Trouble::Settings, dark);
            failed = true;
            continue;
        }
        if (!l->output()->open(*ls)) {
            setTrouble(*l, Light::Trouble::Output);
            failed = true;
            continue;
        }
        l->clearTrouble();
        l->opened();
        l->settleClock.invalidate();
        l->lastSentMs = -1;
        l->openedWith = l->output()->opening(*ls);
        ++openings;
        settleMs = qMax(settleMs, l->output()->settleMs());
    }
    if (failed) {
        // The error picture, its tooltip naming what failed; nothing else changes.
        state = openFailed(state);
        emit trayIconChanged(state.trayIcon);
    }
    noteStates();
    if (settleMs < 0)
        return;

    // Controllers that reset when the port opens need a moment before the
    // first frame. The event loop keeps running meanwhile, but switching the
    // lights only notes the wish (see on_lumivex()), so this wait never runs
    // inside another. No run of an earlier chain writes into a settling
    // output: the caller starts the chain afresh afterwards.
    runTimer->stop();
    settling = true;
    lightsWanted = state.lightsOn;
    ++settleDepth;
    deepestSettle = qMax(deepestSettle, settleDepth);
    QEventLoop wait;
    QTimer::singleShot(settleMs, &wait, &QEventLoop::quit);
    wait.exec();
    --settleDepth;
    settling = false;

    // Another output applied during the wait: it is opened instead (nothing
    // has been sent to this one, so there is nothing to darken).
    if (reapplyWanted) {
        bool changed = false;
        for (auto &l : lightList) {
            if (l->output()->isOpen() && outputChanged(*l)) {
                l->output()->close();
                changed = true;
            }
        }
        if (changed)
            openOutput();
    }
    reapplyWanted = false;
}

// What keeps a light dark before any output: a strip along the edges needs
// at least one LED (the window refuses that, but a file may hold it), the
// LEDs of all lights are bounded, a port carries one light.
QString LightEngine::darkReasonOf(const LightSettings &s) const
{
    QString dark = LightChecks::darkReason(settings, s.number);
    if (dark.isEmpty() && s.ledEdges && Light::edgesOf(s).count() == 0)
        dark = QCoreApplication::translate("Window", "No LED is set along the edges of the screen.");
    return dark;
}

bool LightEngine::openAlone(Light &light, const LightSettings &s)
{
    const QString dark = darkReasonOf(s);
    if (!dark.isEmpty()) {
        setTrouble(light, Light::Trouble::Settings, dark);
        updateTray();
        return false;
    }
    if (light.ensureOutput(s.output)) {
        const int number = light.number();
        connect(light.output(), &LightOutput::lost, this, [this, number] { onOutputLost(number); });
    }
    if (!light.output()->open(s)) {
        setTrouble(light, Light::Trouble::Output);
        updateTray();
        return false;
    }
    ++openings;
    light.opened();
    light.lastSentMs = -1;
    light.openedWith = light.output()->opening(s);
    light.clearTrouble();
    light.restartSmoothing();
    light.settleMs = light.output()->settleMs();
    light.settleClock.start();
    updateTray();
    return true;
}

bool LightEngine::outputChanged(const Light &light) const
{
    const LightSettings *ls = settingsOf(light);
    if (!ls)
        return false;
    return !ls->enabled || light.outputKind() != ls->output || light.output()->opening(*ls) != light.openedWith;
}

void LightEngine::applyOutput()
{
    if (settling) {
        reapplyWanted = true;
        return;
    }
    // Off or asleep, the next opening takes the settings as they are then.
    if (!state.lightsOn || asleep)
        return;
    syncLights();
    bool changed = false;
    for (auto &l : lightList) {
        const LightSettings *ls = settingsOf(*l);
        if (!ls)
            continue;
        if (l->output()->isOpen()) {
            if (!outputChanged(*l))
                continue;
            if (settings.darkWhenOff)
                l->sendDark(*ls, DarkFlushMs, sendClock.elapsed());
            l->frameHeld = false;
            l->output()->close();
        } else if (!ls->enabled || l->trouble() == Light::Trouble::Screen) {
            continue;
        }
        // As switching on does: the new strip fades in from black.
        l->restartSmoothing();
        l->clearTrouble();
        changed = true;
    }
    if (!changed)
        return;
    runTimer->stop();
    openOutput();
    if (!applyHeldSwitch())
        return;
    // A switching-off during the wait leaves this run to close the outputs.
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
    delayTimer->stop();
    for (auto &l : lightList) {
        l->frameHeld = false;
        l->delay.clear();
        l->output()->close();
    }
}

// The output has already closed itself. Stop the light as a frame that finds
// it closed does: nothing more is written to it; when it was the last one
// lit, "On lumivex" is offered again and the tray shows the error until the
// lights are next switched.
void LightEngine::onOutputLost(int number)
{
    if (Light *l = lightOf(number))
        lightFailed(*l, true);
}
