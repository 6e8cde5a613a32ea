#include "device/serialdeviceenumerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <unistd.h>

namespace {

const QString DevDir = QStringLiteral("/dev");
const QString PtsDir = QStringLiteral("/dev/pts");

// Where terminal programs keep their locks; /var/lock is usually a link to /run/lock.
const QStringList LockDirs = {QStringLiteral("/run/lock"), QStringLiteral("/var/lock")};

// Reads one step of a link, as text. The result is empty when the path is no link or cannot be
// read, and callers use that to tell links from other entries.
QString readLink(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    char buf[4096];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink(p.constData(), buf, sizeof buf - 1);
    if (n <= 0)
        return QString();
    return QFile::decodeName(QByteArray(buf, int(n)));
}

// The link's own target made absolute against /dev, without following it further.
QString absoluteTarget(const QString &target)
{
    // "pts/3" and "../dev/pts/3" both become "/dev/pts/3", so relative and absolute links compare
    // alike.
    return QDir::cleanPath(target.startsWith(QLatin1Char('/')) ? target : DevDir + QLatin1Char('/') + target);
}

// The /dev links to live pseudo-terminals: link name -> target.
QList<QPair<QString, QString>> pseudoTerminalLinks()
{
    QList<QPair<QString, QString>> links;
    DIR *dir = ::opendir("/dev");
    if (!dir)
        return links;
    while (const dirent *e = ::readdir(dir)) {
        // Some file systems report no entry type; such entries go on to readLink, which gives an
        // empty text for anything but a link.
        if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN)
            continue;
        const QString name = QFile::decodeName(e->d_name);
        const QString target = readLink(DevDir + QLatin1Char('/') + name);
        if (target.isEmpty() || !SerialDeviceEnumerator::isPseudoTerminalTarget(target))
            continue;
        // A link left behind by a terminal that has closed points nowhere.
        if (!QFileInfo::exists(absoluteTarget(target)))
            continue;
        links.append({name, absoluteTarget(target)});
    }
    ::closedir(dir);
    return links;
}

// Follows every link on the way; the result is empty if the path does not exist.
QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

QString readSysText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}

// The first of `dir` and its parents (a few levels, inside /sys/devices) that has `file`.
QString nearestSysText(QString dir, const QString &file, int levels)
{
    // Looks in `dir` itself and then in up to `levels` parents: 2 means three folders at most. The
    // prefix test ends the climb before it leaves the device tree, and also rejects an empty
    // `dir`.
    for (int i = 0; i <= levels && dir.startsWith(QStringLiteral("/sys/devices/")); ++i) {
        const QString text = readSysText(dir + QLatin1Char('/') + file);
        if (!text.isEmpty())
            return text;
        dir = QFileInfo(dir).path();
    }
    return QString();
}

QStringList sortedPortNames(QStringList names)
{
    // Parallel ports are no place for a light controller.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString &n) { return n.contains(QLatin1String("LPT")); }),
                names.end());
    // Callers compare whole lists to detect a change, so the order must not depend on how the
    // ports were found.
    names.sort();
    names.removeDuplicates();
    return names;
}

QStringList withPseudoTerminalLinks(const QList<QSerialPortInfo> &ports)
{
    QStringList names;
    for (const QSerialPortInfo &info : ports)
        names << info.portName();
    for (const auto &link : pseudoTerminalLinks())
        names << link.first;
    return sortedPortNames(names);
}

// The kernel's terminals: cheap to list, and it changes whenever a serial port comes or goes.
QStringList ttyClassEntries()
{
    QStringList names;
    DIR *dir = ::opendir("/sys/class/tty");
    if (!dir)
        return names;
    while (const dirent *e = ::readdir(dir))
        names << QFile::decodeName(e->d_name);
    ::closedir(dir);
    // readdir promises no order; without sorting, the same entries could look like a change and
    // discard the cache.
    names.sort();
    return names;
}

QString hex4(quint16 id)
{
    // Pads to four digits: 0x403 gives "0403".
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper();
}

