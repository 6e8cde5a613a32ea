/*
 * Supplies the item lists that tie a stored text to a position. Lists shown in the window are
 * translated afresh at each call, while the words for the strip and its output are fixed and built
 * once. find() goes from text to position and textAt() back, so the order of items is part of the
 * contract.
 */
#include "settings/choices.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <cstddef>

namespace Choices {

namespace {

// In the window's translation context, where its lists find them.
const char *const BaudRates[] = {
    QT_TRANSLATE_NOOP("Window", "300"),     QT_TRANSLATE_NOOP("Window", "600"),
    QT_TRANSLATE_NOOP("Window", "1.200"),   QT_TRANSLATE_NOOP("Window", "2.400"),
    QT_TRANSLATE_NOOP("Window", "4.800"),   QT_TRANSLATE_NOOP("Window", "9.600"),
    QT_TRANSLATE_NOOP("Window", "19.200"),  QT_TRANSLATE_NOOP("Window", "38.400"),
    QT_TRANSLATE_NOOP("Window", "57.600"),  QT_TRANSLATE_NOOP("Window", "115.200"),
    QT_TRANSLATE_NOOP("Window", "230.400"), QT_TRANSLATE_NOOP("Window", "460.800"),
    QT_TRANSLATE_NOOP("Window", "921.600"),
};
// The macro only marks the literals for the translation tools; they stay in the source language
// until translated() looks them up.
const char *const DataBits[] = {QT_TRANSLATE_NOOP("Window", "7 bits"), QT_TRANSLATE_NOOP("Window", "8 bits")};
const char *const StopBits[] = {QT_TRANSLATE_NOOP("Window", "1 bit"), QT_TRANSLATE_NOOP("Window", "2 bits")};
const char *const Parities[] = {
    QT_TRANSLATE_NOOP("Window", "None"), QT_TRANSLATE_NOOP("Window", "Odd"), QT_TRANSLATE_NOOP("Window", "Even"),
    QT_TRANSLATE_NOOP("Window", "Mark"), QT_TRANSLATE_NOOP("Window", "Space"),
};
const char *const FlowControls[] = {
    QT_TRANSLATE_NOOP("Window", "None"), QT_TRANSLATE_NOOP("Window", "Hardware"),
    QT_TRANSLATE_NOOP("Window", "X-On/X-Off"),
};

// Taking the array by reference keeps its length N for the loop below; a plain pointer would lose
// it.
template<std::size_t N>
QStringList translated(const char *const (&texts)[N])
{
    QStringList items;
    // A text with no translation comes back unchanged, so positions hold in every language.
    for (const char *text : texts)
        items << QCoreApplication::translate("Window", text);
    return items;
}

} // namespace

QStringList baudRates()
{
    return translated(BaudRates);
}

QStringList dataBits()
{
    return translated(DataBits);
}

QStringList stopBits()
{
    return translated(StopBits);
}

QStringList parities()
{
    return translated(Parities);
}

QStringList flowControls()
{
    return translated(FlowControls);
}

QStringList screens()
{
    QStringList items;
    // Counted at each call, so the list follows screens being plugged in or out. Two screens give
    // "0" and "1".
    const int count = int(QGuiApplication::screens().size());
    for (int i = 0; i < count; ++i)
        items << QStringLiteral("%1").arg(i);
    return items;
}

const QStringList &ledLayouts()
{
    static const QStringList items{QStringLiteral("zones"), QStringLiteral("edges")};
    return items;
}

const QStringList &ledStarts()
{
    static const QStringList items{QStringLiteral("bottom-left"), QStringLiteral("top-left"),
                                   QStringLiteral("top-right"), QStringLiteral("bottom-right")};
    return items;
}

const QStringList &ledDirections()
{
    static const QStringList items{QStringLiteral("clockwise"), QStringLiteral("counterclockwise")};
    return items;
}

// Must stay in step with enum Output: "ddp" is at position 3, which is OutputDdp. A new word needs
// its enumerator at the same position.
const QStringList &outputs()
{
    static const QStringList items{QStringLiteral("serial"), QStringLiteral("adalight"),
                                   QStringLiteral("wled"), QStringLiteral("ddp"), QStringLiteral("e131")};
    return items;
}

const QStringList &colorOrders()
{
    static const QStringList items{QStringLiteral("RGB"), QStringLiteral("GRB"), QStringLiteral("BRG"),
                                   QStringLiteral("RBG"), QStringLiteral("GBR"), QStringLiteral("BGR")};
    return items;
}

int find(const QStringList &items, const QString &text)
{
    // If two items share a text, the first one is found.
    return int(items.indexOf(text));
}

QString textAt(const QStringList &items, int index)
{
    // value() gives an empty string for an index outside the list, so the -1 of find() is accepted
    // here; at() or [] would not allow it.
    return items.value(index);
}

} // namespace Choices
