#include "capture/capture_portal.h"

#include "capture/pipewirestream.h"
#include "capture/streamdamage.h"
#include "settings/settingstable.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDebug>
#include <QSettings>

#include <unistd.h>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ScreenCastInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString SessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// The portal's numbers.
constexpr uint SourceMonitor = 1;
constexpr uint CursorHidden = 1;
constexpr uint PersistUntilRevoked = 2;
constexpr uint ResponseCancelled = 1;

// After a stream ended: the first new set-up soon, then, while set-ups fail,
// after 1, 2, 4 and 8 seconds; after that the capture has failed.
constexpr int FirstRetryMs = 250;
constexpr int MaxRetries = 4;

// Longer than the longest refresh delay: grabs stopping for this long means
// the screen-following mode is not running.
constexpr int IdleMs = 10000;

// Reads a structure of two integers, such as a position (1920, 0), out of the portal's property
// map. On false `a` and `b` are untouched, so callers set their defaults first.
bool readPair(const QVariantMap &properties, const char *key, int &a, int &b)
{
    const QVariant v = properties.value(QLatin1String(key));
    if (!v.canConvert<QDBusArgument>())
        return false;
    const QDBusArgument arg = v.value<QDBusArgument>();
    arg.beginStructure();
    arg >> a >> b;
    arg.endStructure();
    return true;
}

// Unpacks the array of (node, properties) structures from the Start answer. The begin and end
// calls must mirror that nesting exactly, as QDBusArgument is read strictly in sequence. A missing
// or differently typed "streams" gives an empty list, which matchStream answers with -1.
QVector<PortalScreenCapture::Stream> readStreams(const QVariantMap &results)
{
    QVector<PortalScreenCapture::Stream> streams;
    const QVariant v = results.value(QStringLiteral("streams"));
    if (!v.canConvert<QDBusArgument>())
        return streams;
    const QDBusArgument arg = v.value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        PortalScreenCapture::Stream s;
        QVariantMap properties;
        arg.beginStructure();
        arg >> s.node >> properties;
        arg.endStructure();
        int x = 0, y = 0, w = 0, h = 0;
        // A monitor at (0, 0) and one without a position both end up with the point (0, 0);
        // hasPosition tells them apart. A missing size stays 0x0, which matchStream treats as
        // unknown.
        s.hasPosition = readPair(properties, "position", x, y);
        readPair(properties, "size", w, h);
        s.position = QPoint(x, y);
        s.size = QSize(w, h);
        streams.append(s);
    }
    arg.endArray();
    return streams;
}

} // namespace

// Gives the index of the stream that shows the screen at `geometry`, or -1. Position and size
// together decide first, then a size that only one stream has, then a lone stream that tells no
// size.
int PortalScreenCapture::matchStream(const QVector<Stream> &streams, const QRect &geometry)
{
    for (int i = 0; i < streams.size(); ++i) {
        if (streams[i].hasPosition && streams[i].position == geometry.topLeft()
            && streams[i].size == geometry.size())
            return i;
    }
    int found = -1;
    for (int i = 0; i < streams.size(); ++i) {
        // -2 marks a size seen more than once and stays until the end. Two 1920x1080 streams
        // without positions take `found` from -1 to 0 to -2, so neither is guessed at.
        if (streams[i].size == geometry.size())
            found = found == -1 ? i : -2;
    }
    if (found >= 0)
        return found;
    if (streams.size() == 1 && streams[0].size.isEmpty())
        return 0;
    return -1;
}

// Only reads the stored token and prepares the timers; the portal is not called until the first
// grab or a stream given to useStream.
PortalScreenCapture::PortalScreenCapture(const QString &settingsFile)
    : bus(QDBusConnection::sessionBus()), settingsFile(settingsFile)
{
    const QSettings settings(settingsFile, QSettings::IniFormat);
    token = SettingsTable::readText(settings, SettingsTable::ScreenCastToken);
    retryTimer.setSingleShot(true);
    connect(&retryTimer, &QTimer::timeout, this, &PortalScreenCapture::startSetUp);
    idleTimer.setInterval(IdleMs);
    connect(&idleTimer, &QTimer::timeout, this, &PortalScreenCapture::releaseWhenIdle);
}

