// Pictures out of a screen-cast stream's memory: byte orders, padded rows,
// crops, chunks too short to hold a frame, and which of the portal's monitors
// is the chosen screen.
#include "capture/capture_portal.h"
#include "capture/framecopy.h"

#include <QtTest>

#include <vector>

// A made-up frame whose pixels encode their own coordinates goes through cropped, then copyRect
// and copyAll, so a wrong row, column or byte order shows as a wrong colour. The size check and
// the choice of a stream are plain tables with no pixels. Stream is declared a metatype so that a
// QVector of it can be a table column; the layouts travel as int and are cast back.
Q_DECLARE_METATYPE(PortalScreenCapture::Stream)

using FrameCopy::Layout;

namespace {

// A frame of `size` in `layout` with rows `stride` bytes apart; pixel (x, y)
// has red x, green y, blue x + y, and the fourth byte 0x5a.
std::vector<uchar> makeFrame(const QSize &size, int stride, Layout layout)
{
    // Bytes after each row keep 0xee, which no colour of the 40 × 30 frame reaches (blue ends at
    // 39 + 29 = 68), so reading padding as pixels shows up.
    std::vector<uchar> bytes(std::size_t(stride) * size.height(), 0xee);
    const bool redFirst = layout == Layout::RGBx || layout == Layout::RGBA;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            uchar *p = bytes.data() + std::size_t(y) * stride + 4 * x;
            p[redFirst ? 0 : 2] = uchar(x);
            p[1] = uchar(y);
            p[redFirst ? 2 : 0] = uchar(x + y);
            p[3] = 0x5a;
        }
    }
    return bytes;
}

} // namespace

