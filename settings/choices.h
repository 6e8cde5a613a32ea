// The items of the window's choice lists whose texts the settings file keeps:
// the file stores the text of the item chosen, the program works with its
// position. The texts are the window's own (translated in its context), so a
// file written in one language finds its items again in that language only,
// as it always has.
#ifndef LUMIVEX_CHOICES_H
#define LUMIVEX_CHOICES_H

#include <QString>
#include <QStringList>

namespace Choices {

// Items of the light-mode and start-mode lists: the three modes, and "Last mode".
constexpr int ModeCount = 3;
constexpr int StartModeCount = 4;
// Start-mode positions up to this one are light modes that override the stored mode.
constexpr int LastFixedStartMode = 2;

QStringList baudRates();
QStringList dataBits();
QStringList stopBits();
QStringList parities();
QStringList flowControls();
// "0", "1", ...: one item per screen the desktop has now.
QStringList screens();

// The words the file keeps for the strip and its output, never translated.
// Positions match the program's enumerations (zones/ledlayout.h,
// outputs/colororder.h and the outputs' list below).
const QStringList &ledLayouts();     // "zones", "edges"
const QStringList &ledStarts();      // "bottom-left", "top-left", "top-right", "bottom-right"
const QStringList &ledDirections();  // "clockwise", "counterclockwise"
const QStringList &outputs();        // "serial", "adalight", "wled", "ddp", "e131"
const QStringList &colorOrders();    // "RGB", "GRB", "BRG", "RBG", "GBR", "BGR"
enum Output { OutputSerial, OutputAdalight, OutputWled, OutputDdp, OutputE131 };

// The position of `text` among `items` (exact, case-sensitive), -1 if none.
int find(const QStringList &items, const QString &text);
// The text at `index`, empty for no item.
QString textAt(const QStringList &items, int index);

} // namespace Choices

#endif
