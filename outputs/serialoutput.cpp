#include "outputs/serialoutput.h"

#include "common/debugline.h"
#include "device/abstractserial.h"
#include "device/deviceframe.h"
#include "device/devicereport.h"
#include "device/portfailure.h"
#include "device/serialnames.h"
#include "settings/settings.h"
#include "zones/ledlayout.h"

namespace {
void writeLines(const QList<DebugLine> &lines)
{
    for (const DebugLine &line : lines)
        line.debug();
}
} // namespace

SerialOutput::SerialOutput(QObject *parent)
    : LightOutput(parent)
    , serialPort(new AbstractSerial)
{
    // When its device goes away the port closes itself; the engine then stops the lights.
    connect(serialPort, &AbstractSerial::deviceGone, this, &SerialOutput::onDeviceGone);
}

SerialOutput::~SerialOutput()
{
    delete serialPort;
}

bool SerialOutput::isOpen() const
{
    return serialPort->isOpen();
}

QVariantList SerialOutput::opening(const LightSettings &s) const
{
    return {s.currentPort, s.baudRate, s.dataBits, s.stopBits, s.parity, s.flowControl, s.dtr, s.rts, s.colorOrder};
}

bool SerialOutput::open(const LightSettings &settings)
{
    if (serialPort->isOpen())
        return true;
    order = ColorOrder::at(settings.colorOrder);
    serialPort->setDeviceName(settings.currentPort);
    if (!serialPort->open(QIODevice::WriteOnly)) {
        DeviceReport::openFailed(serialPort->deviceName()).debug();
        // With no current port the device name is empty; a chosen port that
        // is not listed (a stored adapter that is unplugged) is still named.
        const QString name = serialPort->deviceName().isEmpty() ? settings.comPort : serialPort->deviceName();
        failureText = PortFailure::describe(PortFailure::probe(name, serialPort->errorString()));
        return false;
    }
    failureText.clear();
    DeviceReport::opened(serialPort->deviceName(), serialPort->openModeName()).debug();

    const auto report = [this](const QString &heading) {
        SerialParameters p;
        p.deviceName = serialPort->deviceName();
        p.baudRate = serialPort->baudRateName();
        p.dataBits = serialPort->dataBitsName();
        p.parity = serialPort->parityName();
        p.stopBits = serialPort->stopBitsName();
        p.flow = serialPort->flowControlName();
        p.charIntervalTimeoutMs = serialPort->charIntervalTimeout();
        writeLines(DeviceReport::parameters(heading, p));
    };
    report(QStringLiteral("= Default parameters ="));

    // No item chosen gives no value: that parameter is left as the port has
    // it, and the report below shows it.
    qint32 rate;
    if (SerialNames::baudRateAt(settings.baudRate, &rate) && !serialPort->setBaudRate(rate))
        DeviceReport::baudRateRefused(rate).debug();
    QSerialPort::DataBits bits;
    if (SerialNames::dataBitsAt(settings.dataBits, &bits) && !serialPort->setDataBits(bits))
        DeviceReport::dataBitsRefused(bits).debug();
    QSerialPort::Parity parity;
    if (SerialNames::parityAt(settings.parity, &parity) && !serialPort->setParity(parity))
        DeviceReport::parityRefused(parity).debug();
    QSerialPort::StopBits stopBits;
    if (SerialNames::stopBitsAt(settings.stopBits, &stopBits) && !serialPort->setStopBits(stopBits))
        DeviceReport::stopBitsRefused(stopBits).debug();
    // No flow item gives the empty name, which the port refuses.
    const QString flow = SerialNames::flowNameAt(settings.flowControl);
    if (!serialPort->setFlowControl(flow))
        DeviceReport::flowRefused(flow).debug();
    // Many adapters and every pseudo-terminal refuse these lines; that is no error worth a line.
    serialPort->setDtr(settings.dtr);
    serialPort->setRts(settings.rts);

    report(QStringLiteral("= New parameters ="));
    return true;
}

void SerialOutput::close()
{
    if (serialPort->isOpen())
        serialPort->close();
}

bool SerialOutput::send(const QVector<ColorMath::Rgb> &colours)
{
    buildFrame(frame, colours.constData(), qMin(int(colours.size()), LedLayout::MaxLeds), order);
    return write(frame);
}

void SerialOutput::buildFrame(QByteArray &out, const ColorMath::Rgb *colours, int count,
                              ColorOrder::Order tripletOrder)
{
    DeviceFrame::start(out);
    out.resize(1 + 3 * count);
    char *at = out.data() + 1;
    for (int i = 0; i < count; ++i, at += 3)
        ColorOrder::put(tripletOrder, colours[i].r, colours[i].g, colours[i].b, at);
}

void SerialOutput::flush(int timeoutMs)
{
    serialPort->waitForWritten(timeoutMs);
}

bool SerialOutput::write(const QByteArray &bytes)
{
    if (!serialPort->isOpen())
        return false;
    // A failed write closes the port and stops the lights through lost().
    const QByteArray copy(bytes);
    left = serialPort->write(copy) > 0;
    return true;
}

// The port has already closed itself.
void SerialOutput::onDeviceGone(const QString &reason)
{
    DeviceReport::deviceLost(serialPort->deviceName(), reason).debug();
    failureText = PortFailure::describe(PortFailure::probe(serialPort->deviceName(), reason, true));
    emit lost();
}
