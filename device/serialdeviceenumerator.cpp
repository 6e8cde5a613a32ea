#include "device/serialdeviceenumerator.h"

#include <QSerialPortInfo>

SerialDeviceEnumerator::SerialDeviceEnumerator(QObject *parent)
    : QObject(parent)
{
}

void SerialDeviceEnumerator::setEnabled(bool enable)
{
    if (!enable)
        return;
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names << info.portName();
    names.sort();
    if (!names.isEmpty())
        emit hasChanged(names);
}

void SerialDeviceEnumerator::setDeviceName(const QString &name) { selected = name; }
QString SerialDeviceEnumerator::name() const { return selected; }
