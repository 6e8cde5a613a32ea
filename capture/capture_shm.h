// Screen capture through the X server's shared memory (MIT-SHM).
//
// The toolkit's grab copies the screen into a temporary pixmap and then sends
// every byte through the X socket; here the server writes the pixels straight
// into a segment we share with it, which costs a tenth as much. The segment is
// made once and reused, and grows when the screen grows.
//
// While the window is hidden, where the server offers pixmaps in shared memory,
// the segment is also a pixmap of the screen's size: the server copies each
// needed part into it at its own place, and the picture handed out reads the
// segment itself, so this process copies nothing. Otherwise each part is fetched
// packed into the segment and copied into a picture of the screen's size.
//
// The server's damage reports (capture/damage_x11.h) tell each run what was
// drawn since the last one, where the server has the DAMAGE extension.
//
// Only a local X server with the shared-memory extension and a 32-bit xRGB
// pixel layout can be served; create() answers null otherwise and the caller
// keeps the toolkit's grab.
#ifndef LUMIVEX_CAPTURE_SHM_H
#define LUMIVEX_CAPTURE_SHM_H

#include "capture/capture.h"
#include "capture/damage_x11.h"

#include <QVector>

#include <cstddef>
#include <map>
#include <cstdint>

struct xcb_connection_t;

class ShmScreenCapture : public ScreenCapture
{
public:
    // On the application's own X connection; null when the platform is not
    // X11, has no connection (the offscreen platform), or the server cannot
    // share memory with us.
    static std::unique_ptr<ShmScreenCapture> create();

    // On a connection of the caller's, which must outlive the capture. The
    // first root window is captured. Lets tests ask displays the application
    // is not connected to (a remote one, one without the extension).
    static std::unique_ptr<ShmScreenCapture> create(xcb_connection_t *connection);

    ~ShmScreenCapture() override;

    bool grabScreen(int screenNumber, const QRect &geometry, QImage &out) override;
    bool grabRects(int screenNumber, const QRect &geometry, const QVector<QRect> &rects,
                   QImage &out) override;
    // Through the shared pixmap where the server offers one: nothing copied here.
    bool grabForPreview(int screenNumber, const QRect &geometry, QImage &out) override;
    ScreenChanges changes(int screenNumber, const QRect &geometry) override;
    void watchAreas(int screenNumber, const QRect &geometry, const QVector<QRect> &areas) override;
    const char *name() const override { return "shm"; }

    // Whether the server reports what was drawn (else every run is told
    // "everything").
    bool tracksDamage() const { return bool(damage); }
    // The server's damage reports read so far (0 without them); for tests.
    quint64 damageReportCount() const { return damage ? damage->reportCount() : 0; }
    // Drops the server's damage reports; see X11Damage::setWithheld().
    void setDamageWithheld(bool on)
    {
        if (damage)
            damage->setWithheld(on);
    }

    // The shared segment now attached: its size and system id (-1 if none).
    // Tests watch these to see the segment follow the screen and go away.
    std::size_t segmentBytes() const { return segBytes; }
    int segmentId() const { return segId; }

    // Whether grabRects() copies into a shared pixmap (the server offers them
    // and none has failed). Turning it off keeps the packed fetch; this seam
    // exists because no X server at hand lacks shared pixmaps, so tests and
    // benchmarks set both ways side by side with it.
    bool sharedPixmaps() const { return pixmapsUsable; }
    void setSharedPixmaps(bool on) { pixmapsUsable = on && pixmapsOffered; }

private:
    struct Mapping;

    ShmScreenCapture(xcb_connection_t *connection, std::uint32_t root, bool ownedByApplication);

    bool ensureSegment(std::size_t bytes);
    bool ensurePixmap(const QSize &size);
    void releaseSegment();
    bool connectionAlive() const;
    bool usableScreen(int screenNumber, const QRect &geometry) const;
    bool wrapsSegment(const QImage &image) const;
    bool fetch(const QRect &geometry, const QVector<QRect> &areas, QImage &out);
    bool copyIntoPixmap(const QRect &geometry, const QVector<QRect> &areas, QImage &out);

    xcb_connection_t *conn;
    std::uint32_t root;
    std::uint8_t depth = 0;      // the root's, which the pixmap shares
    bool applicationConnection;  // Qt's connection: it may be gone before us

    std::uint32_t seg = 0;       // server-side name of the attached segment
    unsigned char *segAddr = nullptr;
    Mapping *mapping = nullptr;  // segAddr's mapping, shared with the pictures on it
    std::size_t segBytes = 0;
    int segId = -1;

    bool pixmapsOffered = false; // the server can make pixmaps in shared memory
    bool pixmapsUsable = false;  // ... and we use them
    std::uint32_t gc = 0;        // copies from the root, child windows included
    std::uint32_t pixmap = 0;    // on the segment, of pixmapSize; 0 if none
    QSize pixmapSize;

    std::unique_ptr<X11Damage> damage;  // null without the extension

    QVector<QRect> areas;        // reused per frame: the rectangles to fetch
    QVector<QRect> watchedRoot;  // reused per frame: the watched areas of every screen on the root

    // The server reports what was drawn on the whole root, once: with
    // several screens of one root each report is shared out to the screens
    // it falls on and kept for each until that screen is asked, so asking
    // one screen loses nothing of another, and the areas watched are those
    // of every screen together.
    struct ScreenLook
    {
        QRect geometry;
        QVector<QRect> watched;  // root coordinates
        bool everything = true;
        QVector<QRect> rects;    // root coordinates
    };
    std::map<int, ScreenLook> looks;
    QtScreenCapture fallback;    // for what shared memory cannot serve
};

#endif
