// Which port a first start offers when "settings.ini" names none.
//
// A USB serial adapter is what an LED controller almost always hangs on, so
// one is preferred to the machine's built-in ports (ttyS*, often the console
// or nothing at all). Without an adapter the first port of the list is taken,
// as the list is sorted.
#ifndef LUMIVEX_PORTCHOICE_H
#define LUMIVEX_PORTCHOICE_H

#include <QString>
#include <QStringList>

namespace PortChoice {

// A USB serial adapter's name: "ttyUSB<n>" or "ttyACM<n>".
bool isUsbAdapter(const QString &name);

// The first USB serial adapter of `names` (the sorted port list), else the
// first name; empty when the list is.
QString firstStart(const QStringList &names);

} // namespace PortChoice

#endif
