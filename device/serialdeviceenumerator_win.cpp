// The port lister on Windows: the COM ports the system knows
// (win32serialports.h), re-read once a second for changes, with the details
// that Qt's serial module finds for each (description, manufacturer, USB
// vendor and product numbers).
#include "device/serialdeviceenumerator.h"

#include "device/win32serialports.h"

#include <QTimer>

namespace {

QStringList comPortNames()
{
    QStringList names;
    for (const std::string &name : Win32SerialPorts::comPortNames())
        names << QString::fromStdString(name);
    return names;
}

QString hex4(quint16 id)
{
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

SerialDeviceEnumerator::SerialDeviceEnumerator(QObject *parent)
    : QObject(parent)
{
}

SerialDeviceEnumerator::~SerialDeviceEnumerator() = default;

QStringList SerialDeviceEnumerator::devicesAvailable()
{
    return comPortNames();
}

const QList<QSerialPortInfo> &SerialDeviceEnumerator::serialPorts() const
{
    // Asking Qt walks the system's device tree: done only when a port is
    // selected, and at most every few seconds.
    if (!serialPortsAge.isValid() || serialPortsAge.hasExpired(SerialPortsMaxAgeMs)) {
        serialPortsCache = QSerialPortInfo::availablePorts();
        serialPortsAge.start();
    }
    return serialPortsCache;
}

QStringList SerialDeviceEnumerator::currentNames() const
{
    return comPortNames();
}

void SerialDeviceEnumerator::setEnabled(bool enable)
{
    if (enable == enabled)
        return;
    enabled = enable;
    if (!enable) {
        delete rereadTimer;
        rereadTimer = nullptr;
        return;
    }
    rereadTimer = new QTimer(this);
    connect(rereadTimer, &QTimer::timeout, this, &SerialDeviceEnumerator::reread);
    rereadTimer->start(RereadIntervalMs);

    lastSeen = currentNames();
    if (!lastSeen.isEmpty())
        emit hasChanged(lastSeen);
}

bool SerialDeviceEnumerator::isEnabled() const
{
    return enabled;
}

void SerialDeviceEnumerator::reread()
{
    const QStringList now = currentNames();
    if (now == lastSeen)
        return;
    lastSeen = now;
    serialPortsAge.invalidate();  // a port came or went: Qt's details are stale
    emit hasChanged(now);
}

void SerialDeviceEnumerator::setDeviceName(const QString &portName)
{
    selected = PortDetails();
    selected.name = portName;
    selected.shortName = portName;
    if (portName.isEmpty())
        return;
    selected.systemPath = QString::fromStdString(Win32SerialPorts::devicePath(portName.toStdString()));
    for (const QSerialPortInfo &info : serialPorts()) {
        if (info.portName() != portName)
            continue;
        selected.description = info.description();
        selected.manufacturer = info.manufacturer();
        if (!selected.description.isEmpty())
            selected.friendlyName = QStringLiteral("%1 (%2)").arg(selected.description, portName);
        if (info.hasVendorIdentifier())
            selected.vendorID = hex4(info.vendorIdentifier());
        if (info.hasProductIdentifier())
            selected.productID = hex4(info.productIdentifier());
        if (info.hasVendorIdentifier() && info.hasProductIdentifier())
            selected.hardwareID << QStringLiteral("USB\\VID_%1&PID_%2").arg(selected.vendorID, selected.productID);
        break;
    }
}

bool SerialDeviceEnumerator::isBusy() const
{
    // Windows tells whether a port is held only to whoever opens it, and
    // opening resets many controllers (the driver raises DTR): the port is
    // reported free.
    return false;
}

// Pseudo-terminals and lock files are things of Unix systems; Windows has neither.
bool SerialDeviceEnumerator::isPseudoTerminalTarget(const QString &)
{
    return false;
}

QString SerialDeviceEnumerator::lockFileName(const QString &)
{
    return QString();
}

bool SerialDeviceEnumerator::lockIsHeld(const QString &)
{
    return false;
}
