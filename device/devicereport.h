// Every diagnostic line of the device link, built item by item (see
// common/debugline.h) so that the text can be checked before it is written.
#ifndef LUMIVEX_DEVICEREPORT_H
#define LUMIVEX_DEVICEREPORT_H

#include "common/debugline.h"
#include "device/portdetails.h"

#include <QList>
#include <QSerialPort>
#include <QString>
#include <QStringList>

// The line parameters of an open port, by name (see device/serialnames.h).
struct SerialParameters
{
    QString deviceName;
    QString baudRate;
    QString dataBits;
    QString parity;
    QString stopBits;
    QString flow;
    int charIntervalTimeoutMs = 0;
};

namespace DeviceReport {

// Serial device  "ttyV0"  open in  OpenMode( "WriteOnly" )
DebugLine opened(const QString &deviceName, const QString &openModeName);
// Error opened serial device  "ttyV0"
DebugLine openFailed(const QString &deviceName);

// The heading ("= Default parameters =" or "= New parameters =") and the seven
// lines of the report, labels padded so that the colons line up.
QList<DebugLine> parameters(const QString &heading, const SerialParameters &p);

// One line per value the port refused.
DebugLine baudRateRefused(qint32 rate);
DebugLine dataBitsRefused(int bits);
DebugLine parityRefused(QSerialPort::Parity parity);
DebugLine stopBitsRefused(QSerialPort::StopBits stopBits);
DebugLine flowRefused(const QString &flowName);

// The device went away under the open port and the port was closed.
DebugLine deviceLost(const QString &deviceName, const QString &reason);

// The port dump: the list line, then for each port its "info about" line and
// sixteen detail lines.
DebugLine allDevices(const QStringList &names);
QList<DebugLine> portInfo(const PortDetails &d);

} // namespace DeviceReport

#endif
