#include "app/singleinstance.h"

#include "common/debugline.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

const QString SingleInstance::ObjectPath = QStringLiteral("/io/github/lumivex/Lumivex/Instance");
const QString SingleInstance::InterfaceName = QStringLiteral("io.github.lumivex.Lumivex.Instance");

namespace {

constexpr int AnswerTimeoutMs = 5000;

// Letters, digits and '_' only: a bus name's element and a file name alike.
QString word(const QString &text)
{
    QString out;
    for (const QChar c : text)
        out += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QLatin1Char('_');
    return out;
}

QString fileBase(const QString &runtimeDir, const QString &key)
{
    return QDir(runtimeDir).filePath(QStringLiteral("lumivex-") + key);
}

} // namespace

QString SingleInstance::displayKey(const QString &platform, const QByteArray &display, const QByteArray &waylandDisplay)
{
    if (platform == QLatin1String("xcb")) {
        // [host]:number[.screen]; every screen of one display is one desktop,
        // and "unix:0" is the local ":0".
        const QString name = QString::fromLocal8Bit(display).trimmed();
        const int colon = name.lastIndexOf(QLatin1Char(':'));
        QString host = colon < 0 ? QString() : name.left(colon);
        QString number = colon < 0 ? name : name.mid(colon + 1);
        const int dot = number.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            number.truncate(dot);
        if (host == QLatin1String("unix") || host == QLatin1String("localhost"))
            host.clear();
        if (number.isEmpty())
            number = QStringLiteral("0");
        return QStringLiteral("x11_") + (host.isEmpty() ? QString() : word(host) + QLatin1Char('_')) + word(number);
    }
    if (platform == QLatin1String("wayland")) {
        QString name = QString::fromLocal8Bit(waylandDisplay).trimmed();
        if (name.isEmpty())
            name = QStringLiteral("wayland-0");
        return QStringLiteral("wayland_") + word(name);
    }
    return word(platform.isEmpty() ? QStringLiteral("none") : platform);
}

QString SingleInstance::busName(const QString &key)
{
    return QStringLiteral("io.github.lumivex.Lumivex.Display.") + key;
}

SingleInstance::SingleInstance(const QString &key, const QDBusConnection &bus, const QString &runtimeDir,
                               QObject *parent)
    : QObject(parent)
    , key(key)
    , bus(bus)
    , runtimeDir(runtimeDir)
{
}

SingleInstance::~SingleInstance()
{
    if (busNameHeld) {
        bus.unregisterObject(ObjectPath);
        bus.unregisterService(busName(key));
    }
    if (server) {
        server->close();
        delete server;
    }
}

SingleInstance::Outcome SingleInstance::claim()
{
    why.clear();
    // The bus decides when there is one; the lock file decides as well, for
    // a Lumivex started without one on the same display.
    if (bus.isConnected() && !claimBus())
        return askOverBus() ? Outcome::Shown : Outcome::NoAnswer;
    if (!claimLock()) {
        if (busNameHeld) {
            bus.unregisterObject(ObjectPath);
            bus.unregisterService(busName(key));
            busNameHeld = false;
        }
        return askOverSocket() ? Outcome::Shown : Outcome::NoAnswer;
    }
    listen();
    return Outcome::First;
}

void SingleInstance::ShowWindow()
{
    emit showRequested();
}

bool SingleInstance::claimBus()
{
    const QString name = busName(key);
    if (bus.registerService(name)) {
        busNameHeld = true;
        bus.registerObject(ObjectPath, this, QDBusConnection::ExportScriptableSlots);
        return true;
    }
    // Refused for another reason than an owner (a bus that forbids the
    // name): the lock file alone decides.
    QDBusConnectionInterface *names = bus.interface();
    return !(names && names->isServiceRegistered(name).value());
}

bool SingleInstance::claimLock()
{
    QDir().mkpath(runtimeDir);
    lock = std::make_unique<QLockFile>(fileBase(runtimeDir, key) + QStringLiteral(".lock"));
    // Held as long as this process lives; a lock of a process that is gone is taken over.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return true;
    if (lock->error() == QLockFile::LockFailedError)
        return false;
    // The folder cannot hold a lock: nothing can tell, so this one runs.
    DebugLine().lit(QStringLiteral("No lock file in")).str(runtimeDir)
        .lit(QStringLiteral(": another Lumivex on this display would not be noticed")).debug();
    lock.reset();
    return true;
}

bool SingleInstance::askOverBus()
{
    QDBusMessage call = QDBusMessage::createMethodCall(busName(key), ObjectPath, InterfaceName,
                                                       QStringLiteral("ShowWindow"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, AnswerTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    why = reply.errorMessage();
    return false;
}

bool SingleInstance::askOverSocket()
{
    QLocalSocket socket;
    socket.connectToServer(fileBase(runtimeDir, key) + QStringLiteral(".socket"));
    if (!socket.waitForConnected(AnswerTimeoutMs)) {
        why = socket.errorString();
        return false;
    }
    socket.write("show\n");
    // Not done until it has answered: a request left behind unread is lost.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(AnswerTimeoutMs)) {
            why = socket.errorString();
            return false;
        }
    }
    return socket.readLine().trimmed() == "shown";
}

void SingleInstance::listen()
{
    if (!lock)
        return;
    const QString name = fileBase(runtimeDir, key) + QStringLiteral(".socket");
    // Left behind by a Lumivex that ended without closing it: the lock is ours now.
    QLocalServer::removeServer(name);
    server = new QLocalServer;
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        DebugLine().lit(QStringLiteral("No socket")).str(name).str(server->errorString()).debug();
        return;
    }
    connect(server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                while (peer->canReadLine()) {
                    if (peer->readLine().trimmed() == "show") {
                        emit showRequested();
                        peer->write("shown\n");
                    }
                }
            });
        }
    });
}
