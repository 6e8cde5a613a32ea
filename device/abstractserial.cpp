#include "device/abstractserial.h"

#include "device/serialnames.h"
#include "device/serialplatform.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

AbstractSerial::AbstractSerial(QObject *parent)
    : QObject(parent), stallTimer(new QTimer(this))
{
    newPort();
    stallTimer->setSingleShot(true);
    stallTimer->setTimerType(Qt::PreciseTimer);  // five seconds, not up to 5 % less
    stallTimer->setInterval(StallTimeoutMs);
    connect(stallTimer, &QTimer::timeout, this, &AbstractSerial::onStalled);
}

void AbstractSerial::newPort()
{
    delete port;
    port = new QSerialPort(this);
    connect(port, &QSerialPort::errorOccurred, this, &AbstractSerial::onErrorOccurred);
    connect(port, &QSerialPort::bytesWritten, this, &AbstractSerial::onBytesWritten);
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
    newPort();
    port->setPortName(name);
    goneReported = false;
    stallTimer->stop();
    const bool opened = port->open(SerialPlatform::openModeFor(mode));
    writeNowOk = opened && SerialPlatform::canWriteNow(port->handle());
    return opened;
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
    stallTimer->stop();
    if (!port->isOpen())
        return;
    // The last frame goes out if the line takes it now; what a stalled line
    // cannot take is thrown away, so that closing never waits for it.
    if (port->bytesToWrite() > 0)
        port->flush();
    if (port->bytesToWrite() > 0)
        port->clear(QSerialPort::Output);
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
    // The line has not taken the last frame yet: this one is dropped, so that
    // a slow or stopped line never makes a queue.
    if (port->bytesToWrite() > 0)
        return 0;
    // Nearly always the system takes the whole frame at once. Written here, it
    // spares the round through the event loop that QSerialPort's buffered
    // write takes (its write notifier switched on and off, two wake-ups and a
    // poll per frame), which is most of what a frame costs. What the system
    // does not take now goes the buffered way; so does a write it refuses,
    // where QSerialPort meets the failure again and reports it as always.
    qint64 now = writeNowOk ? SerialPlatform::writeNow(port->handle(), data.constData(), data.size())
                            : 0;
    if (now == data.size())
        return now;
    if (now < 0)
        now = 0;
    const qint64 handed = now + port->write(data.constData() + now, data.size() - now);
    if (handed != data.size()) {
        lose(port->errorString());
        return -1;
    }
    if (!stallTimer->isActive())
        stallTimer->start();
    return handed;
}

qint64 AbstractSerial::bytesPending() const
{
    return port->isOpen() ? port->bytesToWrite() : 0;
}

bool AbstractSerial::waitForWritten(int timeoutMs)
{
    const QDeadlineTimer deadline(qMax(0, timeoutMs), Qt::PreciseTimer);
    // A write the device refuses closes the port from within the wait, as it
    // would from the event loop.
    while (port->isOpen() && port->bytesToWrite() > 0) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || !port->waitForBytesWritten(int(left)))
            break;
    }
    if (!port->isOpen())
        return true;
    if (port->bytesToWrite() > 0)
        return false;
    // The system sends its buffer on by itself; asking how much is left now
    // and then is all there is to do meanwhile.
    for (;;) {
        const qint64 held = SerialPlatform::bytesHeld(port->handle());
        if (held <= 0)
            return held == 0;
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return false;
        QThread::msleep(quint64(qMin<qint64>(left, 5)));
    }
}

void AbstractSerial::onBytesWritten()
{
    // The line moves: the clock starts again for what is left, if anything.
    if (port->bytesToWrite() > 0)
        stallTimer->start();
    else
        stallTimer->stop();
}

void AbstractSerial::onStalled()
{
    if (port->isOpen() && port->bytesToWrite() > 0)
        lose(QStringLiteral("no piece written within %1 ms").arg(StallTimeoutMs));
}

void AbstractSerial::onErrorOccurred(QSerialPort::SerialPortError error)
{
    // A vanished device (QSerialPort repeats that one tens of thousands of
    // times a second until the port is closed) or a write the device refused.
    // Refused settings report errors too; their setters answer for them.
    if ((error == QSerialPort::ResourceError || error == QSerialPort::WriteError) && port->isOpen())
        lose(port->errorString());
}

void AbstractSerial::lose(const QString &reason)
{
    // Clearing and closing a port whose device is gone report errors of their own.
    if (losing)
        return;
    losing = true;
    stallTimer->stop();
    // What the line has not taken is thrown away, also what the system
    // holds, so that closing does not wait for a device that takes nothing.
    if (port->isOpen())
        port->clear(QSerialPort::Output);
    close();
    losing = false;
    if (goneReported)
        return;
    goneReported = true;
    emit deviceGone(reason);
}