PortalScreenCapture::~PortalScreenCapture()
{
    closeSession();
}

// --- grabbing -----------------------------------------------------------

PortalScreenCapture::Screen *PortalScreenCapture::screenAt(const QRect &geometry) const
{
    for (const auto &screen : screens) {
        if (screen->geometry == geometry)
            return screen.get();
    }
    return nullptr;
}

PortalScreenCapture::Screen &PortalScreenCapture::screenFor(const QRect &geometry)
{
    if (Screen *screen = screenAt(geometry))
        return *screen;
    screens.push_back(std::make_unique<Screen>());
    screens.back()->geometry = geometry;
    return *screens.back();
}

QVector<QRect> PortalScreenCapture::wanted() const
{
    QVector<QRect> all = toldScreens;
    if (!wantedGeometry.isEmpty() && !all.contains(wantedGeometry))
        all.append(wantedGeometry);
    return all;
}

// The stream of the session for `geometry` that no other screen reads; -1
// for none.
static int freeStream(const QVector<PortalScreenCapture::Stream> &streams, const QRect &geometry,
                      const QVector<quint32> &taken)
{
    const int index = PortalScreenCapture::matchStream(streams, geometry);
    return index >= 0 && !taken.contains(streams[index].node) ? index : -1;
}

bool PortalScreenCapture::prepare(const QRect &geometry)
{
    sinceGrab.start();
    if (!idleTimer.isActive())
        idleTimer.start();
    wantedGeometry = geometry;
    if (step == Step::Streaming) {
        const Screen *screen = screenAt(geometry);
        if (!screen || (!screen->stream && !screen->opening)) {
            QVector<quint32> taken;
            for (const auto &other : screens) {
                if (other->stream || other->opening)
                    taken << other->node;
            }
            const int index = freeStream(streams, geometry, taken);
            if (index >= 0 && !sessionPath.isEmpty()) {
                // A monitor the session shares already: its own stream.
                Screen &added = screenFor(geometry);
                added.node = streams[index].node;
                openRemote(added);
            } else {
                // Another screen was chosen: a session for the screens
                // wanted now, perhaps a new selection.
                closeSession();
                dropStreams();
                keepOnly(wanted());
                if (Screen *chosen = screenAt(geometry))
                    chosen->saved = QImage();
                step = Step::Idle;
            }
        }
    }
    if (step == Step::Failed) {
        if (!failureReported) {
            failureReported = true;
            return false;
        }
        startSetUp();
    } else if (step == Step::Idle) {
        startSetUp();
    }
    return step != Step::Failed;
}

void PortalScreenCapture::setScreens(const QVector<QRect> &geometries)
{
    if (geometries == toldScreens)
        return;
    toldScreens = geometries;
    if (step != Step::Streaming && step != Step::OpenRemote)
        return;
    QVector<quint32> taken;
    for (const auto &screen : screens)
        taken << screen->node;
    for (const QRect &g : geometries) {
        if (sessionScreens.contains(g) || freeStream(streams, g, taken) >= 0)
            continue;
        // A screen the session does not share: set up again for all, at the next grab.
        closeSession();
        dropStreams();
        keepOnly(wanted());
        step = Step::Idle;
        return;
    }
}

void PortalScreenCapture::keepOnly(const QVector<QRect> &keep)
{
    for (auto it = screens.begin(); it != screens.end();) {
        if (keep.contains((*it)->geometry)) {
            ++it;
            continue;
        }
        if ((*it)->stream) {
            (*it)->stream->disconnect(this);
            (*it)->stream->deleteLater();
        }
        it = screens.erase(it);
    }
}

