#include "device/portchoice.h"

#include <QRegularExpression>

namespace PortChoice {

bool isUsbAdapter(const QString &name)
{
    static const QRegularExpression usb(QStringLiteral("^tty(USB|ACM)[0-9]+$"));
    return usb.match(name).hasMatch();
}

QString firstStart(const QStringList &names)
{
    for (const QString &name : names) {
        if (isUsbAdapter(name))
            return name;
    }
    return names.value(0);
}

} // namespace PortChoice
