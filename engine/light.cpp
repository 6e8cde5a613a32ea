#include "engine/light.h"

#include "device/deviceframe.h"
#include "engine/screensource.h"
#include "engine/setupframes.h"
#include "engine/whitebalance.h"
#include "outputs/lightoutput.h"
#include "outputs/outputfactory.h"
#include "settings/settings.h"
#include "zones/zonegeometry.h"


#include <cmath>

namespace {

// The layout's rectangles over a picture of `area`'s size, placed on it: an
// empty zone, the whole picture, becomes `area` itself once moved.
QVector<QRect> layoutOver(const LightSettings &s, const LedLayout::Edges &edges, const QRect &area, bool moved)
{
    QVector<QRect> rects;
    if (s.ledEdges) {
        rects = LedLayout::rects(edges, area.width(), area.height());
        if (rects.size() > LedLayout::MaxLeds)
            rects.resize(LedLayout::MaxLeds);
    } else {
        rects.resize(Light::ZoneCount);
        for (int n = 0; n < Light::ZoneCount; ++n) {
            const auto &z = s.zones[std::size_t(n)];
            rects[n] = ZoneGeometry::zoneRect(area.width(), area.height(), z[0], z[1], z[2], z[3]);
        }
    }
    if (moved) {
        for (QRect &r : rects)
            r = r.isEmpty() ? area : r.translated(area.topLeft());
    }
    return rects;
}

// The span as it would be if it were scaled and moved so that `screen` (in
// the span's coordinates) became `inner`, the picture inside its bars: the
// layout made over it puts that screen's areas inside its bars. For a span
// of one screen that is the inner picture itself.
QRect spanInside(const QSize &span, const QRect &screen, const QRect &inner)
{
    const double fx = double(inner.width()) / screen.width();
    const double fy = double(inner.height()) / screen.height();
    const int left = int(std::lround(inner.left() - screen.left() * fx));
    const int top = int(std::lround(inner.top() - screen.top() * fy));
    return QRect(left, top, int(std::lround(span.width() * fx)), int(std::lround(span.height() * fy)));
}

// The colours as bytes in the order red, green, blue, from `to` on.
void putBytes(const QVector<ColorMath::Rgb> &colours, char *to)
{
    for (const ColorMath::Rgb &c : colours) {
        *to++ = char(quint8(c.r));
        *to++ = char(quint8(c.g));
        *to++ = char(quint8(c.b));
    }
}

} // namespace

Light::Light(int number)
    : lightNumber(number)
{
    areaRects.fill(QRect(), ZoneCount);
    pieceStart.assign(1, 0);
}

Light::~Light() = default;

bool Light::ensureOutput(int kind)
{
    if (out && outKind == kind)
        return false;
    if (out)
        out->close();
    out = OutputFactory::create(kind);
    outKind = kind;
    return true;
}

LedLayout::Edges Light::edgesOf(const LightSettings &s)
{
    LedLayout::Edges e;
    e.top = s.ledsTop;
    e.right = s.ledsRight;
    e.bottom = s.ledsBottom;
    e.left = s.ledsLeft;
    e.bottomGap = s.ledBottomGap;
    e.start = LedLayout::Corner(qBound(0, s.ledStart, 3));
    e.direction = LedLayout::Direction(qBound(0, s.ledDirection, 1));
    e.depth = s.ledDepth;
    return LedLayout::clamped(e);
}

int Light::frameLength(const LightSettings &s)
{
    if (s.ledEdges)
        return qMin(edgesOf(s).count(), int(LedLayout::MaxLeds));
    return DeviceFrame::tripletCount(s.channels);
}

int Light::activeAreas(const LightSettings &s) const
{
    return rectsForEdges ? qMin(frameLength(s), int(areaRects.size())) : qBound(1, frameLength(s), int(ZoneCount));
}

bool Light::rectsCurrent(const LightSettings &s, const ScreenSpan::Span &span,
                         const QVector<BlackBars::Bars> &bars) const
{
    return laidOut && span.bounds == lightSpan.bounds && span.rects == lightSpan.rects && bars == rectsBars
        && s.ledEdges == rectsForEdges && (!rectsForEdges || edgesOf(s) == rectsEdges);
}