bool PortalScreenCapture::anySaved() const
{
    for (const auto &screen : screens) {
        if (!screen->saved.isNull())
            return true;
    }
    return false;
}

FrameCopy::Frame PortalScreenCapture::liveFrame(const Screen *screen) const
{
    return screen && screen->stream != nullptr ? screen->stream->frame() : FrameCopy::Frame();
}

void PortalScreenCapture::scaleInto(Screen &screen, const FrameCopy::Frame &frame, QImage &out)
{
    // The compositor's pixels are finer than the desktop's (a scaled
    // monitor): the zones are placed on the desktop's size.
    FrameCopy::copyAll(frame, screen.scratch);
    out = screen.scratch.scaled(screen.geometry.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool PortalScreenCapture::deliverSaved(Screen &screen, QImage &out)
{
    if (screen.saved.isNull()) {
        out = QImage();
        return false;
    }
    out = screen.saved.size() == screen.geometry.size()
        ? screen.saved
        : screen.saved.scaled(screen.geometry.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return true;
}

bool PortalScreenCapture::grabScreen(int, const QRect &geometry, QImage &out)
{
    if (!prepare(geometry)) {
        out = QImage();
        return false;
    }
    Screen *screen = screenAt(geometry);
    if (!screen) {
        out = QImage();
        return false;
    }
    const FrameCopy::Frame live = liveFrame(screen);
    if (live.isNull())
        return deliverSaved(*screen, out);
    if (live.size == geometry.size())
        FrameCopy::copyAll(live, out);
    else
        scaleInto(*screen, live, out);
    return true;
}

bool PortalScreenCapture::grabRects(int, const QRect &geometry, const QVector<QRect> &rects, QImage &out)
{
    if (!prepare(geometry)) {
        out = QImage();
        return false;
    }
    Screen *screen = screenAt(geometry);
    if (!screen) {
        out = QImage();
        return false;
    }
    const FrameCopy::Frame live = liveFrame(screen);
    if (live.isNull())
        return deliverSaved(*screen, out);
    if (live.size != geometry.size()) {
        scaleInto(*screen, live, out);
        return true;
    }
    // Only a new picture or other rectangles need copying: on a still
    // screen the zones read what was copied before.
    Screen &s = *screen;
    if (s.pictureFrame != s.frameCount || s.pictureRects != rects || s.picture.size() != live.size) {
        out = QImage();  // the caller's hold on `picture` goes, so it is written in place
        if (s.picture.size() != live.size || s.picture.format() != QImage::Format_RGB32)
            s.picture = QImage(live.size, QImage::Format_RGB32);
        for (const QRect &r : rects)
            FrameCopy::copyRect(live, r, s.picture);
        s.pictureFrame = s.frameCount;
        s.pictureRects = rects;
    }
    out = s.picture;
    return true;
}

ScreenChanges PortalScreenCapture::changes(int, const QRect &geometry)
{
    Screen *screen = screenAt(geometry);
    const FrameCopy::Frame live = liveFrame(screen);
    if (live.isNull()) {
        // A saved picture, or none yet: the next live one is new.
        if (screen)
            screen->changesFrame = screen->frameCount;
        return ScreenChanges::all();
    }
    if (screen->frameCount == screen->changesFrame)
        return ScreenChanges::none();
    screen->changesFrame = screen->frameCount;
    // A new stream's first answer is "everything", so a stream set up again
    // is new here too. The picture is placed on the screen as the grabs
    // place it: stretched when the sizes differ.
    return StreamDamage::onScreen(screen->stream->takeChanges(), live.size, geometry.size());
}

ScreenCapture::Status PortalScreenCapture::status() const
{
    if (step == Step::Failed)
        return Status::Failed;
    const Screen *screen = screenAt(wantedGeometry);
    if (screen && (!liveFrame(screen).isNull() || !screen->saved.isNull()))
        return Status::Ready;
    return Status::Waiting;
}

// --- setting up -----------------------------------------------------------

void PortalScreenCapture::startSetUp()
{
    closeSession();
    dropStreams();
    retryTimer.stop();
    step = Step::CreateSession;
    tokenTried = !token.isEmpty();
    if (!bus.isConnected()) {
        setUpFailed(QStringLiteral("no session bus"));
        return;
    }
    QVariantMap options;
    options.insert(QStringLiteral("session_handle_token"), QStringLiteral("lumivex%1").arg(requestCount + 1));
    request(QStringLiteral("CreateSession"), {}, options);
}

// Sends one portal method whose result comes later in onResponse. The caller sets `step` first,
// because onResponse reads the answer by it. `options` is appended as the last argument, where
// these portal methods expect it.
void PortalScreenCapture::request(const QString &method, const QList<QVariant> &arguments, QVariantMap options)
{
    // The answer comes as a Response signal on a request object whose path
    // the caller can know beforehand; listening before calling loses none.
    const QString handle = QStringLiteral("lumivex%1").arg(++requestCount);
    options.insert(QStringLiteral("handle_token"), handle);
    // The portal builds the path from the caller's unique bus name without the colon and with dots
    // as underscores: ":1.42" becomes "1_42", giving ".../request/1_42/lumivex5".
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    requestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, handle);
    bus.connect(PortalService, requestPath, RequestInterface, QStringLiteral("Response"), this,
                SLOT(onResponse(uint,QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, ScreenCastInterface, method);
    call.setArguments(QList<QVariant>(arguments) << options);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    // Lets onCallFinished tell this call's reply from one that belongs to an abandoned request.
    watcher->setProperty("requestPath", requestPath);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &PortalScreenCapture::onCallFinished);
}

// Handles only the immediate reply, which says that the request was accepted and where its object
// is; the outcome itself comes through onResponse.
void PortalScreenCapture::onCallFinished(QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    if (watcher->property("requestPath").toString() != requestPath)
        return;  // an answer to a set-up given up since
    QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    // The token travels with SelectSources, so an error from CreateSession is not blamed on it and
    // leaves it stored.
    if (reply.isError()) {
        // A portal may refuse a token outright (one it cannot parse, say).
        setUpFailed(reply.error().name() + QStringLiteral(": ") + reply.error().message(),
                    step == Step::SelectSources || step == Step::Start);
        return;
    }
    const QString path = reply.value().path();
    if (path != requestPath) {
        // An older portal names the request object itself.
        bus.disconnect(PortalService, requestPath, RequestInterface, QStringLiteral("Response"), this,
                       SLOT(onResponse(uint,QVariantMap)));
        requestPath = path;
        bus.connect(PortalService, requestPath, RequestInterface, QStringLiteral("Response"), this,
                    SLOT(onResponse(uint,QVariantMap)));
    }
}

void PortalScreenCapture::onResponse(uint code, const QVariantMap &results)
{
    bus.disconnect(PortalService, requestPath, RequestInterface, QStringLiteral("Response"), this,
                   SLOT(onResponse(uint,QVariantMap)));
    requestPath.clear();

    switch (step) {
    case Step::CreateSession: {
        if (code != 0) {
            setUpFailed(QStringLiteral("CreateSession answered %1").arg(code));
            return;
        }
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        sessionPath = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                            : handle.toString();
        bus.connect(PortalService, sessionPath, SessionInterface, QStringLiteral("Closed"), this,
                    SLOT(onSessionClosed()));
        QVariantMap options;
        options.insert(QStringLiteral("types"), SourceMonitor);
        // Several screens: the desktop's dialog offers to pick several.
        options.insert(QStringLiteral("multiple"), wanted().size() > 1);
        options.insert(QStringLiteral("cursor_mode"), CursorHidden);
        options.insert(QStringLiteral("persist_mode"), PersistUntilRevoked);
        if (!token.isEmpty())
            options.insert(QStringLiteral("restore_token"), token);
        step = Step::SelectSources;
        request(QStringLiteral("SelectSources"), {QVariant::fromValue(QDBusObjectPath(sessionPath))}, options);
        break;
    }
    case Step::SelectSources:
        if (code != 0) {
            setUpFailed(QStringLiteral("SelectSources answered %1").arg(code), code != ResponseCancelled);
            return;
        }
        step = Step::Start;
        request(QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(sessionPath)), QString()},
                QVariantMap());
        break;
    case Step::Start:
        if (code != 0) {
            setUpFailed(code == ResponseCancelled ? QStringLiteral("the screen was not shared (cancelled)")
                                                  : QStringLiteral("Start answered %1").arg(code),
                        code != ResponseCancelled);
            return;
        }
        started(results);
        break;
    default:
        break;
    }
}

void PortalScreenCapture::started(const QVariantMap &results)
{
    const QString newToken = results.value(QStringLiteral("restore_token")).toString();
    if (!newToken.isEmpty())
        saveToken(newToken);
    streams = readStreams(results);
    // Every screen wanted needs a monitor of its own among those shared.
    const QVector<QRect> all = wanted();
    QVector<int> chosen;
    for (const QRect &g : all) {
        const int index = matchStream(streams, g);
        if (index < 0 || chosen.contains(index)) {
            // A restored monitor that is not the chosen screen asks for a new selection.
            setUpFailed(QStringLiteral("the shared monitor is not the chosen screen (%1,%2 %3x%4)")
                            .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()),
                        true);
            return;
        }
        chosen << index;
    }
    sessionScreens = all;
    keepOnly(all);
    step = Step::OpenRemote;
    for (int i = 0; i < all.size(); ++i) {
        Screen &screen = screenFor(all[i]);
        screen.node = streams[chosen[i]].node;
        openRemote(screen);
    }
}

