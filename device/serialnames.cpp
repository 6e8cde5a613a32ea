/*
 * Turns serial parameters into report text and turns combo positions or flow names back into
 * parameter values, using constant tables and switches and keeping no state. The two directions
 * meet in flowName(): flowFromName() searches its results and flowNameAt() returns them, so one
 * spelling serves both ways. The lookups that fill an output pointer write to it only when they
 * return true, so a caller must check the result before using the value.
 */
#include "device/serialnames.h"

#include <array>

namespace SerialNames {

namespace {
// Every rate that has a name of its own; the serial drivers of the controllers
// we talk to speak a subset of these.
constexpr std::array<qint32, 28> NamedRates = {
    110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000,
    230400, 256000, 460800, 500000, 576000, 921600, 1000000, 1152000, 1500000, 2000000,
    2500000, 3000000, 3500000, 4000000};

// The baud-rate combo reads "300" ... "921.600"; these are the rates behind it.
constexpr std::array<qint32, 13> PanelRates = {
    300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};

// The order follows the parity combo, so position 1 is Odd and position 2 is Even. A position
// can't be cast to the enum instead, because Qt numbers its parities differently.
constexpr std::array<QSerialPort::Parity, 5> PanelParities = {
    QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity,
    QSerialPort::MarkParity, QSerialPort::SpaceParity};
} // namespace

QString baudRateName(qint32 rate)
{
    // Only an exact match counts: 14400 gives "14400 baud" although the panel does not offer it,
    // while 14401 is undefined.
    for (qint32 r : NamedRates) {
        if (r == rate)
            return QString::number(rate) + QStringLiteral(" baud");
    }
    return QStringLiteral("Undefined baud");
}

QString dataBitsName(int bits)
{
    if (bits >= 5 && bits <= 8)
        return QString::number(bits) + QStringLiteral(" bit");
    return QStringLiteral("Undefined data bits");
}

QString parityName(QSerialPort::Parity parity)
{
    switch (parity) {
    case QSerialPort::NoParity:
        return QStringLiteral("None");
    case QSerialPort::OddParity:
        return QStringLiteral("Odd");
    case QSerialPort::EvenParity:
        return QStringLiteral("Even");
    case QSerialPort::MarkParity:
        return QStringLiteral("Mark");
    case QSerialPort::SpaceParity:
        return QStringLiteral("Space");
    }
    return QStringLiteral("Undefined parity");
}

QString stopBitsName(QSerialPort::StopBits stopBits)
{
    // The known values are sorted out here because stopBitsDigits() answers an unknown one with
    // its bare number, not with an "Undefined" name.
    switch (stopBits) {
    case QSerialPort::OneStop:
    case QSerialPort::OneAndHalfStop:
    case QSerialPort::TwoStop:
        return stopBitsDigits(stopBits);
    }
    return QStringLiteral("Undefined stop bits");
}

QString stopBitsDigits(QSerialPort::StopBits stopBits)
{
    switch (stopBits) {
    case QSerialPort::OneStop:
        return QStringLiteral("1");
    // Qt's enumerator for one and a half stop bits has the value 3, so printing the number would
    // mislead.
    case QSerialPort::OneAndHalfStop:
        return QStringLiteral("1.5");
    case QSerialPort::TwoStop:
        return QStringLiteral("2");
    }
    return QString::number(int(stopBits));
}

QString flowName(QSerialPort::FlowControl flow)
{
    switch (flow) {
    case QSerialPort::NoFlowControl:
        return QStringLiteral("Disable");
    case QSerialPort::HardwareControl:
        return QStringLiteral("Hardware");
    case QSerialPort::SoftwareControl:
        return QStringLiteral("Xon/Xoff");
    }
    return QStringLiteral("Undefined flow");
}

QString openModeName(QIODevice::OpenMode mode)
{
    // The mask drops flags such as Unbuffered or Text, which would otherwise defeat the equality
    // tests: WriteOnly | Unbuffered still reads "WriteOnly".
    const QIODevice::OpenMode direction = mode & QIODevice::ReadWrite;
    if (direction == QIODevice::ReadWrite)
        return QStringLiteral("ReadWrite");
    if (direction == QIODevice::WriteOnly)
        return QStringLiteral("WriteOnly");
    if (direction == QIODevice::ReadOnly)
        return QStringLiteral("ReadOnly");
    return QStringLiteral("NotOpen");
}

bool flowFromName(const QString &name, QSerialPort::FlowControl *flow)
{
    // Comparing with flowName() itself keeps both directions in step; the match is case-sensitive,
    // so "hardware" is refused.
    for (QSerialPort::FlowControl f :
         {QSerialPort::NoFlowControl, QSerialPort::HardwareControl, QSerialPort::SoftwareControl}) {
        if (name == flowName(f)) {
            *flow = f;
            return true;
        }
    }
    return false;
}

bool baudRateAt(int index, qint32 *rate)
{
    // The range is checked while the index is still signed, since -1 cast to size_t would become a
    // huge subscript. Position 9 gives 115200.
    if (index < 0 || index >= int(PanelRates.size()))
        return false;
    *rate = PanelRates[size_t(index)];
    return true;
}

bool dataBitsAt(int index, QSerialPort::DataBits *bits)
{
    // Position 0 means 7 data bits, so the position is neither the bit count nor the enum value.
    if (index == 0)
        *bits = QSerialPort::Data7;
    else if (index == 1)
        *bits = QSerialPort::Data8;
    else
        return false;
    return true;
}

bool parityAt(int index, QSerialPort::Parity *parity)
{
    if (index < 0 || index >= int(PanelParities.size()))
        return false;
    *parity = PanelParities[size_t(index)];
    return true;
}

bool stopBitsAt(int index, QSerialPort::StopBits *stopBits)
{
    // Position 1 is two stop bits; one and a half has a name above but no position here.
    if (index == 0)
        *stopBits = QSerialPort::OneStop;
    else if (index == 1)
        *stopBits = QSerialPort::TwoStop;
    else
        return false;
    return true;
}

QString flowNameAt(int index)
{
    // The combo's own texts ("None", "X-On/X-Off") are not the names flowFromName() accepts, so
    // the position is translated through flowName().
    switch (index) {
    case 0:
        return flowName(QSerialPort::NoFlowControl);
    case 1:
        return flowName(QSerialPort::HardwareControl);
    case 2:
        return flowName(QSerialPort::SoftwareControl);
    default:
        return QString();
    }
}

} // namespace SerialNames