class TestFrameCopy : public QObject
{
    Q_OBJECT

private slots:
    void copies_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("padding");  // bytes after each row
        QTest::addColumn<QRect>("crop");
        QTest::addColumn<QRect>("rect");    // in the cropped frame
        QTest::newRow("BGRx whole") << int(Layout::BGRx) << 0 << QRect() << QRect(0, 0, 40, 30);
        QTest::newRow("BGRA padded rows") << int(Layout::BGRA) << 24 << QRect() << QRect(0, 0, 40, 30);
        QTest::newRow("RGBx part") << int(Layout::RGBx) << 0 << QRect() << QRect(5, 7, 10, 3);
        // The rectangle leaves the 40 × 30 frame at the top and the right; only x 30 to 39 and y 0
        // to 5 may be written.
        QTest::newRow("RGBA past the edges") << int(Layout::RGBA) << 8 << QRect() << QRect(30, -4, 20, 10);
        QTest::newRow("BGRx cropped") << int(Layout::BGRx) << 12 << QRect(6, 4, 20, 16) << QRect(0, 0, 20, 16);
        // The crop ends exactly on the frame's edges, 10 + 30 = 40 and 10 + 20 = 30, and still
        // counts as inside. The rectangle is cut to x 25 to 29 and y 15 to 19 of the crop, which
        // are source pixels 35 to 39 and 25 to 29.
        QTest::newRow("RGBx cropped, part") << int(Layout::RGBx) << 0 << QRect(10, 10, 30, 20)
                                            << QRect(25, 15, 10, 10);
        QTest::newRow("crop outside: whole frame") << int(Layout::BGRx) << 0 << QRect(30, 20, 20, 20)
                                                   << QRect(0, 0, 40, 30);
    }

    void copies()
    {
        QFETCH(int, layout);
        QFETCH(int, padding);
        QFETCH(QRect, crop);
        QFETCH(QRect, rect);
        const QSize size(40, 30);
        const int stride = size.width() * 4 + padding;
        // The frame below only points into these bytes, so they must live until the last copy is
        // done.
        const std::vector<uchar> bytes = makeFrame(size, stride, Layout(layout));
        FrameCopy::Frame whole;
        whole.data = bytes.data();
        whole.stride = stride;
        whole.size = size;
        whole.layout = Layout(layout);
        const FrameCopy::Frame frame = FrameCopy::cropped(whole, crop);
        // A crop counts only when it is not empty and lies wholly in the frame. One from 30 that
        // is 20 wide ends at 50, past 40, and the whole frame is used.
        const QRect inside = QRect(QPoint(0, 0), size).contains(crop) && !crop.isEmpty() ? crop
                                                                                         : QRect(QPoint(0, 0), size);
        QCOMPARE(frame.size, inside.size());

        QImage out(frame.size, QImage::Format_RGB32);
        // The copy may touch nothing outside the rectangle, so the target starts in a colour the
        // source cannot hold: red 0x34 is 52, while red in the frame ends at 39.
        out.fill(qRgb(0x34, 0x56, 0x78));
        FrameCopy::copyRect(frame, rect, out);
        const QRect copied = rect & out.rect();
        for (int y = 0; y < out.height(); ++y) {
            for (int x = 0; x < out.width(); ++x) {
                // Target pixels count from the crop's corner, the encoded colours from the whole
                // frame's, so the corner is added back.
                const int sx = x + inside.x(), sy = y + inside.y();
                const QRgb expected = copied.contains(x, y) ? qRgb(sx, sy, (sx + sy) & 0xff) : qRgb(0x34, 0x56, 0x78);
                if (out.pixel(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3, expected %4").arg(x).arg(y)
                                         .arg(out.pixel(x, y), 8, 16).arg(expected, 8, 16)));
            }
        }

        // The image starts out null: copyAll has to give it its size and format itself.
        QImage all;
        FrameCopy::copyAll(frame, all);
        QCOMPARE(all.format(), QImage::Format_RGB32);
        QCOMPARE(all.size(), frame.size);
        // The last pixel is checked because an error in stride or crop offset adds up towards it.
        // For the crop at (6, 4) of 20 × 16 it is source pixel (25, 19), with blue 44.
        QCOMPARE(all.pixel(all.width() - 1, all.height() - 1),
                 qRgb(inside.right(), inside.bottom(), (inside.right() + inside.bottom()) & 0xff));
    }

    // The whole frame must lie in the chunk; anything shorter is skipped.
    void fits_data()
    {
        QTest::addColumn<qulonglong>("bytes");
        QTest::addColumn<qulonglong>("offset");
        QTest::addColumn<int>("stride");
        QTest::addColumn<bool>("fits");
        const qulonglong exact = 40 * 4 * 29 + 40 * 4;  // the last row needs no padding
        QTest::newRow("exact") << exact << 0ull << 160 << true;
        QTest::newRow("one byte short") << exact - 1 << 0ull << 160 << false;
        // The chunk has 200 × 29 + 160 = 5960 bytes; asking for 30 full strides would want 6000
        // and refuse a complete frame.
        QTest::newRow("padded rows, last unpadded") << 200ull * 29 + 160 << 0ull << 200 << true;
        QTest::newRow("offset pushes it out") << exact << 4ull << 160 << false;
        QTest::newRow("offset inside") << exact + 64 << 64ull << 160 << true;
        // The sizes are unsigned, so taking the offset from the bytes without comparing first
        // would wrap to a huge remainder.
        QTest::newRow("offset past the end") << exact << exact + 1 << 160 << false;
        // By length this would pass, 100 × 29 + 160 = 3060 of 4800 bytes, so the refusal rests on
        // the stride being less than the 160 bytes of a row.
        QTest::newRow("stride shorter than a row") << exact << 0ull << 100 << false;
        QTest::newRow("empty") << 0ull << 0ull << 160 << false;
    }

    void fits()
    {
        QFETCH(qulonglong, bytes);
        QFETCH(qulonglong, offset);
        QFETCH(int, stride);
        QFETCH(bool, fits);
        QCOMPARE(FrameCopy::fits(bytes, offset, stride, QSize(40, 30)), fits);
    }

    // The answer is an index into the list, not the node number, and -1 means that no stream can
    // be told to be the screen.
    void matchStream_data()
    {
        using S = PortalScreenCapture::Stream;
        auto at = [](quint32 node, int x, int y, int w, int h) {
            S s;
            s.node = node;
            s.hasPosition = true;
            s.position = QPoint(x, y);
            s.size = QSize(w, h);
            return s;
        };
        S unplaced;
        unplaced.node = 9;
        S sizedOnly = unplaced;
        sizedOnly.size = QSize(1920, 1080);
        QTest::addColumn<QVector<S>>("streams");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<int>("index");
        const QRect left(0, 0, 1920, 1080), right(1920, 0, 1920, 1080);
        QTest::newRow("one, same place") << QVector<S>{at(5, 0, 0, 1920, 1080)} << left << 0;
        QTest::newRow("two, by position") << QVector<S>{at(5, 0, 0, 1920, 1080), at(6, 1920, 0, 1920, 1080)}
                                          << right << 1;
        // A position that differs does not rule a stream out when it is the only one of the right
        // size; with two such streams, as in the next row, the choice would be a guess and is
        // refused.
        QTest::newRow("elsewhere, same size") << QVector<S>{at(5, 100, 0, 1920, 1080)} << left << 0;
        QTest::newRow("two of the size elsewhere") << QVector<S>{at(5, 100, 0, 1920, 1080), at(6, 9, 9, 1920, 1080)}
                                                   << left << -1;
        // A stated size that differs rules the stream out, even at the right place and with no
        // other to choose from.
        QTest::newRow("other size") << QVector<S>{at(5, 0, 0, 1280, 720)} << left << -1;
        QTest::newRow("size only") << QVector<S>{sizedOnly} << left << 0;
        // With neither place nor size to go by, a single stream is still taken.
        QTest::newRow("nothing told") << QVector<S>{unplaced} << left << 0;
        QTest::newRow("none") << QVector<S>{} << left << -1;
    }

    void matchStream()
    {
        QFETCH(QVector<PortalScreenCapture::Stream>, streams);
        QFETCH(QRect, screen);
        QFETCH(int, index);
        QCOMPARE(PortalScreenCapture::matchStream(streams, screen), index);
    }
};

QTEST_GUILESS_MAIN(TestFrameCopy)
#include "tst_framecopy.moc"
