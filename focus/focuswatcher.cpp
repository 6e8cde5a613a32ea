#include "focus/focuswatcher.h"

#include "common/debugline.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

FocusWatcher::FocusWatcher(QObject *parent)
    : QObject(parent)
    , noneDelay(new QTimer(this))
{
    noneDelay->setSingleShot(true);
    noneDelay->setInterval(NoneAfterMs);
    connect(noneDelay, &QTimer::timeout, this, [this] { apply({}); });
}

FocusWatcher::~FocusWatcher() = default;

void FocusWatcher::setApplication(const QStringList &now)
{
    if (now.isEmpty() && !names.isEmpty() && watchState == State::Watching) {
        if (!noneDelay->isActive())
            noneDelay->start();
        return;
    }
    apply(now);
}

void FocusWatcher::apply(const QStringList &now)
{
    noneDelay->stop();
    if (now == names)
        return;
    names = now;
    DebugLine().lit(QStringLiteral("Focus: the application in front is")).list(names).debug();
    emit applicationChanged(names);
}

void FocusWatcher::setUnsupported(const QString &reason)
{
    if (watchState == State::Unsupported && unsupportedReason == reason)
        return;
    watchState = State::Unsupported;
    unsupportedReason = reason;
    DebugLine().lit(QStringLiteral("Focus: not watched:")).str(reason).debug();
    apply({});
    emit becameUnsupported(reason);
}

UnsupportedFocusWatcher::UnsupportedFocusWatcher(const QString &reason, QObject *parent)
    : FocusWatcher(parent)
{
    setUnsupported(reason);
}

namespace FocusChoice {

Session session(bool waylandDisplay, bool x11Display)
{
    if (waylandDisplay)
        return Session::Wayland;
    if (x11Display)
        return Session::X11;
    return Session::None;
}

Wayland wayland(const QStringList &interfaces)
{
    if (interfaces.contains(QLatin1String("zwlr_foreign_toplevel_manager_v1")))
        return Wayland::ForeignToplevel;
    if (interfaces.contains(QLatin1String("org_kde_plasma_window_management")))
        return Wayland::Plasma;
    const bool kde = std::any_of(interfaces.begin(), interfaces.end(), [](const QString &i) {
        return i.startsWith(QLatin1String("org_kde_")) || i.startsWith(QLatin1String("kde_"));
    });
    return kde ? Wayland::PlasmaWithheld : Wayland::None;
}

QString reasonText(Reason reason)
{
    // The rule table's texts, translated in the window's context.
    switch (reason) {
    case Reason::NoSession:
        return QCoreApplication::translate("Window", "No desktop session tells which application is in front, "
                                                     "so the profile rules do nothing.");
    case Reason::PlasmaWithheld:
        return QCoreApplication::translate("Window", "KDE Plasma tells which application is in front only to the "
                                                     "programs its desktop entries allow, and Lumivex is not one of "
                                                     "them here: install Lumivex's package, whose entries ask for "
                                                     "it, and start Lumivex again. Until then the profile rules do "
                                                     "nothing here.");
    case Reason::CompositorTellsNothing:
        return QCoreApplication::translate("Window", "This desktop does not tell other programs which application "
                                                     "is in front, so the profile rules do nothing here.");
    case Reason::NotOnThisSystem:
        return QCoreApplication::translate("Window", "Lumivex does not follow the application in front on this "
                                                     "system yet, so the profile rules do nothing.");
    case Reason::CompositorLost:
        return QCoreApplication::translate("Window", "The desktop stopped telling which application is in front, "
                                                     "so the profile rules do nothing until Lumivex starts again.");
    }
    return QString();
}

} // namespace FocusChoice