// What the system tells about a port of Qt's serial module.
PortDetails serialPortDetails(const QSerialPortInfo &info)
{
    PortDetails d;
    d.name = info.portName();
    d.shortName = info.portName();
    d.description = info.description();
    d.manufacturer = info.manufacturer();
    if (!d.description.isEmpty())
        d.friendlyName = QStringLiteral("%1 (%2)").arg(d.description, d.name);
    if (info.hasVendorIdentifier())
        d.vendorID = hex4(info.vendorIdentifier());
    if (info.hasProductIdentifier())
        d.productID = hex4(info.productIdentifier());
    d.systemPath = info.systemLocation();

    const QString classDir = QStringLiteral("/sys/class/tty/") + info.portName();
    // "device" is a link into /sys/devices, and nearestSysText needs the resolved path to climb. A
    // terminal without a device behind it gives an empty path, and the fields below stay empty.
    const QString deviceDir = canonical(classDir + QStringLiteral("/device"));
    d.subSystem = QFileInfo(canonical(classDir + QStringLiteral("/subsystem"))).fileName();
    if (!deviceDir.isEmpty()) {
        d.locationInfo = deviceDir;
        d.driver = canonical(deviceDir + QStringLiteral("/driver"));
        d.service = QFileInfo(d.driver).fileName();
        d.bus = QFileInfo(canonical(deviceDir + QStringLiteral("/subsystem"))).fileName();
        const QString modalias = nearestSysText(deviceDir, QStringLiteral("modalias"), 2);
        if (!modalias.isEmpty())
            d.hardwareID << modalias;
        d.revision = nearestSysText(deviceDir, QStringLiteral("bcdDevice"), 3);
    }
    return d;
}

} // namespace

SerialDeviceEnumerator::SerialDeviceEnumerator(QObject *parent)
    : QObject(parent)
{
}

SerialDeviceEnumerator::~SerialDeviceEnumerator() = default;

QStringList SerialDeviceEnumerator::devicesAvailable()
{
    // Being static, this has no cache to use and asks Qt on every call.
    return withPseudoTerminalLinks(QSerialPortInfo::availablePorts());
}

// The returned reference is to the cache itself, whose content a later call may replace.
const QList<QSerialPortInfo> &SerialDeviceEnumerator::serialPorts() const
{
    const QStringList ttys = ttyClassEntries();
    // The first call finds the timer invalid and fills the cache. The age limit catches changes in
    // Qt's details that leave the terminal names the same.
    if (!serialPortsAge.isValid() || ttys != ttyClassSeen || serialPortsAge.hasExpired(SerialPortsMaxAgeMs)) {
        serialPortsCache = QSerialPortInfo::availablePorts();
        ttyClassSeen = ttys;
        serialPortsAge.start();
    }
    return serialPortsCache;
}

QStringList SerialDeviceEnumerator::currentNames() const
{
    return withPseudoTerminalLinks(serialPorts());
}

void SerialDeviceEnumerator::setEnabled(bool enable)
{
    if (enable == enabled)
        return;
    enabled = enable;
    if (!enable) {
        delete watcher;
        watcher = nullptr;
        delete rereadTimer;
        rereadTimer = nullptr;
        delete settleTimer;
        settleTimer = nullptr;
        delete confirmTimer;
        confirmTimer = nullptr;
        return;
    }

    // Creating a node or a link touches the folder several times; one re-read
    // shortly after the last touch sees the end result. Where other programs'
    // links come and go all the time /dev never falls quiet, so the wait has
    // a bound; and a busy /dev is read about once a second, not at every touch.
    settleTimer = new QTimer(this);
    settleTimer->setSingleShot(true);
    settleTimer->setInterval(50);
    connect(settleTimer, &QTimer::timeout, this, [this] {
        reread();
        // A node the kernel takes away after the folder told of it (a
        // terminal's, once both ends closed) is seen by a second look.
        if (!confirmTimer->isActive())
            confirmTimer->start();
    });
    confirmTimer = new QTimer(this);
    confirmTimer->setSingleShot(true);
    confirmTimer->setInterval(MaxSettleMs);
    connect(confirmTimer, &QTimer::timeout, this, &SerialDeviceEnumerator::reread);

    watcher = new QFileSystemWatcher(this);
    const QStringList unwatched = watcher->addPaths({DevDir, PtsDir});
    connect(watcher, &QFileSystemWatcher::directoryChanged, settleTimer, [this] {
        if (!settleTimer->isActive())
            firstTouch.start();
        else if (firstTouch.elapsed() >= MaxSettleMs)
            return;
        settleTimer->start();
    });

    // Both folders tell of every node and link made or taken away (/dev/pts
    // too: a terminal's node comes and goes with a notice), so a watched
    // list is read on notice only and a program that waits in the tray is
    // not woken. Where a folder cannot be watched (the system's watches used
    // up), the list is read on a timer as where no notice is given.
    if (!unwatched.isEmpty()) {
        rereadTimer = new QTimer(this);
        connect(rereadTimer, &QTimer::timeout, this, &SerialDeviceEnumerator::reread);
        rereadTimer->start(RereadIntervalMs);
    }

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
    // Stored before the signal, so a slot that leads back here compares with the new list. Only
    // names are compared: other details can change without a signal.
    lastSeen = now;
    emit hasChanged(now);
}

