/*
 * Turns the state of the serial link into finished DebugLine values and returns them; writing them
 * out is left to the caller. Each function chains literals and values in reading order. Every item
 * brings its own trailing blank, so a literal that already ends in a blank leaves two before the
 * next item. Messages about refused settings share one helper and so keep one shape, while the
 * longer reports return one DebugLine per row.
 */
#include "device/devicereport.h"

#include "device/serialnames.h"

namespace DeviceReport {

DebugLine opened(const QString &deviceName, const QString &openModeName)
{
    return DebugLine()
        .lit(QStringLiteral("Serial device "))
        .str(deviceName)
        .lit(QStringLiteral(" open in "))
        .lit(QStringLiteral("OpenMode("))
        .str(openModeName)
        .lit(QStringLiteral(")"));
}

DebugLine openFailed(const QString &deviceName)
{
    return DebugLine().lit(QStringLiteral("Error opened serial device ")).str(deviceName);
}

QList<DebugLine> parameters(const QString &heading, const SerialParameters &p)
{
    // The timeout goes through num() and stands without quotes; the other values are texts, and an
    // empty one still shows as "".
    return {
        DebugLine().lit(heading),
        DebugLine().lit(QStringLiteral("Device name            : ")).str(p.deviceName),
        DebugLine().lit(QStringLiteral("Baud rate              : ")).str(p.baudRate),
        DebugLine().lit(QStringLiteral("Data bits              : ")).str(p.dataBits),
        DebugLine().lit(QStringLiteral("Parity                 : ")).str(p.parity),
        DebugLine().lit(QStringLiteral("Stop bits              : ")).str(p.stopBits),
        DebugLine().lit(QStringLiteral("Flow                   : ")).str(p.flow),
        DebugLine().lit(QStringLiteral("Char timeout, msec     : ")).num(p.charIntervalTimeoutMs),
    };
}

namespace {
// With a form, the value stands in brackets: rate 9600 gives Set baud rate  BaudRate( "9600" )
// error. With an empty form the brackets go too.
DebugLine refused(const QString &what, const QString &form, const QString &value)
{
    DebugLine line;
    line.lit(what);
    if (form.isEmpty())
        line.str(value);
    else
        line.lit(form + QLatin1Char('(')).str(value).lit(QStringLiteral(")"));
    // lit() returns a reference to the local line, but the function returns by value, so the
    // caller gets its own copy.
    return line.lit(QStringLiteral(" error."));
}
} // namespace

DebugLine baudRateRefused(qint32 rate)
{
    return refused(QStringLiteral("Set baud rate "), QStringLiteral("BaudRate"), QString::number(rate));
}

DebugLine dataBitsRefused(int bits)
{
    return refused(QStringLiteral("Set data bits "), QStringLiteral("DataBits"), QString::number(bits));
}

DebugLine parityRefused(QSerialPort::Parity parity)
{
    return refused(QStringLiteral("Set parity "), QStringLiteral("Parity"), SerialNames::parityName(parity));
}

DebugLine stopBitsRefused(QSerialPort::StopBits stopBits)
{
    return refused(QStringLiteral("Set stop bits "), QStringLiteral("StopBits"),
                   SerialNames::stopBitsDigits(stopBits));
}

DebugLine flowRefused(const QString &flowName)
{
    // The empty form selects the branch without brackets: Set flow  "Foo"  error.
    return refused(QStringLiteral("Set flow "), QString(), flowName);
}

DebugLine deviceLost(const QString &deviceName, const QString &reason)
{
    // The second literal has no blanks at its ends, so single blanks surround it: Serial device
    // "ttyV0" lost, port closed: "reason".
    return DebugLine().lit(QStringLiteral("Serial device ")).str(deviceName).lit(QStringLiteral("lost, port closed:")).str(reason);
}

DebugLine allDevices(const QStringList &names)
{
    // The newline is part of the text, so the list starts on a fresh line; with no names it reads
    // ().
    return DebugLine().lit(QStringLiteral("\n ===> All devices: ")).list(names);
}

QList<DebugLine> portInfo(const PortDetails &d)
{
    // Rows follow the order of this list. The newline in the first sets each port's block apart
    // from the output before it; exists and busy print as bare true or false.
    return {
        DebugLine().lit(QStringLiteral("\n <<< info about: ")).str(d.name).lit(QStringLiteral(" >>>")),
        DebugLine().lit(QStringLiteral("-> description  : ")).str(d.description),
        DebugLine().lit(QStringLiteral("-> driver       : ")).str(d.driver),
        DebugLine().lit(QStringLiteral("-> friendlyName : ")).str(d.friendlyName),
        DebugLine().lit(QStringLiteral("-> hardwareID   : ")).list(d.hardwareID),
        DebugLine().lit(QStringLiteral("-> locationInfo : ")).str(d.locationInfo),
        DebugLine().lit(QStringLiteral("-> manufacturer : ")).str(d.manufacturer),
        DebugLine().lit(QStringLiteral("-> productID    : ")).str(d.productID),
        DebugLine().lit(QStringLiteral("-> service      : ")).str(d.service),
        DebugLine().lit(QStringLiteral("-> shortName    : ")).str(d.shortName),
        DebugLine().lit(QStringLiteral("-> subSystem    : ")).str(d.subSystem),
        DebugLine().lit(QStringLiteral("-> systemPath   : ")).str(d.systemPath),
        DebugLine().lit(QStringLiteral("-> vendorID     : ")).str(d.vendorID),
        DebugLine().lit(QStringLiteral("-> revision     : ")).str(d.revision),
        DebugLine().lit(QStringLiteral("-> bus          : ")).str(d.bus),
        DebugLine().lit(QStringLiteral("-> is exists    : ")).boolean(d.exists),
        DebugLine().lit(QStringLiteral("-> is busy      : ")).boolean(d.busy),
    };
}

} // namespace DeviceReport
