// One light: a layout over the screens it follows, an output, and what it
// went through. The engine keeps one per light of the settings and hands
// each run's colours through them as values:
//
//   means = light.sample(screens)        the areas' exact means
//   colours = Light::correct(means, ...)  the colour sliders, each zone's brightness
//   colours = light.finish(colours, ...)  gamma, then smoothing with its own state
//   light.send(colours)                   its output builds its device's bytes
//
// Its fate is its own: a light whose screen is gone, whose output failed or
// whose settings keep it dark is in trouble with a reason, while the others
// go on.
#ifndef LUMIVEX_LIGHT_H
#define LUMIVEX_LIGHT_H

#include "capture/spanareas.h"
#include "engine/blackbars.h"
#include "engine/colormath.h"
#include "engine/gamma.h"
#include "engine/outputdelay.h"
#include "engine/paintedmeans.h"
#include "engine/powerlimit.h"
#include "engine/runcontrol.h"
#include "engine/smoothing.h"
#include "zones/ledlayout.h"
#include "zones/screenspan.h"

#include <QElapsedTimer>
#include <QRect>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class LightOutput;
class QImage;
class ScreenSource;
struct LightSettings;
struct LightTuning;

class Light
{
public:
    static constexpr int ZoneCount = 14;

    // What keeps it dark, if anything.
    enum class Trouble {
        None,
        Settings,  // its settings: no LED along the edges, over the LED limit, a port taken
        Screen,    // a screen it follows is not there; it comes back with the screen
        Output,    // its output could not open or went away
    };

    explicit Light(int number);
    ~Light();

    int number() const { return lightNumber; }

    // The output, made by OutputFactory for the settings' choice when it
    // differs from the one in hand (closing that one).
    LightOutput *output() const { return out.get(); }
    // True when a new output was made: the caller connects its signals.
    bool ensureOutput(int kind);
    int outputKind() const { return outKind; }

    // The layout's rectangles, one per zone of the table or per LED along
    // the edges in the strip's order, in the coordinates of the span (its
    // top-left corner at 0, 0; a screen's own for a light on one screen).
    const QVector<QRect> &rects() const { return areaRects; }
    const ScreenSpan::Span &span() const { return lightSpan; }
    // Whether the rectangles were made for this span, these bars (one per
    // screen of the span, in its order) and this layout.
    bool rectsCurrent(const LightSettings &s, const ScreenSpan::Span &span,
                      const QVector<BlackBars::Bars> &bars) const;
    // Rebuilds the rectangles: the layout's percentages over the span, and
    // each area moved inside the bars of the screen that holds most of it.
    void layout(const LightSettings &s, const ScreenSpan::Span &span, const QVector<BlackBars::Bars> &bars);
    // layout() unless the rectangles are current; true when they were rebuilt.
    bool relayout(const LightSettings &s, const ScreenSpan::Span &span, const QVector<BlackBars::Bars> &bars);
    // A seam for tests: the span the rectangles were made for, as if it had been this.
    void setSpanBounds(const QRect &bounds) { lightSpan.bounds = bounds; }

    // How many colours a frame of it carries, and how many of its
    // rectangles a run samples: the first ⌈Channels / 3⌉ zones (at least
    // zone 0, at most the table's 14), or every LED.
    static int frameLength(const LightSettings &s);
    int activeAreas(const LightSettings &s) const;
    static LedLayout::Edges edgesOf(const LightSettings &s);

    // Puts the pieces of its active areas on the screens' sources (indexed
    // by the toolkit's screen number).
    void addAreas(const LightSettings &s, std::vector<ScreenSource> &sources);
    // The exact mean of each active area's pixels on a screen.
    QVector<ColorMath::Rgb> sample(const std::vector<ScreenSource> &sources) const;
    // The zones as if each were painted in its colour on the picture the
    // later ones are sampled from, as the preview shows them ("View area on
    // preview", see engine/paintedmeans.h): a zone that overlaps earlier ones
    // averages over their colours. `on` for the zone table's first `count`
    // zones; the pieces summed on the screens are then the parts of each
    // zone that no earlier zone covers. Off again: the plain means.
    void paintZones(bool on, int count);
    bool zonesPainted() const { return painted; }
    // The means with the zones painted: `colour` gives zone n's colour from
    // its mean, for the zones after it.
    QVector<ColorMath::Rgb> samplePainted(const std::vector<ScreenSource> &sources,
                                          const std::function<ColorMath::Rgb(int, ColorMath::Rgb)> &colour) const;

