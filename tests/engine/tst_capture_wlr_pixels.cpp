// The wlroots screen copy's buffers turned into the picture format the zone
// means read: each byte order a compositor may hand out, and the ones refused;
// and the regions asked for, for the zones' rectangles.
#include "capture/capture_wlr.h"

#include <QtTest>

#include <algorithm>
#include <tuple>

#include <wayland-client-protocol.h>

// Each test pairs a data slot with a checking slot of the same name: Qt Test runs the data slot
// first, then the checking slot once per row, and QFETCH reads the row's columns by name. The
// calls go straight to WlrScreenCapture's regionsFor, readableFormat and convertRow through the
// class, so no capture object and no compositor connection is made. The format rows are split in
// two: those in convert must be readable and convert exactly, those in refused must be turned away
// by the same readableFormat.
class TestCaptureWlrPixels : public QObject
{
    Q_OBJECT

private slots:
    void regions_data()
    {
        QTest::addColumn<QVector<QRect>>("rects");
        QTest::addColumn<QVector<QRect>>("regions");
        QTest::newRow("side by side") << QVector<QRect>{QRect(0, 0, 10, 5), QRect(10, 0, 20, 5)}
                                      << QVector<QRect>{QRect(0, 0, 30, 5)};
        // The result may not depend on the order of the list: the right neighbour comes first here
        // and the pair still becomes one region.
        QTest::newRow("side by side, given right first")
            << QVector<QRect>{QRect(10, 0, 20, 5), QRect(0, 0, 10, 5)} << QVector<QRect>{QRect(0, 0, 30, 5)};
        QTest::newRow("stacked") << QVector<QRect>{QRect(3, 0, 10, 5), QRect(3, 5, 10, 7)}
                                 << QVector<QRect>{QRect(3, 0, 10, 12)};
        QTest::newRow("the same twice") << QVector<QRect>{QRect(1, 2, 3, 4), QRect(1, 2, 3, 4)}
                                        << QVector<QRect>{QRect(1, 2, 3, 4)};
        // Column 10 belongs to neither rectangle, so one merged region would ask for pixels no
        // zone covers.
        QTest::newRow("a gap stays") << QVector<QRect>{QRect(0, 0, 10, 5), QRect(11, 0, 10, 5)}
                                     << QVector<QRect>{QRect(0, 0, 10, 5), QRect(11, 0, 10, 5)};
        QTest::newRow("overlapping stay") << QVector<QRect>{QRect(0, 0, 10, 5), QRect(5, 0, 10, 5)}
                                          << QVector<QRect>{QRect(0, 0, 10, 5), QRect(5, 0, 10, 5)};
        QTest::newRow("other heights stay") << QVector<QRect>{QRect(0, 0, 10, 5), QRect(10, 0, 10, 6)}
                                            << QVector<QRect>{QRect(0, 0, 10, 5), QRect(10, 0, 10, 6)};
        // The two upper rectangles merge to 20 wide; the lower one is 10 wide, so joining it too
        // would cover an empty corner.
        QTest::newRow("L shape: only the exact rectangle")
            << QVector<QRect>{QRect(0, 0, 10, 5), QRect(10, 0, 10, 5), QRect(0, 5, 10, 5)}
            << QVector<QRect>{QRect(0, 0, 20, 5), QRect(0, 5, 10, 5)};
        // Top and bottom zones are added in turn, so neighbours in place are not neighbours in the
        // list. Five widths of 384 make 1920, and two heights of 432 make 864, which ends at 108 +
        // 864 = 972, where the bottom row begins.
        QVector<QRect> edges;
        for (int i = 0; i < 5; ++i)
            edges << QRect(i * 384, 0, 384, 108) << QRect(i * 384, 972, 384, 108);
        edges << QRect(0, 108, 192, 432) << QRect(0, 540, 192, 432) << QRect(1728, 108, 192, 432)
              << QRect(1728, 540, 192, 432);
        QTest::newRow("14 edge zones: 2 rows and 2 columns")
            << edges
            << QVector<QRect>{QRect(0, 0, 1920, 108), QRect(0, 972, 1920, 108), QRect(0, 108, 192, 864),
                              QRect(1728, 108, 192, 864)};
    }
    void regions()
    {
        QFETCH(QVector<QRect>, rects);
        QFETCH(QVector<QRect>, regions);
        QVector<QRect> got = WlrScreenCapture::regionsFor(rects);
        // The same pixels: every region exactly once, in any order.
        auto byPlace = [](const QRect &a, const QRect &b) {
            // QRect has no less-than of its own, so the four numbers are compared as a tuple; all
            // four are needed to tell any two rectangles apart.
            return std::make_tuple(a.y(), a.x(), a.height(), a.width())
                < std::make_tuple(b.y(), b.x(), b.height(), b.width());
        };
        std::sort(got.begin(), got.end(), byPlace);
        std::sort(regions.begin(), regions.end(), byPlace);
        QCOMPARE(got, regions);
    }

    void convert_data()
    {
        QTest::addColumn<quint32>("format");
        QTest::addColumn<quint32>("in");
        QTest::addColumn<quint32>("out");
        // RGB32 holds 0xffRRGGBB; a pixel of red 0x12, green 0x34, blue 0x56.
        QTest::newRow("XRGB8888, padding 0") << quint32(WL_SHM_FORMAT_XRGB8888) << 0x00123456u << 0xff123456u;
        QTest::newRow("XRGB8888, padding set") << quint32(WL_SHM_FORMAT_XRGB8888) << 0x7f123456u << 0xff123456u;
        // Alpha is dropped, not applied: the colour bytes stay as they are and only the top byte
        // becomes 0xff.
        QTest::newRow("ARGB8888, half alpha") << quint32(WL_SHM_FORMAT_ARGB8888) << 0x80123456u << 0xff123456u;
        // Red sits in the lowest byte here, so 0x563412 must have its outer bytes swapped to give
        // 0x123456.
        QTest::newRow("XBGR8888") << quint32(WL_SHM_FORMAT_XBGR8888) << 0x00563412u << 0xff123456u;
        QTest::newRow("ABGR8888") << quint32(WL_SHM_FORMAT_ABGR8888) << 0xff563412u << 0xff123456u;
        QTest::newRow("XBGR8888, white") << quint32(WL_SHM_FORMAT_XBGR8888) << 0x00ffffffu << 0xffffffffu;
    }
    void convert()
    {
        QFETCH(quint32, format);
        QFETCH(quint32, in);
        QFETCH(quint32, out);
        QVERIFY(WlrScreenCapture::readableFormat(format));
        // A row of several pixels, so that a vectorised loop is used as well.
        std::vector<std::uint32_t> src(37, in), dst(37, 0);
        WlrScreenCapture::convertRow(src.data(), dst.data(), int(src.size()), format);
        for (std::uint32_t p : dst)
            QCOMPARE(p, out);
    }

    void refused_data()
    {
        QTest::addColumn<quint32>("format");
        QTest::newRow("RGB565") << quint32(WL_SHM_FORMAT_RGB565);
        // This one also takes four bytes a pixel, but with ten bits per colour, so the pixel size
        // alone cannot decide what is readable.
        QTest::newRow("XRGB2101010") << quint32(WL_SHM_FORMAT_XRGB2101010);
        QTest::newRow("RGB888") << quint32(WL_SHM_FORMAT_RGB888);
    }
    void refused()
    {
        QFETCH(quint32, format);
        QVERIFY(!WlrScreenCapture::readableFormat(format));
    }
};

QTEST_APPLESS_MAIN(TestCaptureWlrPixels)
#include "tst_capture_wlr_pixels.moc"