void Light::layout(const LightSettings &s, const ScreenSpan::Span &span, const QVector<BlackBars::Bars> &bars)
{
    lightSpan = span;
    rectsBars = bars;
    rectsForEdges = s.ledEdges;
    rectsEdges = edgesOf(s);
    laidOut = true;

    const QVector<QRect> screens = span.inSpan();
    const QSize size = span.bounds.size();
    areaRects = layoutOver(s, rectsEdges, QRect(QPoint(0, 0), size), false);
    // Each area goes inside the bars of the screen that holds most of it;
    // the layout over that screen's moved span is made once, when needed.
    QVector<QVector<QRect>> inside(screens.size());
    for (int n = 0; n < areaRects.size(); ++n) {
        const int place = SpanAreas::mostOf(areaRects[n], screens);
        if (place < 0 || bars.value(place) == BlackBars::Bars())
            continue;
        if (inside[place].isEmpty()) {
            const QRect screen = screens[place];
            const QRect area = spanInside(size, screen, BlackBars::inner(screen, bars[place]));
            inside[place] = layoutOver(s, rectsEdges, area, true);
        }
        areaRects[n] = inside[place].value(n);
    }

    painted = false;
    paintedCount = 0;
    makePieces();
}

bool Light::relayout(const LightSettings &s, const ScreenSpan::Span &span, const QVector<BlackBars::Bars> &bars)
{
    if (rectsCurrent(s, span, bars))
        return false;
    layout(s, span, bars);
    return true;
}

void Light::makePieces()
{
    const QVector<QRect> screens = lightSpan.inSpan();
    if (painted)
        covers = PaintedMeans::covers(areaRects.constData(), paintedCount, lightSpan.bounds.size());
    else
        covers.clear();
    pieces.clear();
    pieceStart.assign(1, 0);
    for (int n = 0; n < areaRects.size(); ++n) {
        // A zone that earlier ones paint over is summed where they do not.
        const bool over = n < covers.size() && covers[n].overlapped();
        const QVector<QRect> parts = over ? covers[n].open : QVector<QRect>{areaRects[n]};
        for (const QRect &r : parts) {
            if (over && r.isEmpty())
                continue;
            for (const SpanAreas::Part &p : SpanAreas::split(r, screens))
                pieces.push_back({lightSpan.indices[p.screen], p.onScreen});
        }
        pieceStart.push_back(int(pieces.size()));
    }
    pieceSource.assign(pieces.size(), -1);
}

void Light::addAreas(const LightSettings &s, std::vector<ScreenSource> &sources)
{
    active = qMin(activeAreas(s), int(pieceStart.size()) - 1);
    for (int i = 0; i < pieceStart[std::size_t(active)]; ++i) {
        const AreaPiece &p = pieces[std::size_t(i)];
        pieceSource[std::size_t(i)] = sources[std::size_t(p.screen)].addArea(p.onScreen);
    }
}

SpanAreas::Sum Light::areaTotal(int n, const std::vector<ScreenSource> &sources) const
{
    SpanAreas::Sum total;
    for (int i = pieceStart[std::size_t(n)]; i < pieceStart[std::size_t(n) + 1]; ++i)
        total += sources[std::size_t(pieces[std::size_t(i)].screen)].sum(pieceSource[std::size_t(i)]);
    return total;
}

QVector<ColorMath::Rgb> Light::sample(const std::vector<ScreenSource> &sources) const
{
    QVector<ColorMath::Rgb> means;
    means.reserve(active);
    for (int n = 0; n < active; ++n)
        means.append(SpanAreas::mean(areaTotal(n, sources)));
    return means;
}

void Light::paintZones(bool on, int count)
{
    on = on && !rectsForEdges;
    count = qBound(0, count, int(areaRects.size()));
    if (on == painted && (!on || count == paintedCount))
        return;
    painted = on;
    paintedCount = on ? count : 0;
    makePieces();
}

QVector<ColorMath::Rgb> Light::samplePainted(const std::vector<ScreenSource> &sources,
                                             const std::function<ColorMath::Rgb(int, ColorMath::Rgb)> &colour) const
{
    QVector<ColorMath::Rgb> means;
    QVector<ColorMath::Rgb> colours;
    means.reserve(active);
    for (int n = 0; n < active; ++n) {
        const SpanAreas::Sum total = areaTotal(n, sources);
        const bool over = painted && n < covers.size() && covers[n].overlapped();
        means.append(over ? PaintedMeans::mean(covers[n], total.sums, colours) : SpanAreas::mean(total));
        colours.append(colour(n, means.last()));
    }
    return means;
}

QVector<ColorMath::Rgb> Light::correct(const QVector<ColorMath::Rgb> &means, const ColorMath::Sliders &sliders,
                                       const LightSettings &s)
{
    QVector<ColorMath::Rgb> colours;
    colours.reserve(means.size());
    for (int n = 0; n < means.size(); ++n)
        colours.append(ColorMath::correctZone(means[n], sliders, s.ledEdges ? 100 : s.zoneBrightness(n)));
    return colours;
}

