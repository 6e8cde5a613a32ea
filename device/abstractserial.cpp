#include "device/abstractserial.h"

#include <QSerialPort>

AbstractSerial::AbstractSerial(QObject *parent)
    : QObject(parent), port(new QSerialPort(this))
{
}

AbstractSerial::~AbstractSerial() = default;

void AbstractSerial::setDeviceName(const QString &name) { port->setPortName(name); }
QString AbstractSerial::deviceName() const { return port->portName(); }
bool AbstractSerial::openWriteOnly() { return port->open(QIODevice::WriteOnly); }
bool AbstractSerial::isOpen() const { return port->isOpen(); }
void AbstractSerial::close() { port->close(); }

qint64 AbstractSerial::write(const QByteArray &data)
{
    const qint64 n = port->write(data);
    port->waitForBytesWritten(5000);
    return n;
}
