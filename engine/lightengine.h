// The light engine: switching the lights, the refresh loop and the three
// producers of frames, without a widget.
//
// It reads the settings value (settings/settings.h) afresh at every run, so a
// control's change shows in the next frame; it owns the lights
// (engine/light.h: each light's layout, output, smoothing and fate), one
// source per screen (engine/screensource.h: what was drawn on it, its black
// bars, its areas' sums), the screen capture, the mood lamp and the preview
// picture. What the window and the tray show it tells by signals.
//
// Everything runs on the GUI thread. The refresh loop is one chain of runs
// on one single-shot timer: a producer builds one frame of colours for each
// light, hands it to the light's output, tells the rate and the preview, and
// scheduleNext() arms the timer for the producer of the mode current then,
// or, once the lights are off, closes the outputs and ends the chain.
#ifndef LUMIVEX_LIGHTENGINE_H
#define LUMIVEX_LIGHTENGINE_H

#include "engine/colormath.h"
#include "engine/light.h"
#include "engine/lightstates.h"
#include "engine/moodlamp.h"
#include "engine/runcontrol.h"
#include "engine/screensource.h"
#include "zones/screenspan.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVector>

#include <array>
#include <functional>
#include <memory>

class LightOutput;
class QTimer;
class ScreenCapture;
struct LightSettings;
struct Settings;

class LightEngine : public QObject
{
    Q_OBJECT
    // Seams into the engine's internals; defined only by tests and benchmarks.
    friend class EngineProbe;
    friend class WindowProbe;

public:
    static constexpr int ZoneCount = 14;
    // The longest the dark frame of switching off or quitting waits to be written out.
    static constexpr int DarkFlushMs = 1000;
    // How often a port waited for is looked for, and the least time between
    // two openings of it.
    static constexpr int ReconnectPollMs = 250;
    static constexpr int ReconnectRetryMs = 2000;
    // How often the lines that find black bars are read while the screen is
    // drawn on, and at least.
    static constexpr int BarsReadIntervalMs = ScreenSource::BarsReadIntervalMs;
    static constexpr int BarsSafetyMs = ScreenSource::BarsSafetyMs;
    // The preview of a screen that keeps changing (or of zones whose colours
    // do) is made anew at most this often; what the strip receives is not
    // held back by it.
    static constexpr int PreviewIntervalMs = 250;
    // With the lights off the preview shows the screen, made anew this often.
    static constexpr int IdlePreviewMs = 1000;

    // `settings` outlives the engine; its values are read at every run.
    explicit LightEngine(Settings &settings, QObject *parent = nullptr);
    ~LightEngine() override;

    // At start, once the settings are loaded: the lights as the settings say,
    // opening the output when they start on. False when a switching-on during
    // the wait after opening has already run the first producer.
    bool startLights();
    // The first run after start: the screen producer, which starts the chain
    // when the lights are on.
    void firstRun();

    // Whether someone looks at the preview: only then is a picture made.
    void setViewShown(bool shown);
    // The size the view shows the preview at (in pixels): the picture is
    // made at that size. Without it, 480 × 270.
    void setPreviewSize(std::function<QSize()> size) { previewSizeOf = std::move(size); }
    // Whether the preview of the lights off is running (the window shown,
    // the lights off).
    bool idlePreviewRunning() const;