// Each stream on a PipeWire connection of its own: the portal hands out one
// per call, each showing the session's monitors.
void PortalScreenCapture::openRemote(Screen &screen)
{
    screen.opening = true;
    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, ScreenCastInterface,
                                                       QStringLiteral("OpenPipeWireRemote"));
    call.setArguments({QVariant::fromValue(QDBusObjectPath(sessionPath)), QVariantMap()});
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    const QString session = sessionPath;
    const QRect geometry = screen.geometry;
    const quint32 node = screen.node;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, session, geometry, node](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                Screen *screen = screenAt(geometry);
                if ((step != Step::OpenRemote && step != Step::Streaming) || session != sessionPath || !screen
                    || !screen->opening || screen->node != node)
                    return;
                QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
                if (reply.isError() || !reply.value().isValid()) {
                    setUpFailed(QStringLiteral("OpenPipeWireRemote: ") + reply.error().message());
                    return;
                }
                const int fd = ::dup(reply.value().fileDescriptor());
                if (fd < 0) {
                    setUpFailed(QStringLiteral("no PipeWire connection"));
                    return;
                }
                readStream(*screen, fd);
            });
}

void PortalScreenCapture::readStream(Screen &screen, int fd)
{
    screen.opening = false;
    PipeWireStream *stream = screen.stream = new PipeWireStream(fd, screen.node, this);
    const auto of = [this, stream]() -> Screen * {
        for (const auto &s : screens) {
            if (s->stream == stream)
                return s.get();
        }
        return nullptr;
    };
    connect(stream, &PipeWireStream::frameArrived, this, [of] {
        if (Screen *s = of())
            ++s->frameCount;
    });
    connect(stream, &PipeWireStream::frameLeaving, this, [this, of] {
        if (Screen *s = of())
            FrameCopy::copyAll(liveFrame(s), s->saved);
    });
    connect(stream, &PipeWireStream::streamEnded, this, &PortalScreenCapture::onStreamEnded);
    for (const auto &s : screens) {
        if (s->opening)
            return;
    }
    step = Step::Streaming;
    retries = 0;
}

