// Screen capture through the desktop portal (org.freedesktop.portal.ScreenCast)
// and PipeWire: the way a Wayland session hands out the screen on GNOME, KDE
// and most other desktops.
//
// Set-up runs in the background, step by step over the session bus, started
// by the first grab: a session, the choice of the monitors (cursor hidden,
// kept by the portal: its restore token is saved in "settings.ini", so the
// desktop asks the user only once), the start, and a PipeWire connection per
// monitor on which its stream is read (capture/pipewirestream.h). The
// monitors asked for are the screens setScreens() named and the one grabbed
// (without setScreens(), the one grabbed alone): with several the desktop's
// dialog lets the user choose several, and one session carries a stream per
// monitor. A grab of a screen the session shares already opens its stream;
// one of a screen it does not share sets the session up again for all.
// Until a screen's first picture comes, its grabs give none and status()
// says Waiting.
//
// The compositor sends a picture only when the screen changed; grabs between
// two pictures read the last one again, so the lights keep their pace on a
// still screen. A picture may come with the rectangles it changed: then the
// run sums again only the zones they touch (changes()). When the stream or
// the session ends (the desktop closed it, PipeWire restarted, the screen
// woke up), the last picture is kept and grabs go on reading it while
// everything is set up again. A portal that is missing or refuses, or a
// set-up that keeps failing, gives status() Failed and one line on the debug
// channel; the next grab after that tries once more.
//
// Nobody grabbing for a while (the lights off, another light mode) closes the
// session: the compositor stops copying the screen. The next grab sets it up
// again with the saved token, without asking the user.
#ifndef LUMIVEX_CAPTURE_PORTAL_H
#define LUMIVEX_CAPTURE_PORTAL_H

#include "capture/capture.h"
#include "capture/framecopy.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <QVector>

#include <memory>
#include <vector>

class QDBusPendingCallWatcher;
class PipeWireStream;

class PortalScreenCapture : public QObject, public ScreenCapture
{
    Q_OBJECT

public:
    // `settingsFile` keeps the restore token (key ScreenCastToken).
    explicit PortalScreenCapture(const QString &settingsFile = QStringLiteral("settings.ini"));
    ~PortalScreenCapture() override;

    bool grabScreen(int screenNumber, const QRect &geometry, QImage &out) override;
    bool grabRects(int screenNumber, const QRect &geometry, const QVector<QRect> &rects,
                   QImage &out) override;
    // Nothing while no new picture came since the last call: the compositor
    // sends one only when the screen changed. New pictures changed the
    // rectangles their damage lists name (capture/streamdamage.h), placed on
    // the screen as the grabs place the picture; anything, where a picture
    // came without one or one was lost on the way, and for a stream's first
    // picture.
    ScreenChanges changes(int screenNumber, const QRect &geometry) override;
    // Of the screen grabbed last.
    Status status() const override;
    // The screens (their geometries) the next grabs will ask for: one
    // session is set up for all of them, so that the desktop asks once. A
    // running session that lacks one of them is set up again.
    void setScreens(const QVector<QRect> &geometries) override;
    const char *name() const override { return "portal"; }

    // A monitor the portal shares, as it describes it.
    struct Stream
    {
        quint32 node = 0;
        bool hasPosition = false;
        QPoint position;  // in the desktop, when told
        QSize size;       // empty when not told
    };
    // The stream showing the screen at `geometry`: the one at the same
    // position with the same size, else the only one of that size, else the
    // only one without a position and size; -1 if none fits.
    static int matchStream(const QVector<Stream> &streams, const QRect &geometry);

    // Reads node `node` on the PipeWire connection `fd` (taken) as the stream
    // of the screen at `geometry`, as if the portal had handed it out, in
    // place of the one that screen had; the other screens' streams stay. A
    // seam for tests: they cannot have a compositor send the frames they
    // need, so they bring streams of their own.
    void useStream(int fd, quint32 node, const QRect &geometry);

private slots:
    void onResponse(uint code, const QVariantMap &results);
    void onSessionClosed();
    void onStreamEnded(const QString &reason);
    void releaseWhenIdle();

private:
    enum class Step { Idle, CreateSession, SelectSources, Start, OpenRemote, Streaming, Retrying, Failed };

    // One screen's stream and what was read from it.
    struct Screen
    {
        QRect geometry;
        quint32 node = 0;
        PipeWireStream *stream = nullptr;
        bool opening = false;          // its PipeWire connection is being asked for
        quint64 frameCount = 0;        // pictures received so far
        quint64 changesFrame = ~quint64(0);  // frameCount at the last changes()
        QImage picture;                // zones' rectangles of the live frame, for grabRects
        quint64 pictureFrame = 0;      // the frame `picture` was filled from
        QVector<QRect> pictureRects;   // ... and which rectangles
        QImage saved;                  // the last whole picture once its stream is gone
        QImage scratch;                // a frame of another size than the screen, before scaling
    };

    bool prepare(const QRect &geometry);
    Screen *screenAt(const QRect &geometry) const;
    Screen &screenFor(const QRect &geometry);
    // The monitors the next set-up asks for.
    QVector<QRect> wanted() const;
    FrameCopy::Frame liveFrame(const Screen *screen) const;
    bool deliverSaved(Screen &screen, QImage &out);
    void scaleInto(Screen &screen, const FrameCopy::Frame &frame, QImage &out);
    bool anySaved() const;
    // Drops the screens other than `keep`, their pictures with them.
    void keepOnly(const QVector<QRect> &keep);

    void startSetUp();
    void request(const QString &method, const QList<QVariant> &arguments, QVariantMap options);
    void onCallFinished(QDBusPendingCallWatcher *watcher);
    void started(const QVariantMap &results);
    void openRemote(Screen &screen);
    void readStream(Screen &screen, int fd);
    void setUpFailed(const QString &reason, bool refusedWithToken = false);
    void closeSession();
    void dropStreams();
    void saveToken(const QString &token);

    QDBusConnection bus;
    QString settingsFile;
    QString token;              // the portal's restore token, "" if none
    bool tokenTried = false;    // this set-up offered the token

    Step step = Step::Idle;
    bool failureReported = false;  // a grab has seen the failure
    int retries = 0;               // failed set-ups since the stream last ran
    QTimer retryTimer;
    QTimer idleTimer;
    QElapsedTimer sinceGrab;
    int requestCount = 0;
    QString requestPath;           // the request whose Response is awaited
    QString sessionPath;

    QRect wantedGeometry;          // the screen the last grab asked for
    QVector<QRect> toldScreens;    // what setScreens() said; empty: not told
    QVector<QRect> sessionScreens; // the screens the session was set up for
    QVector<Stream> streams;       // the monitors the session shares
    std::vector<std::unique_ptr<Screen>> screens;
};

#endif