    RunControl::Lights lights() const { return state; }
    bool lightsOn() const { return state.lightsOn; }
    int mode() const;
    // Why the lights failed, for the error state's tooltip: light 1's
    // reason while it is the only light, else a line per failed light
    // naming it (LightStates::failures()).
    QString failure() const;
    // Light 1's output.
    LightOutput *output() const;
    // Light `number`'s output; null for a light that is not there.
    LightOutput *output(int number) const;
    // Every light of the settings, light 1 first, with its state, for the
    // bus property "Lights" and the window; lightsChanged() tells of a change.
    QVector<LightStates::Light> lightStates() const;
    // The last picture: the screen (or the screens' span) of the preview's
    // light, small, with its painted zones and grid, or the swatch of the
    // plain modes.
    const QPixmap &preview() const { return screenshot; }
    // The light the preview shows (1 unless chosen).
    int previewLight() const { return previewNumber; }
    void setPreviewLight(int number);
    // Setting a strip up while the lights are on: light `number` shows LED
    // (or zone) `index` of the wire's order alone, white at the brightness
    // slider's value, or its test pattern, in place of what the mode makes,
    // until -1 (or off) ends it, another is chosen or the lights go off.
    // False, changing nothing, for a light that is not there or with the
    // lights off; an index the strip does not have ends what was shown.
    bool identify(int number, int index);
    // The number of the light at `place` in the settings' order (0: light 1); -1 for none.
    int lightAt(int place) const;
    bool showTestPattern(int number, bool on);
    // The LED shown alone (-1: none) and whether the test pattern is.
    int identified(int number) const;
    bool testPatternShown(int number) const;
    // The lights' setups all ended (leaving the tab that chose one).
    void endSetup();
    // The LED (or zone) of light `number` under a point of its span given as
    // fractions of its width and height (0 … 1): the smallest of its active
    // areas holding it; -1 for none.
    int areaAt(int number, const QPointF &at) const;
    // LED (or zone) `index` of light `number` as fractions of its span; empty for none.
    QRectF areaFraction(int number, int index) const;
    // How many frames of light `number` the power limit dimmed within the last minute.
    int powerLimited(int number) const;
    // Light 1's rectangles: one per zone of the table, or per LED along the
    // edges in the strip's order, in its span's coordinates (its screen's for one screen).
    const QVector<QRect> &zoneRects() const;
    const QVector<QRect> &zoneRects(int number) const;
    bool runPending() const;
    bool isSettling() const { return settling; }

    // Where the view's own window is, in the desktop's coordinates: its own
    // repainting is no change for the preview. Without it every drawing is.
    void setViewFrame(std::function<QRect()> frame) { viewFrame = std::move(frame); }
    // The view's window in the coordinates of the screen at `screenGeometry`.
    QRect ownArea(const QRect &screenGeometry) const;

    // Opens every enabled light's output (with one settling wait) unless it
    // is open, and closes them all.
    void openOutput();
    void closeOutput();
    // The Advanced tab applied: while the lights are on, a light with
    // another output, or another port, host or line than its open one, takes
    // it over at once (the old one gets its dark frame first, with
    // DarkWhenOff); a light added, enabled or failed is opened. Nothing of it
    // changed reopens nothing.
    void applyOutput();

    // The program ends: a last dark frame if the lights are on, then the
    // output closes.
    void quitting();
    // The machine is about to sleep or shut down: one dark frame, the output
    // closed, the chain held. Waking opens it again and goes on if the lights
    // were on.
    void sleepNow();
    void wake();
    // The screen locked or the screen saver running: with DarkWhenLocked one
    // dark frame and the chain held (the output stays open) until it ends.
    void setScreenLocked(bool locked);
    // The desktop's screens changed: lights follow their screens by name,
    // and one whose screen is gone waits for it.
    void screensChanged();
    // Whether a light waits for its port to come back.
    bool waitingForPort() const;

public slots:
    void on_lumivex();
    void off_lumivex();
    void switchLumivex();
    // The next light mode: 0, 1, 2, 0, ...
    void switchMode();
    // A mode chosen (in the window's list): taken on at the next run, or at
    // once when the chain had ended for want of a mode.
    void setMode(int mode);