    // The colour sliders on every mean; on the zone table each zone's brightness too.
    static QVector<ColorMath::Rgb> correct(const QVector<ColorMath::Rgb> &means, const ColorMath::Sliders &sliders,
                                           const LightSettings &s);
    // Gamma, the white balance, smoothing towards the colours over the time
    // since its last frame, then the power limit (`tuning` is the light's;
    // `nowMs` on a monotonic clock, for the count of limited frames).
    QVector<ColorMath::Rgb> finish(const QVector<ColorMath::Rgb> &colours, double gamma, int smoothingMs,
                                   const LightTuning &tuning, qint64 nowMs);
    // How many of its frames the power limit dimmed within the last minute.
    int limitedLastMinute(qint64 nowMs) const { return limited.count(nowMs); }
    // Colours as bytes in the order red, green, blue, and back.
    static QByteArray bytesOf(const QVector<ColorMath::Rgb> &colours);
    static QVector<ColorMath::Rgb> coloursOf(const QByteArray &bytes);
    // Hands the colours to the output. False when it is not open: the frame
    // is dropped. A frame that left is counted at `nowMs` for the rate and
    // the output's gap.
    bool send(const QVector<ColorMath::Rgb> &colours, qint64 nowMs);
    // One frame of black, at once (never faded), written out; none for a
    // strip that got nothing since its output opened.
    void sendDark(const LightSettings &s, int flushMs, qint64 nowMs);
    // Fades in from black with the next frame.
    void restartSmoothing();

    // Setting the strip up by looking at it: while one is chosen, its frame
    // (engine/setupframes.h) takes the place of the colours a run made, and
    // goes through gamma, the white balance and the power limit (never the
    // colour sliders or the smoothing), so that what is seen is what the
    // strip's settings make of it.
    enum class Setup {
        None,
        Identify,     // one LED (or zone) white at the brightness slider's value, the rest black
        TestPattern,  // each edge in its colour, the start white and fading
    };
    Setup setup() const { return setupKind; }
    int identified() const { return setupKind == Setup::Identify ? setupIndex : -1; }
    void setSetup(Setup kind, int index = -1)
    {
        setupKind = kind;
        setupIndex = kind == Setup::Identify ? index : -1;
    }
    // The frame of the setup chosen for these settings, `brightness` the
    // slider's; empty with none (or an LED the strip does not have).
    QVector<ColorMath::Rgb> setupColours(const LightSettings &s, int brightness) const;

    // Whether a frame lit the strip since its output opened, and no dark one followed.
    bool lit() const { return isLit; }
    void opened()
    {
        isLit = false;
        delay.clear();
    }

    Trouble trouble() const { return why; }
    // The reason a window shows for it (the output's own while it failed).
    QString reason() const;
    void setTrouble(Trouble t, const QString &reason = QString());
    void clearTrouble() { setTrouble(Trouble::None); }

    // The frames that left, for the rate; the last one's time (-1: none
    // since the opening), and the latest colours held back while the
    // output's gap between frames has not passed.
    RunControl::SentRate rate;
    qint64 lastSentMs = -1;
    bool frameHeld = false;
    QVector<ColorMath::Rgb> held;
    // What the output's last opening took from the settings.
    QVariantList openedWith;
    // The finished frames held back by the light's output delay.
    OutputDelay delay;

    // The port it waits for after its controller went away; empty when it waits for none.
    QString waitPort;
    QElapsedTimer lastReconnect;
    // Frames wait for the device to settle after a reopening while other lights run.
    QElapsedTimer settleClock;
    int settleMs = 0;
    bool settled() const { return !settleClock.isValid() || settleClock.elapsed() >= settleMs; }

private:
    struct AreaPiece
    {
        int screen = -1;  // the toolkit's screen number
        QRect onScreen;
    };

    // The pieces of the areas on the screens, from the rectangles (or, with
    // the zones painted, their parts no earlier zone covers).
    void makePieces();
    // The sums of active area n's pieces on the screens.
    SpanAreas::Sum areaTotal(int n, const std::vector<ScreenSource> &sources) const;

    int lightNumber;
    std::unique_ptr<LightOutput> out;
    int outKind = -1;

    QVector<QRect> areaRects;
    ScreenSpan::Span lightSpan;
    QVector<BlackBars::Bars> rectsBars;
    bool rectsForEdges = false;
    LedLayout::Edges rectsEdges;
    bool laidOut = false;

    // The pieces of each area on the screens, flattened: area n has pieces
    // [pieceStart[n], pieceStart[n + 1]); `pieceSource` is where each
    // piece's sums are found in its screen's source, as addAreas() left them.
    std::vector<AreaPiece> pieces;
    std::vector<int> pieceStart;
    std::vector<int> pieceSource;
    int active = 0;  // areas sampled in this run
    // With the zones painted: their covers, for the first `paintedCount` zones.
    bool painted = false;
    int paintedCount = 0;
    QVector<PaintedMeans::Cover> covers;

    GammaCurve gammaCurve;
    Smoothing smoother;
    QByteArray frameBytes;
    QByteArray smoothBytes;
    QElapsedTimer frameClock;
    int lastLength = -1;  // colours in the last frame sent
    PowerLimit::RecentCount limited;

    Setup setupKind = Setup::None;
    int setupIndex = -1;

    bool isLit = false;
    Trouble why = Trouble::None;
    QString whyText;
};

#endif