// Fills the snapshot from Qt's entry if there is one, else from a pseudo-terminal link. A name
// that matches neither is kept, but without paths, so isBusy answers false for it.
void SerialDeviceEnumerator::setDeviceName(const QString &portName)
{
    selected = PortDetails();
    lockedPaths.clear();
    selected.name = portName;
    selected.shortName = portName;

    for (const QSerialPortInfo &info : serialPorts()) {
        if (!portName.isEmpty() && info.portName() == portName) {
            selected = serialPortDetails(info);
            lockedPaths << info.systemLocation();
            return;
        }
    }
    // A link to a pseudo-terminal: the system knows the link and where it points, nothing more.
    if (portName.isEmpty() || portName.contains(QLatin1Char('/')))
        return;
    const QString linkPath = DevDir + QLatin1Char('/') + portName;
    const QString target = readLink(linkPath);
    if (target.isEmpty() || !isPseudoTerminalTarget(target))
        return;
    selected.systemPath = linkPath;
    selected.locationInfo = absoluteTarget(target);
    // A program may have locked the port under either name. For ttyV0 pointing to pts/3, isBusy
    // looks for LCK..ttyV0 and LCK..pts_3 in both lock folders.
    lockedPaths << linkPath << absoluteTarget(target);
}

// The lock files are read again on each call, while the paths stay those of the last
// setDeviceName.
bool SerialDeviceEnumerator::isBusy() const
{
    for (const QString &path : lockedPaths) {
        for (const QString &dir : LockDirs) {
            if (lockIsHeld(dir + QLatin1Char('/') + lockFileName(path)))
                return true;
        }
    }
    return false;
}

bool SerialDeviceEnumerator::isPseudoTerminalTarget(const QString &target)
{
    // The anchors demand a number as the last part: "/dev/pts/3" matches, "/dev/pts/ptmx" does
    // not.
    static const QRegularExpression pts(QStringLiteral("^/dev/pts/[0-9]+$"));
    return pts.match(absoluteTarget(target)).hasMatch();
}

QString SerialDeviceEnumerator::lockFileName(const QString &devicePath)
{
    QString rest = QDir::cleanPath(devicePath);
    // Only the /dev/ prefix is dropped. A path elsewhere keeps its leading slash, which turns into
    // an underscore: "/tmp/x" gives "LCK.._tmp_x".
    if (rest.startsWith(DevDir + QLatin1Char('/')))
        rest.remove(0, DevDir.size() + 1);
    return QStringLiteral("LCK..") + rest.replace(QLatin1Char('/'), QLatin1Char('_'));
}

bool SerialDeviceEnumerator::lockIsHeld(const QString &lockFilePath)
{
    return lockHolder(lockFilePath) > 0;
}

qint64 SerialDeviceEnumerator::lockHolder(const QString &lockFilePath)
{
    QFile f(lockFilePath);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // Qt's lock files start with the PID on a line of its own; the older
    // UUCP-style ones hold the PID alone, in text padded with blanks.
    bool ok = false;
    const qint64 pid = QString::fromLatin1(f.readLine(64)).trimmed().toLongLong(&ok);
    // kill treats 0 and negative numbers as process groups, and a larger value would not survive
    // the cast to pid_t, so these are refused first. Signal 0 delivers nothing and only tests for
    // the process; EPERM means that it exists but belongs to another user.
    if (!ok || pid <= 0 || pid > INT_MAX)
        return 0;
    // A lock left by a process that has ended is stale: the port is free.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM ? pid : 0;
}

// Needs no selected port, so probe can call it with just a path. The first live holder found ends
// the search.
qint64 SerialDeviceEnumerator::portLockHolder(const QString &devicePath)
{
    QStringList paths{QDir::cleanPath(devicePath)};
    const QString target = readLink(devicePath);
    if (!target.isEmpty())
        paths << absoluteTarget(target);
    for (const QString &path : paths) {
        for (const QString &dir : LockDirs) {
            if (const qint64 pid = lockHolder(dir + QLatin1Char('/') + lockFileName(path)))
                return pid;
        }
    }
    return 0;
}
