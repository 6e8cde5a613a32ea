// The light engine: switching the lights, the refresh loop and the three
// producers of frames, without a widget.
//
// It reads the settings value (settings/settings.h) afresh at every run, so a
// control's change shows in the next frame; it owns the output, the screen
// capture, the zones' rectangles and their cache, the mood lamp and the
// preview picture. What the window and the tray show it tells by signals.
//
// Everything runs on the GUI thread. The refresh loop is one chain of runs
// on one single-shot timer: a producer builds one frame of colours, hands it
// to the output, tells the rate and the preview, and scheduleNext() arms the
// timer for the producer of the mode current then, or, once the lights are
// off, closes the output and ends the chain.
#ifndef LUMIVEX_LIGHTENGINE_H
#define LUMIVEX_LIGHTENGINE_H

#include "engine/blackbars.h"
#include "engine/colormath.h"
#include "engine/gamma.h"
#include "engine/smoothing.h"
#include "engine/moodlamp.h"
#include "engine/paintedmeans.h"
#include "engine/runcontrol.h"
#include "engine/zonecache.h"
#include "zones/ledlayout.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class LightOutput;
struct ScreenChanges;
class QTimer;
class ScreenCapture;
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
    static constexpr int BarsReadIntervalMs = 250;
    static constexpr int BarsSafetyMs = 2000;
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
    // Why the output last failed, for the error state's tooltip.
    QString failure() const;
    LightOutput *output() const { return out.get(); }
    // The last picture: the screen, small, with its painted zones and grid,
    // or the swatch of the plain modes.
    const QPixmap &preview() const { return screenshot; }
    // One rectangle per zone of the table, or per LED along the edges in the
    // strip's order (screen-local).
    const QVector<QRect> &zoneRects() const { return rects; }
    bool runPending() const;
    bool isSettling() const { return settling; }

    // Where the view's own window is, in the desktop's coordinates: its own
    // repainting is no change for the preview. Without it every drawing is.
    void setViewFrame(std::function<QRect()> frame) { viewFrame = std::move(frame); }
    // The view's window in the coordinates of the screen at `screenGeometry`.
    QRect ownArea(const QRect &screenGeometry) const;

    // Opens the output (with its settling wait) unless it is open, and closes it.
    void openOutput();
    void closeOutput();
    // The Advanced tab applied: while the lights are on, another output, or
    // another port, host or line than the open one takes over at once (the
    // old one gets its dark frame first, with DarkWhenOff). Nothing of it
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
    // Whether the lights wait for their port to come back.
    bool waitingForPort() const { return !waitPort.isEmpty(); }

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
    // The zones' rectangles from the zone table and the chosen screen.
    void zoneRecalc();

signals:
    // The tray's picture: 1 off, 2 on, 3 error (the tooltip then adds failure()).
    void trayIconChanged(int icon);
    // Which of "On lumivex" and "Off lumivex" the tray menu offers.
    void actionsChanged(bool onEnabled, bool offEnabled);
    void modeChanged(int mode);
    // The rate of the frames sent over the last second, in hertz, as text;
    // empty while the lights are off.
    void rateChanged(const QString &text);
    // A preview picture, at the size the view gave (fitted to the screen's
    // shape), with the grid's step on it (0: none); the same picture again
    // when nothing new was made, for a view whose size changed.
    void previewChanged(const QPixmap &picture, int grid);
    // The plain modes' 10 × 10 swatch of the colour sent.
    void swatchChanged(const QPixmap &swatch);

