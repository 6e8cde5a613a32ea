// Which screens a light follows, as the "Screen" key writes it: one screen
// number ("1"), every screen ("all"), or a list of numbers ("0,1"). The light
// then covers the smallest rectangle holding the screens chosen
// (zones/screenspan.h finds it on the desktop of the moment).
#ifndef LUMIVEX_SCREENSELECTION_H
#define LUMIVEX_SCREENSELECTION_H

#include <QString>
#include <QVector>

struct ScreenSelection
{
    bool all = false;
    // In the order written, each once. Empty and not `all`: no screen.
    QVector<int> numbers;

    static ScreenSelection one(int number);
    static ScreenSelection every();

    bool isNone() const { return !all && numbers.isEmpty(); }
    // "all", "0,1", "1"; empty for no screen.
    QString text() const;

    bool operator==(const ScreenSelection &o) const { return all == o.all && numbers == o.numbers; }
    bool operator!=(const ScreenSelection &o) const { return !(*this == o); }

    // Reads the key's text. Blanks around the items are allowed, a number
    // written twice counts once, and an empty text is no screen. Anything
    // else (signs, leading zeros, empty items, words) gives no screen and
    // the reason, a window text; the reason is empty for a text that reads.
    static QString parse(const QString &text, ScreenSelection &out);

    // Highest screen number the key takes; no desktop comes near it.
    static constexpr int MaxNumber = 999;
};

#endif
