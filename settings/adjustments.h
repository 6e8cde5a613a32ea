// The values of "settings.ini" that loading could not use as the file writes
// them: a word no list has, a number outside its control's range, text where a
// number belongs, a hot key that names no key. Loading brings each onto what
// a control can show and notes what it did; the file keeps the user's text
// until a tab is applied.
//
// The texts that tell the user: one debug line per value, and the tray's one
// message at start that lists them all.
#ifndef LUMIVEX_ADJUSTMENTS_H
#define LUMIVEX_ADJUSTMENTS_H

#include "common/debugline.h"

#include <QList>
#include <QString>

struct Adjustment
{
    // What took the value's place.
    enum class Used {
        Value,    // `used`
        None,     // nothing: no item of a list, no hot key
        Default,  // the key's own default (the output's own port)
    };

    // The key as the file names it, with its group if it has one
    // ("Output", "Light2/Output").
    QString key;
    QString written;  // the file's text
    Used kind = Used::Value;
    QString used;     // with kind Value: the value used, as the file would keep it

    bool operator==(const Adjustment &o) const
    {
        return key == o.key && written == o.written && kind == o.kind && used == o.used;
    }
};

using Adjustments = QList<Adjustment>;

namespace AdjustmentReport {

// settings.ini: Output "laser" could not be used as written, "serial" is used
DebugLine debugLine(const Adjustment &a);

// Output=laser (serial is used)
QString item(const Adjustment &a);

// The tray's message: "settings.ini: 3 values could not be used as written: "
// and the items, the first MessageItems of them (then how many more). Empty
// when there is nothing to tell.
QString message(const Adjustments &adjusted);
constexpr int MessageItems = 8;

} // namespace AdjustmentReport

#endif