void PortalScreenCapture::useStream(int fd, quint32 node, const QRect &geometry)
{
    retryTimer.stop();
    closeSession();
    Screen &screen = screenFor(geometry);
    if (screen.stream) {
        screen.stream->disconnect(this);
        screen.stream->deleteLater();
        screen.stream = nullptr;
    }
    screen.saved = QImage();
    screen.node = node;
    screen.opening = false;
    wantedGeometry = geometry;
    if (!sessionScreens.contains(geometry))
        sessionScreens.append(geometry);
    readStream(screen, fd);
}

void PortalScreenCapture::setUpFailed(const QString &reason, bool refusedWithToken)
{
    closeSession();
    dropStreams();
    if (refusedWithToken && tokenTried) {
        // The portal would not restore what the token names: choose anew.
        saveToken(QString());
        startSetUp();
        return;
    }
    if (anySaved() && retries < MaxRetries) {
        // The stream ran before: the lights keep the last picture meanwhile.
        step = Step::Retrying;
        retryTimer.start(1000 << retries);
        ++retries;
        return;
    }
    step = Step::Failed;
    failureReported = false;
    retries = 0;
    qDebug() << "Screen capture through the desktop portal failed:" << reason;
}

void PortalScreenCapture::onSessionClosed()
{
    onStreamEnded(QStringLiteral("the desktop closed the session"));
}

