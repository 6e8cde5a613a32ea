// The screens a light follows, found on the desktop of the moment, and the
// rectangle they span: the smallest one holding them all. A light's layout
// (its zones' and LEDs' percentages) applies to that rectangle; where
// screens of different sizes or stacked screens leave parts of it on no
// screen, its areas take only the pixels on a screen (capture/spanareas.h).
//
// A screen is known by its number (its place in the toolkit's list) and by
// its name (the connector, "HDMI-1"). A name wins over the number while a
// screen of that name exists, so a light stays on its monitor when monitors
// are added, removed or re-ordered; a named screen that is gone is an error
// of the light until it returns.
#ifndef LUMIVEX_SCREENSPAN_H
#define LUMIVEX_SCREENSPAN_H

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

namespace ScreenSpan {

struct Screen
{
    QString name;
    QRect geometry;  // in the desktop's coordinates
};

// The toolkit's screens now, in its order.
QVector<Screen> desktopScreens();

struct Span
{
    // The screens chosen, as places in the list of screens given, in the
    // order chosen, each once; their geometries in the same order.
    QVector<int> indices;
    QVector<QRect> rects;
    // The smallest rectangle holding them, in the desktop's coordinates.
    QRect bounds;
    // Set when the light has no span: the reason, a window text.
    QString reason;

    bool ok() const { return reason.isEmpty(); }
    // The screens' rectangles with the span's top-left corner at 0, 0: the
    // coordinates the layout's rectangles are made in.
    QVector<QRect> inSpan() const;
};

// "HDMI-1,DP-2" as its names, blanks around them dropped; an empty name
// keeps its place. No names for an empty text.
QStringList splitNames(const QString &screenName);
QString joinNames(const QStringList &names);

// The span of a light on `screens`. `all`: every screen there is (names and
// numbers aside). Otherwise place i of the choice is names[i] while a
// screen has that name, else numbers[i] while there is such a screen; a
// name (or a number without a name) that no screen has makes the reason
// "Screen HDMI-1 is not connected." (or "Screen 2 …"). Nothing chosen, or
// no screen at all, is a reason too.
Span resolve(bool all, const QVector<int> &numbers, const QStringList &names, const QVector<Screen> &screens);

// The smallest rectangle holding `rects` (the empty ones aside); a null one for none.
QRect unite(const QVector<QRect> &rects);

} // namespace ScreenSpan

#endif
