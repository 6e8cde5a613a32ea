// Which application has the window in front, as the desktop tells it: the
// names a profile rule can match (settings/profilerules.h). On X11 the
// instance and the class of the active window's WM_CLASS; on wlroots
// compositors the app_id of the activated toplevel. One watcher per
// platform, each in a file of its own, chosen once by create().
//
// A watcher reads only when the desktop reports a change (no polling) and
// emits applicationChanged() only when the names differ from the last ones.
// Moving the focus from one window to another often passes through a moment
// with none in front (the old window loses it before the new one has it):
// "none" is told only once it has lasted NoneAfterMs, so that a profile
// does not flicker to the hand-chosen one and back.
// Where the desktop tells nothing the watcher is Unsupported, with the
// reason for the user, said once in the debug lines.
#ifndef LUMIVEX_FOCUSWATCHER_H
#define LUMIVEX_FOCUSWATCHER_H

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QTimer;

class FocusWatcher : public QObject
{
    Q_OBJECT

public:
    enum class State { Watching, Unsupported };
    static constexpr int NoneAfterMs = 100;

    // The watcher this session offers; never null (an Unsupported one where
    // nothing tells the application in front).
    static std::unique_ptr<FocusWatcher> create(QObject *parent = nullptr);

    ~FocusWatcher() override;

    virtual const char *name() const = 0;
    State state() const { return watchState; }
    // Why nothing is watched, for the user; empty while watching.
    QString reason() const { return unsupportedReason; }
    // The names of the application in front; empty when none is known.
    QStringList application() const { return names; }

    // Test seams: how often the watcher woke up for the desktop's reports,
    // and how often it asked the desktop for the window in front.
    int wakeUps() const { return wakeUpCount; }
    int reads() const { return readCount; }

signals:
    void applicationChanged(const QStringList &names);
    // Nothing is watched from now on (the desktop went away), for `reason`.
    void becameUnsupported(const QString &reason);

protected:
    explicit FocusWatcher(QObject *parent);
    // Emits when `now` differs from the names before (none: see above).
    void setApplication(const QStringList &now);
    void setUnsupported(const QString &reason);
    void wokeUp() { ++wakeUpCount; }
    void readOnce() { ++readCount; }

private:
    void apply(const QStringList &now);

    State watchState = State::Watching;
    QTimer *noneDelay = nullptr;
    QString unsupportedReason;
    QStringList names;
    int wakeUpCount = 0;
    int readCount = 0;
};

// Where nothing tells the application in front: the state and its reason only.
class UnsupportedFocusWatcher : public FocusWatcher
{
    Q_OBJECT

public:
    UnsupportedFocusWatcher(const QString &reason, QObject *parent = nullptr);
    const char *name() const override { return "none"; }
};

// The choice behind create(), apart from the desktops so that every case
// can be checked without them.
namespace FocusChoice {

enum class Session { X11, Wayland, None };
// WAYLAND_DISPLAY wins over DISPLAY: under a Wayland compositor the X server
// is XWayland, which knows only its own clients' windows.
Session session(bool waylandDisplay, bool x11Display);

// PlasmaWithheld: KWin, which lists its window management only to the
// programs its desktop entries allow (focus_plasma.h), and not to this one.
enum class Wayland { ForeignToplevel, Plasma, PlasmaWithheld, None };
// From the interfaces the compositor's registry lists.
Wayland wayland(const QStringList &interfaces);

enum class Reason { NoSession, PlasmaWithheld, CompositorTellsNothing, NotOnThisSystem, CompositorLost };
QString reasonText(Reason reason);

} // namespace FocusChoice

#endif