private:
    void runProducer(int mode);
    void sendFrame();
    // Hands the finished colours to the output now, counting them when they left.
    void sendColours();
    // Whether the settings choose another output, or open the one in hand otherwise.
    bool outputChanged() const;
    // Gamma and smoothing on the frame of colours, as the settings ask now.
    void finishFrame();
    // One frame with every LED black, at once (never faded), written out
    // before the caller closes the output.
    void sendDark();
    // Tells the rate of the frames sent (the run's own time is no part of it).
    void updateRefreshRate(double elapsedMs);
    void scheduleNext();
    // The preview after a run of the screen-following mode: made anew from
    // `previewBase` when it was just taken, or when the grid, the areas shown
    // or (at most every PreviewIntervalMs) their colours changed, and shown.
    // `filled`: the areas get the colours of `previewColours`.
    void updatePreview(bool newBase, bool filled);
    // The small picture for a screen of `screen`: the view's size fitted to it.
    QSize previewPictureSize(const QSize &screen) const;
    // `grabImage`, just grabbed whole, averaged down into `previewBase`.
    void takePreviewBase(const QSize &screen, qint64 nowMs);
    // The areas of the first `count` rectangles on the small picture.
    void previewAreasFor(int count, const QSize &screen);
    // The preview while the lights are off: the screen, its areas outlined
    // when they are to be viewed, the grid; nothing goes to the output.
    void idlePreview();
    // Starts or stops idlePreview() as the window and the lights are now.
    void followLightsInPreview();
    // The painted means' covers, made anew when the zones or the screen
    // changed; true when they were (every zone is summed again then).
    bool updateCovers(int zones, const QSize &screen);
    // The grid's step on the preview, 0 without the grid.
    int previewGridStep() const;
    ColorMath::Sliders colourSliders() const;
    // The LEDs along the edges as the settings describe them.
    LedLayout::Edges settingsEdges() const;
    // How many colours a frame carries: one per LED along the edges, or one
    // per triplet of Channels for the zone table (the screen's run sends at
    // least zone 0 and at most the table's 14).
    int frameLength() const;
    // Corrects the zone's average colour and adds it to the frame (the
    // preview paints it after the run).
    void zoneColor(QRect rect, int zb, ColorMath::Rgb average);
    // With BlackBars: reads the lines when they were drawn on and gives the
    // bars that count now; none without it.
    BlackBars::Bars currentBars(int screenNumber, const QRect &geometry, const ScreenChanges &changes);
    void plainColourRun(const QElapsedTimer &stopwatch, ColorMath::Rgb base);
    void showSwatch(ColorMath::Rgb colour);
    void applyLights(const RunControl::Lights &next);
    bool applyHeldSwitch();
    void onOutputLost();
    bool paused() const;
    void resumeChain();
    void startWaitingForPort();
    void stopWaitingForPort();
    void tryReconnect();
    QString comingBackText() const;

    Settings &settings;
    std::unique_ptr<LightOutput> out;
    int outKind = 0;
    QVariantList openedWith;  // what the output's last opening took from the settings
    bool reapplyWanted = false;  // Apply came during the wait after an opening
    QString layoutFailure;  // why the strip cannot be lit, before any output  // the settings' output it was made for
    RunControl::Lights state;
    bool viewShown = false;

    // One frame of colours, one per zone, reused from run to run.
    QVector<ColorMath::Rgb> colours;
    // What finishes each frame: the gamma curve and the smoothing's state,
    // with the frame's bytes they work on and the clock between frames.
    GammaCurve gammaCurve;
    Smoothing smoother;
    QByteArray frameBytes;
    QByteArray smoothBytes;
    QElapsedTimer frameClock;
    // The frames that left, for the rate, and the latest colours held back
    // while an output's gap between frames has not passed.
    RunControl::SentRate sentRate;
    QElapsedTimer sendClock;
    qint64 lastSentMs = -1;  // on sendClock
    QTimer *heldTimer = nullptr;
    bool frameHeld = false;

    // The one timer of the refresh loop. Every scheduling restarts it, so a
    // run started directly (switching on) replaces a pending one: only one
    // chain of runs ever exists.
    QTimer *runTimer = nullptr;
    int scheduledMode = -1;  // producer the pending run calls

    // The wait after an opening, when the device settles: switches that come
    // meanwhile only set `lightsWanted`, and the last one is applied when the
    // wait is over, so no second opening or wait starts inside it.
    bool settling = false;
    bool lightsWanted = false;
    int settleDepth = 0;    // waits running now; never more than one
    int deepestSettle = 0;  // the most that ever ran at once, for the tests
    int openings = 0;       // successful openings, for the tests

    QVector<QRect> rects;
    QRect lastScreenGeometry{0, 0, 0, 0};
    // The layout the rectangles were made for: zones, or LEDs along the edges.
    bool rectsForEdges = false;
    LedLayout::Edges rectsEdges;
    // Black bars: the ones the rectangles were placed inside, the tracker
    // that decides when found bars count, the pieces of the six lines that
    // decide and the lines read from them.
    BlackBars::Bars rectsBars;
    BlackBars::Tracker barsTracker;
    BlackBars::Bars seenBars;
    QVector<QRect> barAreas;
    BlackBars::Lines barLines;
    bool barLinesRead = false;
    qint64 lastLinesReadMs = -1;  // on captureClock
    bool drawnSinceRead = false;

    // Where the screen picture comes from; see capture/capture.h.
    std::unique_ptr<ScreenCapture> capture;
    // The last grab, reused from run to run; zones are sampled here, and
    // while the preview is shown it is averaged down into `previewBase`.
    QImage grabImage;
    QPixmap screenshot;
    // The zones' rectangles clipped to the screen, for a capture that only
    // needs those while nobody looks at the picture.
    QVector<QRect> grabRectList;
    QVector<QRect> watchedAreaList;  // reused per run: where drawing matters to the run
    std::function<QRect()> viewFrame;
    std::function<QSize()> previewSizeOf;

    // The preview. `previewBase`: the screen averaged down to the view's
    // size, nothing drawn on it, made for a screen of `previewBaseScreen`;
    // valid while the window was shown all along since it was taken.
    // `previewStale`: drawn on outside the view's window since then. Times
    // on captureClock.
    QImage previewBase;
    QSize previewBaseScreen;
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
    // Zones painted on the preview sample over the earlier zones' colours:
    // the covers of the zones (see engine/paintedmeans.h), what they were
    // made for, and the sums of the parts of each zone that no earlier zone
    // covers, kept like the zone cache's means. `paintedLast`: the last run
    // sampled so.
    QVector<PaintedMeans::Cover> covers;
    QVector<QRect> coverRects;
    QSize coverScreen;
    std::vector<ZoneSum::Sums> openSums;
    bool paintedLast = false;
    // The zone means of the last runs, and the clock of its safety net.
    ZoneCache zoneCache;
    QElapsedTimer captureClock;

    // The lamp's life: asleep (the output closed), dark while the screen is
    // locked, and the port waited for after it went away.
    bool asleep = false;
    // Whether a frame has lit the strip since the output opened and no dark
    // frame followed: only then is there anything to darken.
    bool lit = false;
    bool wakeToLights = false;
    bool screenLocked = false;
    bool lockedDark = false;
    QString waitPort;
    QTimer *reconnectTimer = nullptr;
    QElapsedTimer lastReconnect;
    bool reconnecting = false;  // the switching-on is the wait's own

    // Mood lamp colour, kept across mode changes and switching off and on.
    MoodLamp mood;
};

#endif