    void shootScreen();
    void backLight();
    void moodLamp();
    // The lights' rectangles from their layouts and their screens.
    void zoneRecalc();

signals:
    // The tray's picture: 1 off, 2 on, 3 error (the tooltip then adds failure()).
    void trayIconChanged(int icon);
    // Which of "On lumivex" and "Off lumivex" the tray menu offers.
    void actionsChanged(bool onEnabled, bool offEnabled);
    void modeChanged(int mode);
    // The rate of the frames the preview's light sent over the last second,
    // in hertz, as text; empty while the lights are off.
    void rateChanged(const QString &text);
    // A preview picture, at the size the view gave (fitted to the shape of
    // the preview light's screen or span), with the grid's step on it (0:
    // none); the same picture again when nothing new was made, for a view
    // whose size changed.
    void previewChanged(const QPixmap &picture, int grid);
    // The plain modes' 10 × 10 swatch of the colour sent.
    void swatchChanged(const QPixmap &swatch);
    // A light's state or reason changed (see lightStates()).
    void lightsChanged();
    // What light `number` shows to be set up changed (identified(), testPatternShown()).
    void setupChanged(int number);

private:
    void runProducer(int mode);
    // The lights of the settings, made or dropped to match them, light 1 first.
    void syncLights();
    Light *lightOf(int number) const;
    // The bars in use on each screen of a span, in its order.
    QVector<BlackBars::Bars> barsOf(const ScreenSpan::Span &span) const;
    // The settings of a light; null for one the settings no longer have.
    const LightSettings *settingsOf(const Light &light) const;
    // Whether the light takes part in this run: enabled, out of trouble,
    // its output open and settled. Lights whose settings keep them dark or
    // whose screens are gone are put in trouble (or out of it) here.
    bool ready(Light &light, const QVector<ScreenSpan::Screen> &screens);
    void setTrouble(Light &light, Light::Trouble trouble, const QString &reason = QString());
    // A light's frame, finished and sent, or held back until its output's
    // gap between frames has passed; its failure handled.
    void sendFrame(Light &light, const LightSettings &s, const QVector<ColorMath::Rgb> &colours);
    // Hands finished colours to the light's output now.
    void sendColours(Light &light, const QVector<ColorMath::Rgb> &colours);
    // The held frames whose gap has passed go; the timer waits for the next.
    void sendHeld();
    // A finished frame past the output delay: held by the gap or sent.
    void sendOrHold(Light &light, const QVector<ColorMath::Rgb> &colours);
    // The frames the output delays hold that are due go; the one timer of
    // the delays is armed for the next.
    void sendDelayed();
    // Whether the settings choose another output for the light, or open the one in hand otherwise.
    bool outputChanged(const Light &light) const;
    // The dark frame to every light, each in its own format.
    void sendDark();
    // Switching off and quitting: the frames the output delays still hold
    // go out as they come due, so that the dark frame follows them; at most
    // the longest delay, each written out within the bounded flush.
    void drainDelayed();
    // Tells the rate of the frames sent (the run's own time is no part of it).
    void updateRefreshRate();
    void scheduleNext();
    // The preview after a run of the screen-following mode: made anew from
    // `previewBase` when it was just taken, or when the grid, the areas shown
    // or (at most every PreviewIntervalMs) their colours changed, and shown.
    // `filled`: the areas get the colours of `previewColours`.
    void updatePreview(bool newBase, bool filled);
    // The small picture for a span of `size`: the view's size fitted to it.
    QSize previewPictureSize(const QSize &size) const;
    // The light's screens grabbed whole and averaged down into `previewBase`.
    bool takePreviewBase(const Light &light, qint64 nowMs);
    // The areas of the light's first `count` rectangles on the small picture.
    void previewAreasFor(const Light &light, int count);
    // The preview while the lights are off: the screens, the areas outlined
    // when they are to be viewed, the grid; nothing goes to the outputs.
    void idlePreview();
    // Starts or stops idlePreview() as the window and the lights are now.
    void followLightsInPreview();
    // The grid's step on the preview, 0 without the grid.
    int previewGridStep() const;
    ColorMath::Sliders colourSliders() const;
    void plainColourRun(ColorMath::Rgb base);
    void showSwatch(ColorMath::Rgb colour);
    void applyLights(const RunControl::Lights &next);
    bool applyHeldSwitch();
    void onOutputLost(int number);
    // A light failed: with others still running it waits on its own (the
    // tray shows the error), else the lights stop as they always did.
    void lightFailed(Light &light, bool lost);
    // Whether any enabled light can still show frames.
    bool anyRunning() const;
    // The tray's picture while the lights are on: the error while any
    // enabled light has failed.
    void updateTray();
    void noteStates();
    bool paused() const;
    void resumeChain();
    // Opens one light's output while the others run: its frames wait for the
    // device to settle without holding them. False when it stays dark.
    bool openAlone(Light &light, const LightSettings &s);
    // What keeps the light dark before any output; empty when nothing does.
    QString darkReasonOf(const LightSettings &s) const;
    void startWaitingForPort(Light &light);
    void stopWaitingForPort();
    void tryReconnect();
    QString comingBackText(const Light &light) const;
    QString failureOf(const Light &light) const;

