// The items of the window's "Screen" list for a light: each screen by name
// and size, "All screens", and the screens that stand side by side taken
// together (every run of two or more touching neighbours, left to right).
// Choosing an item writes its numbers to "Screen" and its names to
// "ScreenName", so the light finds its monitors again when they move.
#ifndef LUMIVEX_SCREENCHOICES_H
#define LUMIVEX_SCREENCHOICES_H

#include "zones/screenspan.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace ScreenChoices {

struct Choice
{
    QString label;       // a window text
    bool all = false;    // every screen there is
    QVector<int> numbers;  // places in the list of screens, left to right
    QStringList names;   // their names, in the same order

    bool operator==(const Choice &o) const
    {
        return label == o.label && all == o.all && numbers == o.numbers && names == o.names;
    }
};

// "HDMI-1 (1920 × 1080)"; "Screen 2 (…)" for a screen without a name.
QString screenLabel(int number, const ScreenSpan::Screen &screen);

// The screens one by one in the toolkit's order, then "All screens" (with
// more than one screen), then the runs side by side, shorter runs first
// and each length left to right. A run of every screen is "All screens"
// already and not offered again. Two screens stand side by side when one's
// right edge meets the other's left edge and they share at least one row.
QVector<Choice> choices(const QVector<ScreenSpan::Screen> &screens);

} // namespace ScreenChoices

#endif
