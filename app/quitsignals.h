// The ways the program is told to end from outside its menu, all ending it as
// "&Quit" does: the event loop returns 0, and on the way out the engine sends
// its dark frame and closes the output (QCoreApplication::aboutToQuit) and the
// settings file is written as the window goes.
//
// - The toolkit's quit request (QCoreApplication::quit(): "&Quit" itself, the
//   session manager ending the session). The toolkit would first close every
//   window and give up when one refuses, and the window refuses while the
//   tray icon is there (closing it only hides it). Taken here before that, it
//   ends the event loop, which nothing can refuse.
// - SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C, the terminal or the user's
//   session going away). The handler only writes the signal's number into a
//   pipe; the event loop reads it and ends. A signal that comes while the
//   program ends already ends the process at once, by the signal's default
//   action. A SIGHUP ignored from the start (nohup) stays ignored.
//
// - The session manager's save before the end of a session: nothing is
//   pending (every change is stored when made); the program asks not to be
//   started again with the next session, as its own start at login does that.
//
// One object at a time; it lives until the event loop has returned.
#ifndef LUMIVEX_QUITSIGNALS_H
#define LUMIVEX_QUITSIGNALS_H

#include <QList>
#include <QObject>
#include <QString>

class QCoreApplication;
class QSocketNotifier;

class QuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignals(QCoreApplication *app);
    ~QuitSignals() override;

    // "SIGTERM", "SIGINT", "SIGHUP"; the number for any other.
    static QString signalName(int number);
    // The signals that end the program here (none where the platform has no such signals).
    QList<int> watched() const { return signalsWatched; }

signals:
    // A signal has asked the program to end; the event loop is told to end.
    void received(int number);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // From here on a signal ends the process at once.
    void end();
    void readPipe();

    // The platform's part (quitsignals_unix.cpp): the handlers and their
    // pipe, the signal read from it (0 when none was there), and the mark
    // that makes the next signal end the process at once.
    static QList<int> installHandlers(int *readEnd);
    static int readSignal(int readEnd);
    static void markEnding();
    static void removeHandlers(const QList<int> &numbers, int readEnd);

    QCoreApplication *app;
    QList<int> signalsWatched;
    int readEnd = -1;
    QSocketNotifier *notifier = nullptr;
};

#endif