    Settings &settings;
    std::vector<std::unique_ptr<Light>> lightList;
    RunControl::Lights state;
    bool viewShown = false;
    QVector<LightStates::Light> lastStates;

    // The one timer of the refresh loop. Every scheduling restarts it, so a
    // run started directly (switching on) replaces a pending one: only one
    // chain of runs ever exists.
    QTimer *runTimer = nullptr;
    int scheduledMode = -1;  // producer the pending run calls
    // The clock of the frames sent, and the one timer of the frames held
    // back by their outputs' gaps.
    QElapsedTimer sendClock;
    QTimer *heldTimer = nullptr;
    QTimer *delayTimer = nullptr;
    bool reapplyWanted = false;  // Apply came during the wait after an opening

    // The wait after an opening, when the devices settle: switches that come
    // meanwhile only set `lightsWanted`, and the last one is applied when the
    // wait is over, so no second opening or wait starts inside it.
    bool settling = false;
    bool lightsWanted = false;
    int settleDepth = 0;    // waits running now; never more than one
    int deepestSettle = 0;  // the most that ever ran at once, for the tests
    int openings = 0;       // successful openings, for the tests

    // Where the screen pictures come from; see capture/capture.h. One source
    // per screen of the toolkit's list, by its place in it.
    std::unique_ptr<ScreenCapture> capture;
    std::vector<ScreenSource> sources;
    // The preview: the light it shows and its picture.
    int previewNumber = 1;
    QPixmap screenshot;
    std::function<QRect()> viewFrame;
    std::function<QSize()> previewSizeOf;
    // `previewBase`: the light's screens averaged down to the view's size,
    // nothing drawn on it, made for a span of `previewBaseSpan`; valid while
    // the window was shown all along since it was taken. `previewStale`:
    // drawn on outside the view's window since then. Times on captureClock.
    QImage previewBase;
    QImage previewWhole;  // reused: the span's screens side by side before averaging down
    QImage previewGrab;   // reused: one screen's grab for the preview
    QSize previewBaseSpan;
    bool previewBaseValid = false;
    bool previewStale = false;
    qint64 lastPreviewGrabMs = -1;
    qint64 lastShownRunMs = -1;  // the last screen-following run while shown
    // What `screenshot` was last made of: its cache key, the grid's step, the
    // areas drawn (and filled) and their colours, and when.
    qint64 composedKey = 0;
    int composedGrid = -1;
    bool composedAreas = false;
    bool composedFilled = false;
    QVector<ColorMath::Rgb> composedColours;
    qint64 lastComposeMs = -1;
    QVector<QRect> previewAreas;  // reused: the areas on the small picture
    QVector<ColorMath::Rgb> previewColours;  // the run's colours for them
    QImage composeImage;          // reused: the picture being drawn
    QTimer *idleTimer = nullptr;
    // The clock of the bars' reading and the zone caches' safety net.
    QElapsedTimer captureClock;

    // The lamp's life: asleep (the outputs closed), dark while the screen is
    // locked, and the ports waited for after they went away.
    bool asleep = false;
    bool wakeToLights = false;
    bool screenLocked = false;
    bool lockedDark = false;
    QTimer *reconnectTimer = nullptr;
    bool reconnecting = false;  // the switching-on is the wait's own

    // Mood lamp colour, kept across mode changes and switching off and on.
    MoodLamp mood;
};

#endif
