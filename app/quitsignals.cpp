#include "app/quitsignals.h"

#include "common/debugline.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

QuitSignals::QuitSignals(QCoreApplication *app)
    : QObject(app)
    , app(app)
{
    app->installEventFilter(this);
    signalsWatched = installHandlers(&readEnd);
    if (readEnd >= 0) {
        notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &QuitSignals::readPipe);
    }
    // However the loop ends, a signal from then on ends the process at once.
    connect(app, &QCoreApplication::aboutToQuit, this, [] { markEnding(); });
    // The session manager would start the program again at the next login,
    // in a folder of its own choice and so with another settings file,
    // besides the start at login that the user set up.
    if (auto *gui = qobject_cast<QGuiApplication *>(app)) {
        const auto neverRestart = [](QSessionManager &manager) {
            manager.setRestartHint(QSessionManager::RestartNever);
        };
        connect(gui, &QGuiApplication::commitDataRequest, this, neverRestart);
        connect(gui, &QGuiApplication::saveStateRequest, this, neverRestart);
    }
}

QuitSignals::~QuitSignals()
{
    app->removeEventFilter(this);
    removeHandlers(signalsWatched, readEnd);
}

bool QuitSignals::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == app && event->type() == QEvent::Quit) {
        end();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void QuitSignals::end()
{
    markEnding();
    QCoreApplication::exit(0);
}

void QuitSignals::readPipe()
{
    const int number = readSignal(readEnd);
    if (number == 0)
        return;
    DebugLine().lit(QStringLiteral("Quit on signal")).lit(signalName(number)).debug();
    end();
    emit received(number);
}
