// Which port a first start offers when "settings.ini" names none.
//
// A USB serial adapter is what an LED controller almost always hangs on, so
// one is preferred to the machine's other ports. The system's console is
// never offered: on many machines ttyS0 is where the kernel and a login
// prompt talk, and LED frames written there land on the console. Without an
// adapter the first listed port that is not the console is taken, as the
// list is sorted; with none, no port is offered. A port the user chooses by
// hand is not checked here: that choice is the user's.
#ifndef LUMIVEX_PORTCHOICE_H
#define LUMIVEX_PORTCHOICE_H

#include <QString>
#include <QStringList>

namespace PortChoice {

// Where Linux names the devices the console is written to, separated by
// blanks ("tty0 ttyS0").
inline constexpr const char *ConsoleActiveFile = "/sys/class/tty/console/active";

// A USB serial adapter's name: "ttyUSB<n>" or "ttyACM<n>".
bool isUsbAdapter(const QString &name);

// The console's device names read from `activeFile`, together with the two
// names that always mean the console ("tty0", "console"). A file that cannot
// be read (another system) adds nothing to those two.
QStringList consoleNames(const QString &activeFile = QLatin1String(ConsoleActiveFile));

// The first USB serial adapter of `names` (the sorted port list), else the
// first name that is not in `console`; empty when there is none.
QString firstStart(const QStringList &names, const QStringList &console);

// The port offered after a new list while nobody has chosen one, `offered`
// being the one offered so far (empty for none). The offer follows the list:
// it stays while it is listed, so that it does not change under the user's
// eyes because some other port came, unless an adapter came and the offer is
// none; a port that went (another program's link, taken away again) gives way
// to the list's first-start port.
QString follow(const QString &offered, const QStringList &names, const QStringList &console);

} // namespace PortChoice

#endif