void PortalScreenCapture::onStreamEnded(const QString &reason)
{
    if (step != Step::Streaming)
        return;
    qDebug() << "Screen capture: the screen cast ended, setting it up again:" << reason;
    closeSession();
    dropStreams();
    step = Step::Retrying;
    retryTimer.start(FirstRetryMs);
}

void PortalScreenCapture::releaseWhenIdle()
{
    if (sinceGrab.isValid() && sinceGrab.elapsed() < IdleMs)
        return;
    idleTimer.stop();
    if (step == Step::Failed)
        return;
    // The next grab starts afresh; a picture this old would only mislead it.
    retryTimer.stop();
    closeSession();
    dropStreams();
    screens.clear();
    step = Step::Idle;
}

// Can be called in any state, as empty paths are skipped. Clearing requestPath also makes
// onCallFinished ignore a reply still on its way.
void PortalScreenCapture::closeSession()
{
    if (!requestPath.isEmpty()) {
        bus.disconnect(PortalService, requestPath, RequestInterface, QStringLiteral("Response"), this,
                       SLOT(onResponse(uint,QVariantMap)));
        requestPath.clear();
    }
    if (sessionPath.isEmpty())
        return;
    // Unsubscribed before Close is sent, so closing the session ourselves is not taken for the
    // desktop ending it.
    bus.disconnect(PortalService, sessionPath, SessionInterface, QStringLiteral("Closed"), this,
                   SLOT(onSessionClosed()));
    bus.asyncCall(QDBusMessage::createMethodCall(PortalService, sessionPath, SessionInterface,
                                                 QStringLiteral("Close")));
    sessionPath.clear();
}

void PortalScreenCapture::dropStreams()
{
    for (const auto &screen : screens) {
        screen->opening = false;
        if (screen->stream == nullptr)
            continue;
        // Its buffers go with it: keep the last picture.
        const FrameCopy::Frame last = screen->stream->frame();
        if (!last.isNull())
            FrameCopy::copyAll(last, screen->saved);
        // Not deleted here: this may run while the stream reports its end.
        screen->stream->disconnect(this);
        screen->stream->deleteLater();
        screen->stream = nullptr;
    }
}

// Keeps memory and the settings file in step: the next set-up uses the member, the next program
// start the file. An empty text forgets the token.
void PortalScreenCapture::saveToken(const QString &newToken)
{
    token = newToken;
    QSettings settings(settingsFile, QSettings::IniFormat);
    SettingsTable::write(settings, SettingsTable::ScreenCastToken, newToken);
}
