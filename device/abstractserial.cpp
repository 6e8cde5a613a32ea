#include "device/abstractserial.h"

#include "device/serialnames.h"
#include "device/serialplatform.h"

AbstractSerial::AbstractSerial(QObject *parent)
    : QObject(parent), port(new QSerialPort(this))
{
    connect(port, &QSerialPort::errorOccurred, this, &AbstractSerial::onErrorOccurred);
}

AbstractSerial::~AbstractSerial() = default;

void AbstractSerial::setDeviceName(const QString &deviceName)
{
    if (!port->isOpen())
        name = deviceName;
}

QString AbstractSerial::deviceName() const
{
    return name;
}

bool AbstractSerial::open(QIODevice::OpenMode mode)
{
    if (port->isOpen() || name.isEmpty())
        return false;
    // QSerialPort keeps the parameters of the last opening and puts them on
    // the line at the next one. Each opening starts from a fresh object
    // instead, so that the parameters right after opening are always the
    // layer's defaults, whatever an earlier opening set.
    delete port;
    port = new QSerialPort(this);
    connect(port, &QSerialPort::errorOccurred, this, &AbstractSerial::onErrorOccurred);
    port->setPortName(name);
    goneReported = false;
    writeFailure.clear();
    return port->open(SerialPlatform::openModeFor(mode));
}

QString AbstractSerial::errorString() const
{
    return port->errorString();
}

bool AbstractSerial::isOpen() const
{
    return port->isOpen();
}

QIODevice::OpenMode AbstractSerial::openMode() const
{
    return port->openMode();
}

void AbstractSerial::close()
{
    if (port->isOpen())
        port->close();
}

bool AbstractSerial::setBaudRate(qint32 rate)
{
    return port->isOpen() && port->setBaudRate(rate);
}

bool AbstractSerial::setDataBits(QSerialPort::DataBits bits)
{
    return port->isOpen() && port->setDataBits(bits);
}

bool AbstractSerial::setParity(QSerialPort::Parity parity)
{
    return port->isOpen() && port->setParity(parity);
}

bool AbstractSerial::setStopBits(QSerialPort::StopBits stopBits)
{
    return port->isOpen() && port->setStopBits(stopBits);
}

bool AbstractSerial::setFlowControl(const QString &flowName)
{
    QSerialPort::FlowControl flow;
    return port->isOpen() && SerialNames::flowFromName(flowName, &flow) && port->setFlowControl(flow);
}

bool AbstractSerial::setDtr(bool on)
{
    return port->isOpen() && port->setDataTerminalReady(on);
}

bool AbstractSerial::setRts(bool on)
{
    return port->isOpen() && port->setRequestToSend(on);
}

QString AbstractSerial::baudRateName() const
{
    return SerialNames::baudRateName(port->baudRate());
}

QString AbstractSerial::dataBitsName() const
{
    return SerialNames::dataBitsName(port->dataBits());
}

QString AbstractSerial::parityName() const
{
    return SerialNames::parityName(port->parity());
}

QString AbstractSerial::stopBitsName() const
{
    return SerialNames::stopBitsName(port->stopBits());
}

QString AbstractSerial::flowControlName() const
{
    return SerialNames::flowName(port->flowControl());
}

QString AbstractSerial::openModeName() const
{
    return SerialNames::openModeName(port->openMode());
}

int AbstractSerial::charIntervalTimeout() const
{
    if (!port->isOpen())
        return 0;
    return SerialPlatform::charIntervalTimeoutMs(port->handle());
}

qint64 AbstractSerial::write(const QByteArray &data)
{
    if (!port->isOpen())
        return -1;
    writing = true;
    writeFailure.clear();
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 piece = qMin<qint64>(WritePieceBytes, data.size() - done);
        if (port->write(data.constData() + done, piece) != piece) {
            if (writeFailure.isEmpty())
                writeFailure = port->errorString();
            break;
        }
        // A pseudo-terminal whose far end has gone still takes the bytes into
        // QSerialPort's buffer; only the wait shows that they go nowhere.
        if (!port->waitForBytesWritten(WritePieceTimeoutMs) && port->bytesToWrite() > 0) {
            if (writeFailure.isEmpty())
                writeFailure = port->error() == QSerialPort::TimeoutError
                    ? QStringLiteral("no piece written within %1 ms").arg(WritePieceTimeoutMs)
                    : port->errorString();
            break;
        }
        if (!writeFailure.isEmpty())
            break;
        done += piece;
    }
    writing = false;
    if (!writeFailure.isEmpty()) {
        lose(writeFailure);
        return -1;
    }
    return done;
}

void AbstractSerial::onErrorOccurred(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError)
        return;
    if (writing) {
        // A time-out is the wait's own result, named by write() itself.
        if (writeFailure.isEmpty() && error != QSerialPort::TimeoutError)
            writeFailure = port->errorString();
        return;
    }
    // Outside a write only a vanished device matters; QSerialPort repeats it
    // tens of thousands of times a second until the port is closed.
    if (error == QSerialPort::ResourceError && port->isOpen())
        lose(port->errorString());
}

void AbstractSerial::lose(const QString &reason)
{
    close();
    if (goneReported)
        return;
    goneReported = true;
    emit deviceGone(reason);
}
