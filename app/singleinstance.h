// One Lumivex per user and display. The first one started on a display holds
// two things until it ends:
//
//   on the session bus  the name io.github.lumivex.Lumivex.Display.KEY
//                       with the object /io/github/lumivex/Lumivex/Instance,
//                       interface io.github.lumivex.Lumivex.Instance, method
//                       ShowWindow
//   in the runtime dir  the lock file "lumivex-KEY.lock" and the local
//                       socket "lumivex-KEY.socket" beside it, where a line
//                       "show" is answered "shown" (for starts without a bus)
//
// KEY names the display ("x11_0" for the X display :0, "wayland_wayland_1"
// for the Wayland socket wayland-1). A later one finds either taken, asks the
// holder to show its window and ends. The user's bus and runtime folder are
// the user's own, so another user on the same display runs a Lumivex of its own.
#ifndef LUMIVEX_SINGLEINSTANCE_H
#define LUMIVEX_SINGLEINSTANCE_H

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

class SingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.lumivex.Lumivex.Instance")

public:
    static const QString ObjectPath;
    static const QString InterfaceName;

    // The display as a word fit for a bus name and a file name, from the
    // toolkit's platform and the display it was given: DISPLAY for "xcb",
    // WAYLAND_DISPLAY (default "wayland-0") for "wayland", the platform's
    // own name for any other.
    static QString displayKey(const QString &platform, const QByteArray &display, const QByteArray &waylandDisplay);
    static QString busName(const QString &key);

    enum class Outcome {
        First,     // none ran: this one holds the display now
        Shown,     // another one runs and has shown its window
        NoAnswer,  // another one runs but did not answer
    };

    // `runtimeDir` holds the lock file and the socket; `bus` may be disconnected.
    SingleInstance(const QString &key, const QDBusConnection &bus, const QString &runtimeDir,
                   QObject *parent = nullptr);
    ~SingleInstance() override;

    Outcome claim();
    // Why the last claim() found no answer, for the one line on standard error.
    QString problem() const { return why; }

public slots:
    Q_SCRIPTABLE void ShowWindow();

signals:
    // Another start on this display asked for the window.
    void showRequested();

private:
    bool claimBus();
    bool claimLock();
    bool askOverBus();
    bool askOverSocket();
    void listen();

    QString key;
    QDBusConnection bus;
    QString runtimeDir;
    bool busNameHeld = false;
    std::unique_ptr<QLockFile> lock;
    QLocalServer *server = nullptr;
    QString why;
};

#endif
