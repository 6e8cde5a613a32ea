// Screen capture through the desktop portal (org.freedesktop.portal.ScreenCast)
// and PipeWire: the way a Wayland session hands out the screen on GNOME, KDE
// and most other desktops.
//
// Set-up runs in the background, step by step over the session bus, started
// by the first grab: a session, the choice of one monitor (cursor hidden, kept
// by the portal: its restore token is saved in "settings.ini", so the desktop
// asks the user only once), the start, and a PipeWire connection on which the
// monitor's stream is read (capture/pipewirestream.h). Until the first picture
// comes, grabs give none and status() says Waiting.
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
    Status status() const override;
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
    // of the screen at `geometry`, as if the portal had handed it out. A seam
    // for tests: they cannot have a compositor send the frames they need, so
    // they bring a stream of their own.
    void useStream(int fd, quint32 node, const QRect &geometry);

private slots:
    void onResponse(uint code, const QVariantMap &results);
    void onSessionClosed();
    void onStreamEnded(const QString &reason);
    void onFrameArrived();
    void onFrameLeaving();
    void releaseWhenIdle();

private:
    enum class Step { Idle, CreateSession, SelectSources, Start, OpenRemote, Streaming, Retrying, Failed };

    bool prepare(const QRect &geometry);
    FrameCopy::Frame liveFrame() const;
    bool deliverSaved(const QRect &geometry, QImage &out);
    void scaleInto(const FrameCopy::Frame &frame, const QRect &geometry, QImage &out);

    void startSetUp();
    void request(const QString &method, const QList<QVariant> &arguments, QVariantMap options);
    void onCallFinished(QDBusPendingCallWatcher *watcher);
    void started(const QVariantMap &results);
    void openRemote();
    void readStream(int fd, quint32 node);
    void setUpFailed(const QString &reason, bool refusedWithToken = false);
    void closeSession();
    void dropStream();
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
    QRect streamGeometry;          // the screen the running stream shows
    QVector<Stream> streams;
    quint32 streamNode = 0;
    PipeWireStream *stream = nullptr;

    quint64 frameCount = 0;        // pictures received so far
    quint64 changesFrame = ~quint64(0);  // frameCount at the last changes()
    QImage picture;                // zones' rectangles of the live frame, for grabRects
    quint64 pictureFrame = 0;      // the frame `picture` was filled from
    QVector<QRect> pictureRects;   // ... and which rectangles
    QImage saved;                  // the last whole picture once its stream is gone
    QImage scratch;                // a frame of another size than the screen, before scaling
};

#endif