QVector<ColorMath::Rgb> Light::finish(const QVector<ColorMath::Rgb> &colours, double gamma, int smoothingMs,
                                      const LightTuning &tuning, qint64 nowMs)
{
    gammaCurve.set(gamma);
    const double elapsed = frameClock.isValid() ? double(frameClock.nsecsElapsed()) / 1e6 : 0.0;
    frameClock.start();
    // Without gamma and smoothing the bytes pass through unchanged; the
    // smoothing still learns them, so turning it on later moves on from what
    // was sent.
    frameBytes.resize(3 * colours.size());
    putBytes(colours, frameBytes.data());
    gammaCurve.apply(frameBytes);
    if (!tuning.whiteBalance.isNone())
        ColorMath::applyWhiteBalance(frameBytes, tuning.whiteBalance);
    smoother.step(frameBytes, elapsed, smoothingMs, smoothBytes);
    // Last before the output: what the strip draws is what is limited.
    if (PowerLimit::apply(smoothBytes, tuning.ledCurrent, tuning.maxCurrent))
        limited.note(nowMs);
    return coloursOf(smoothBytes);
}

QByteArray Light::bytesOf(const QVector<ColorMath::Rgb> &colours)
{
    QByteArray bytes(3 * colours.size(), Qt::Uninitialized);
    putBytes(colours, bytes.data());
    return bytes;
}

QVector<ColorMath::Rgb> Light::coloursOf(const QByteArray &bytes)
{
    const int n = int(bytes.size() / 3);
    QVector<ColorMath::Rgb> colours(n);
    const auto *o = reinterpret_cast<const quint8 *>(bytes.constData());
    for (int i = 0; i < n; ++i)
        colours[i] = ColorMath::Rgb{o[3 * i], o[3 * i + 1], o[3 * i + 2]};
    return colours;
}

bool Light::send(const QVector<ColorMath::Rgb> &colours, qint64 nowMs)
{
    frameHeld = false;
    lastLength = int(colours.size());
    if (!out->send(colours))
        return false;
    isLit = true;
    // Only what left counts, for the rate and for the output's gap.
    if (out->frameLeft()) {
        lastSentMs = nowMs;
        rate.sent(nowMs);
    }
    return true;
}

void Light::sendDark(const LightSettings &s, int flushMs, qint64 nowMs)
{
    // The dark frame replaces whatever was still held back, by the gap or
    // by the output delay (switching off and quitting send the delayed
    // frames first), and is never held itself: the strip goes dark at once.
    frameHeld = false;
    delay.clear();
    // A strip that got nothing since the opening (the picture was never to
    // be had) still shows what it showed: nothing of ours to darken.
    if (!out || !out->isOpen() || !isLit)
        return;
    isLit = false;
    // Whatever the last frame carried, the same count of black colours.
    const int n = lastLength < 0 ? frameLength(s) : lastLength;
    const QVector<ColorMath::Rgb> black(qMax(0, n), ColorMath::Rgb{0, 0, 0});
    frameClock.invalidate();
    // The frame before may still be on its way: the dark one must not be
    // dropped behind it.
    out->flush(flushMs);
    out->send(black);
    lastSentMs = nowMs;
    out->flush(flushMs);
    smoother.reset();
}

QVector<ColorMath::Rgb> Light::setupColours(const LightSettings &s, int brightness) const
{
    const int n = frameLength(s);
    QByteArray bytes;
    switch (setupKind) {
    case Setup::None:
        return {};
    case Setup::Identify:
        bytes = SetupFrames::identify(n, setupIndex, brightness,
                                      s.ledEdges ? 100 : s.zoneBrightness(qBound(0, setupIndex, ZoneCount - 1)));
        break;
    case Setup::TestPattern:
        if (s.ledEdges) {
            bytes = SetupFrames::edgesTestPattern(edgesOf(s));
        } else {
            const QSize size = lightSpan.bounds.size();
            bytes = SetupFrames::zonesTestPattern(areaRects.mid(0, qMin(n, int(areaRects.size()))), size.width(),
                                                  size.height());
        }
        break;
    }
    if (bytes.isEmpty())
        return {};
    bytes.truncate(3 * n);
    if (bytes.size() < 3 * n)
        bytes.append(QByteArray(3 * n - bytes.size(), '\0'));
    return coloursOf(bytes);
}

void Light::restartSmoothing()
{
    smoother.reset();
    frameClock.invalidate();
}

QString Light::reason() const
{
    if (why == Trouble::None || why == Trouble::Output)
        return out ? out->failure() : QString();
    return whyText;
}

void Light::setTrouble(Trouble t, const QString &text)
{
    why = t;
    whyText = text;
}
