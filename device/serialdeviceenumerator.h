// The port lister: which serial ports exist, what the system knows about each,
// and a signal whenever the set of ports changes.
//
// Ports are those of Qt's serial module plus every symbolic link directly in
// /dev whose own target is a pseudo-terminal /dev/pts/N, named by the link's
// file name. Such links are what `socat pty,link=/dev/ttyV0 ...` or the
// lumivex-strip tool make: the usual way to reach a controller bridged over
// the network, or a virtual one.
//
// Changes are noticed through a watch on /dev and /dev/pts, backed by a light
// periodic re-read (udev may not be running, and some changes leave no trace
// in either folder). Asking Qt for its ports walks the device tree and costs
// tens of milliseconds, so that is done again only when the kernel's list of
// terminals (/sys/class/tty) changes, and otherwise now and then.
#ifndef LUMIVEX_SERIALDEVICEENUMERATOR_H
#define LUMIVEX_SERIALDEVICEENUMERATOR_H

#include "device/portdetails.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSerialPortInfo>
#include <QStringList>

class QFileSystemWatcher;
class QTimer;

class SerialDeviceEnumerator : public QObject
{
    Q_OBJECT

public:
    // How often the list is read again where the system gives no notice of
    // ports coming and going (Windows, or folders that cannot be watched).
    // Where it does (Linux: /dev and /dev/pts are watched), the list is read
    // again on notice only.
    static constexpr int RereadIntervalMs = 1000;
    // The longest a re-read waits for the folders to fall quiet.
    static constexpr int MaxSettleMs = 1000;
    static constexpr int SerialPortsMaxAgeMs = 10000;

    explicit SerialDeviceEnumerator(QObject *parent = nullptr);
    ~SerialDeviceEnumerator() override;

    // Enabling delivers the current list at once (before returning) when a
    // port exists, then watches; later lists come from the event loop.
    void setEnabled(bool enable);
    bool isEnabled() const;

    // The names of the ports present now, sorted by their text (read afresh).
    static QStringList devicesAvailable();

    // Selects a port; the queries below answer for it.
    void setDeviceName(const QString &name);
    QString name() const;
    QString description() const;
    QString driver() const;
    QString friendlyName() const;
    QStringList hardwareID() const;
    QString locationInfo() const;
    QString manufacturer() const;
    QString productID() const;
    QString service() const;
    QString shortName() const;
    QString subSystem() const;
    QString systemPath() const;
    QString vendorID() const;
    QString revision() const;
    QString bus() const;
    // Whether the name is among the ports present now.
    bool isExists() const;
    // Whether a running process holds the port (this one included), worked out
    // from the lock files that Qt's serial module and other terminal programs
    // leave, without opening the port: opening can reset the controller.
    bool isBusy() const;

    // The pieces, exposed for the tests.
    // The target of a /dev link, as read from the link, names a pseudo-terminal.
    static bool isPseudoTerminalTarget(const QString &target);
    // The lock file names (without folder) that guard a device node, e.g.
    // "/dev/ttyV0" -> "LCK..ttyV0", "/dev/pts/3" -> "LCK..pts_3".
    static QString lockFileName(const QString &devicePath);
    // A lock file names a process that is still running.
    static bool lockIsHeld(const QString &lockFilePath);
    // The running process a lock file names; 0 when none does (no file, no
    // number, or a stale lock).
    static qint64 lockHolder(const QString &lockFilePath);
    // The running process that holds the lock of a device node, looked for
    // under the node's own name and, for a link, under its target's; 0 for none.
    static qint64 portLockHolder(const QString &devicePath);

signals:
    void hasChanged(const QStringList &list);

private:
    void reread();
    // The ports present now, with Qt's part taken from the cache when the
    // system's terminals have not changed.
    QStringList currentNames() const;
    const QList<QSerialPortInfo> &serialPorts() const;

    bool enabled = false;
    mutable QList<QSerialPortInfo> serialPortsCache;
    mutable QStringList ttyClassSeen;
    mutable QElapsedTimer serialPortsAge;
    QStringList lastSeen;
    QFileSystemWatcher *watcher = nullptr;
    QTimer *rereadTimer = nullptr;
    QTimer *settleTimer = nullptr;
    QTimer *confirmTimer = nullptr;  // the second look after a re-read on notice
    QElapsedTimer firstTouch;  // the first change the pending re-read waits for
    PortDetails selected;
    QStringList lockedPaths;  // device nodes whose locks tell whether the selected port is busy
};

#endif
