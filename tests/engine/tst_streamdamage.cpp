// The damage a screen-cast stream sends with its frames: where its list ends,
// the crop, collecting from frame to frame, and placing the rectangles on a
// screen of another size than the picture.
#include "capture/streamdamage.h"

#include <QRandomGenerator>
#include <QtTest>

#include <spa/buffer/meta.h>

#include <vector>

namespace {

// The position is signed and the size unsigned in the SPA structure, so a corner may be negative,
// as in the row with (-3, -4), while a size can at least be 0, which the tests use as the end
// mark.
spa_meta_region region(int x, int y, uint32_t w, uint32_t h)
{
    spa_meta_region r;
    r.region.position.x = x;
    r.region.position.y = y;
    r.region.size.width = w;
    r.region.size.height = h;
    return r;
}

// One frame taken from the stream.
struct FrameDamage
{
    // False stands for a frame that came without usable damage; one such frame makes the next
    // answer "everything", whatever the other frames told.
    bool known = true;
    QVector<QRect> rects;  // buffer pixels
    QRect crop;
    // Stays false in told() and untold(), so their frames take no part in the check for gaps
    // between numbers.
    bool hasSeq = false;
    quint64 seq = 0;
};

using Frames = QVector<FrameDamage>;

// The default crop equals the one of the priming frame in collecting(). A row that passes another
// crop therefore tests a crop change, and the rows that leave it out do not.
FrameDamage told(QVector<QRect> rects, QRect crop = QRect(0, 0, 100, 50))
{
    return {true, std::move(rects), crop};
}

FrameDamage untold(QRect crop = QRect(0, 0, 100, 50))
{
    return {false, {}, crop};
}

// A number of 0 is a case of its own: two frames numbered 0 in a row count neither as a gap nor as
// going back.
FrameDamage numbered(quint64 seq, QVector<QRect> rects)
{
    return {true, std::move(rects), QRect(0, 0, 100, 50), true, seq};
}

} // namespace

// QTest stores the values of a column by their meta type, so the type has to be declared before
// addColumn and QFETCH use it. The macro specialises a Qt template and for that must stand outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Frames)

class TestStreamDamage : public QObject
{
    Q_OBJECT

private slots:
    void listEnds_data()
    {
        QTest::addColumn<QVector<int>>("entries");  // x, y, w, h per region
        QTest::addColumn<int>("extraBytes");        // memory past the last whole region
        QTest::addColumn<bool>("known");
        QTest::addColumn<QVector<QRect>>("expected");

        // An end mark in the very first place means that no damage was told, not that nothing
        // changed, hence false. The region after it must not turn up in the result.
        QTest::newRow("left empty: nothing told") << QVector<int>{0, 0, 0, 0, 5, 5, 10, 10} << 0 << false
                                                  << QVector<QRect>{};
        QTest::newRow("ends at a region without size")
            << QVector<int>{1, 2, 3, 4, 10, 20, 30, 40, 0, 0, 0, 0, 7, 7, 7, 7} << 0 << true
            << QVector<QRect>{QRect(1, 2, 3, 4), QRect(10, 20, 30, 40)};
        QTest::newRow("no width ends it as well") << QVector<int>{1, 2, 3, 4, 9, 9, 0, 5, 7, 7, 7, 7} << 0 << true
                                                  << QVector<QRect>{QRect(1, 2, 3, 4)};
        QTest::newRow("no height ends it as well") << QVector<int>{1, 2, 3, 4, 9, 9, 5, 0, 7, 7, 7, 7} << 0 << true
                                                   << QVector<QRect>{QRect(1, 2, 3, 4)};
        // No end mark here: only the size of the memory stops the reading. The negative corner
        // comes through as it is, since clipping is left to inCrop().
        QTest::newRow("full to the end of its memory")
            << QVector<int>{0, 0, 1, 1, 5, 6, 7, 8, -3, -4, 10, 10} << 0 << true
            << QVector<QRect>{QRect(0, 0, 1, 1), QRect(5, 6, 7, 8), QRect(-3, -4, 10, 10)};
        // A region takes 16 bytes, four values of 4. With 16 + 8 = 24 bytes one whole region fits,
        // and the 8 left over already belong to the next one, so rounding up would return (50, 50,
        // 50, 50) too.
        QTest::newRow("a part of a region past the end is not read") << QVector<int>{4, 4, 2, 2} << 8 << true
                                                                      << QVector<QRect>{QRect(4, 4, 2, 2)};
        // 12 bytes are less than the 16 of one region, so the list is as good as absent and the
        // answer is false.
        QTest::newRow("no room for one region") << QVector<int>{} << 12 << false << QVector<QRect>{};
    }

    void listEnds()
    {
        QFETCH(QVector<int>, entries);
        QFETCH(int, extraBytes);
        QFETCH(bool, known);
        QFETCH(QVector<QRect>, expected);

        std::vector<spa_meta_region> regions;
        for (int i = 0; i + 3 < entries.size(); i += 4)
            regions.push_back(region(entries[i], entries[i + 1], uint32_t(entries[i + 2]), uint32_t(entries[i + 3])));
        // The memory past the whole regions holds a region that must not be read.
        regions.push_back(region(50, 50, 50, 50));
        spa_meta meta;
        meta.type = SPA_META_VideoDamage;
        // The last region is left out of the size, so it lies in valid memory but beyond what the
        // list claims; reading too far shows up as a wrong rectangle instead of a crash.
        meta.size = uint32_t((regions.size() - 1) * sizeof(spa_meta_region)) + uint32_t(extraBytes);
        // Taken after the last push_back, because a growing vector moves its storage and would
        // leave an earlier pointer dangling.
        meta.data = regions.data();

        // Starts with a rectangle of its own to prove that readList() replaces the contents rather
        // than appending, also when it returns false.
        QVector<QRect> out{QRect(1, 1, 1, 1)};
        QCOMPARE(StreamDamage::readList(&meta, out), known);
        QCOMPARE(out, expected);
    }

    void noList()
    {
        QVector<QRect> out{QRect(1, 1, 1, 1)};
        QVERIFY(!StreamDamage::readList(nullptr, out));
        QVERIFY(out.isEmpty());
    }

    void crop_data()
    {
        QTest::addColumn<QVector<QRect>>("rects");
        QTest::addColumn<QRect>("crop");
        QTest::addColumn<QVector<QRect>>("expected");

        QTest::newRow("whole buffer") << QVector<QRect>{QRect(3, 4, 5, 6)} << QRect(0, 0, 100, 50)
                                      << QVector<QRect>{QRect(3, 4, 5, 6)};
        QTest::newRow("moved by the crop's corner") << QVector<QRect>{QRect(30, 14, 5, 6)} << QRect(20, 10, 40, 30)
                                                    << QVector<QRect>{QRect(10, 4, 5, 6)};
        // The first rectangle covers x 10 to 29 and y 5 to 14; the crop begins at (20, 10), which
        // leaves 10 x 5 at its corner. The second covers x 50 to 69 and y 35 to 54; the crop ends
        // at x 59 and y 39, which leaves 10 x 5 at (50, 35), or (30, 25) counted from the crop's
        // corner.
        QTest::newRow("clipped to the crop") << QVector<QRect>{QRect(10, 5, 20, 10), QRect(50, 35, 20, 20)}
                                             << QRect(20, 10, 40, 30)
                                             << QVector<QRect>{QRect(0, 0, 10, 5), QRect(30, 25, 10, 5)};
        // Both only touch the crop: the first ends at x 19 and y 9, the second begins at x 60 and
        // y 40. They must vanish altogether, not remain as empty rectangles.
        QTest::newRow("outside the crop: dropped") << QVector<QRect>{QRect(0, 0, 20, 10), QRect(60, 40, 5, 5)}
                                                   << QRect(20, 10, 40, 30) << QVector<QRect>{};
    }

    void crop()
    {
        QFETCH(QVector<QRect>, rects);
        QFETCH(QRect, crop);
        QFETCH(QVector<QRect>, expected);
        QCOMPARE(StreamDamage::inCrop(rects, crop), expected);
    }

    void collecting_data()
    {
        QTest::addColumn<bool>("primed");  // a first frame was taken and answered
        QTest::addColumn<Frames>("frames");
        QTest::addColumn<bool>("everything");
        QTest::addColumn<QVector<QRect>>("expected");

        const QRect a(0, 0, 10, 10), b(50, 20, 5, 5), c(90, 40, 10, 10);
        QTest::newRow("a new stream: everything") << false << Frames{told({a})} << true << QVector<QRect>{};
        QTest::newRow("nothing since the last answer") << true << Frames{} << false << QVector<QRect>{};
        QTest::newRow("one frame") << true << Frames{told({a, b})} << false << QVector<QRect>{a, b};
        QTest::newRow("frames add up") << true << Frames{told({a}), told({b}), told({c})} << false
                                       << QVector<QRect>{a, b, c};
        // The contained rectangle adds no area, so it is dropped and does not use up a place
        // towards MaxRects.
        QTest::newRow("a rectangle inside one already there") << true << Frames{told({a}), told({QRect(2, 2, 3, 3)})}
                                                               << false << QVector<QRect>{a};
        // The frames before and after the silent one told their damage, yet the answer cannot be
        // narrowed to it: what the silent frame changed is unknown. The rectangles are then left
        // empty.
        QTest::newRow("a frame that tells nothing") << true << Frames{told({a}), untold(), told({b})} << true
                                                    << QVector<QRect>{};
        // With another crop the same buffer pixel lands elsewhere in the picture, so the whole
        // picture counts as changed even though the frame told a single rectangle.
        QTest::newRow("the crop moved") << true << Frames{told({a}, QRect(1, 0, 99, 50))} << true << QVector<QRect>{};
        QTest::newRow("the crop grew") << true << Frames{told({a}, QRect(0, 0, 100, 60))} << true
                                       << QVector<QRect>{};
        QTest::newRow("numbered frames in a row") << true << Frames{numbered(7, {a}), numbered(8, {b})} << false
                                                  << QVector<QRect>{a, b};
        // Number 8 never arrived and its damage is unknown, so the rectangles of 7 and 9 alone
        // would miss changes.
        QTest::newRow("a frame lost on the way") << true << Frames{numbered(7, {a}), numbered(9, {b})} << true
                                                 << QVector<QRect>{};
        QTest::newRow("numbers that go back") << true << Frames{numbered(7, {a}), numbered(3, {b})} << true
                                              << QVector<QRect>{};
        QTest::newRow("a compositor that does not count") << true << Frames{numbered(0, {a}), numbered(0, {b})}
                                                          << false << QVector<QRect>{a, b};
        // One rectangle more than the limit. Each lies apart from the others, so none is dropped
        // as contained and the limit is really passed.
        QVector<QRect> many;
        for (int i = 0; i <= StreamDamage::MaxRects; ++i)
            many.append(QRect(i * 2, i, 1, 1));
        // The last rectangle sits at (2 * MaxRects, MaxRects) and is 1 x 1, which gives the bounds
        // their width and height. Past the limit the answer gets coarser but still covers all the
        // changes and does not become "everything".
        QTest::newRow("too many: their bounds") << true << Frames{told(many)} << false
                                                << QVector<QRect>{QRect(0, 0, StreamDamage::MaxRects * 2 + 1,
                                                                        StreamDamage::MaxRects + 1)};
    }

    void collecting()
    {
        QFETCH(bool, primed);
        QFETCH(Frames, frames);
        QFETCH(bool, everything);
        QFETCH(QVector<QRect>, expected);

        StreamDamage damage;
        // A new stream answers "everything" once; taking that answer here lets the rows see their
        // own frames only. The priming frame carries no number, so a first numbered frame, such as
        // 7, is not held to be a gap.
        if (primed) {
            damage.addFrame(true, {QRect(0, 0, 1, 1)}, QRect(0, 0, 100, 50));
            QVERIFY(damage.take().everything);
        }
        for (const FrameDamage &f : frames)
            damage.addFrame(f.known, f.rects, f.crop, f.hasSeq, f.seq);
        const ScreenChanges got = damage.take();
        QCOMPARE(got.everything, everything);
        QCOMPARE(got.rects, expected);
        // Answering drained it.
        const ScreenChanges again = damage.take();
        // Holds after an "everything" answer as well: take() clears that state together with the
        // rectangles.
        QVERIFY(!again.everything);
        QVERIFY(again.rects.isEmpty());
    }

    void cropKeptFromFrameToFrame()
    {
        StreamDamage damage;
        const QRect crop(10, 10, 80, 30);
        // A frame without damage still sets the crop, so the frames that follow with the same crop
        // do not count as a change of it.
        damage.addFrame(false, {}, crop);
        QVERIFY(damage.take().everything);
        damage.addFrame(true, {QRect(15, 15, 10, 10)}, crop);
        damage.addFrame(true, {QRect(85, 5, 10, 10)}, crop);
        // The corner (10, 10) is subtracted from both. The second rectangle covers x 85 to 94 and
        // y 5 to 14, of which x 85 to 89 and y 10 to 14 lie in the crop: 5 x 5 at (75, 0).
        QCOMPARE(damage.take().rects, (QVector<QRect>{QRect(5, 5, 10, 10), QRect(75, 0, 5, 5)}));
    }

    void gapAcrossAnswers()
    {
        // The numbers run on from one answer to the next.
        StreamDamage damage;
        damage.addFrame(true, {}, QRect(0, 0, 10, 10), true, 1);
        damage.take();
        damage.addFrame(true, {QRect(1, 1, 2, 2)}, QRect(0, 0, 10, 10), true, 2);
        QVERIFY(!damage.take().everything);
        // Number 3 is missing. The last number has to outlive take(), or this frame would pass as
        // the first of a new count.
        damage.addFrame(true, {QRect(1, 1, 2, 2)}, QRect(0, 0, 10, 10), true, 4);
        QVERIFY(damage.take().everything);
    }

    void everythingAgain()
    {
        // A new format or a frame that went: anything may have changed.
        StreamDamage damage;
        damage.addFrame(true, {}, QRect(0, 0, 10, 10));
        damage.take();
        damage.addFrame(true, {QRect(1, 1, 2, 2)}, QRect(0, 0, 10, 10));
        damage.addEverything();
        // Damage told after addEverything() must not narrow the answer again. This frame also
        // brings a new crop, which the last frame below repeats; it is compared with this newest
        // crop, not with the first one.
        damage.addFrame(true, {QRect(1, 1, 2, 2)}, QRect(0, 0, 20, 20));
        QVERIFY(damage.take().everything);
        damage.addFrame(true, {QRect(1, 1, 2, 2)}, QRect(0, 0, 20, 20));
        QCOMPARE(damage.take().rects, QVector<QRect>{QRect(1, 1, 2, 2)});
    }

    void onScreenSameSize()
    {
        // Both rectangles reach over the edges of the 100 x 50 picture. With equal sizes they are
        // passed on untouched, without clipping.
        const ScreenChanges c = ScreenChanges::in({QRect(-5, 3, 20, 10), QRect(90, 40, 30, 30)});
        const ScreenChanges s = StreamDamage::onScreen(c, QSize(100, 50), QSize(100, 50));
        QVERIFY(!s.everything);
        QCOMPARE(s.rects, c.rects);
        QVERIFY(StreamDamage::onScreen(ScreenChanges::all(), QSize(100, 50), QSize(50, 25)).everything);
        const ScreenChanges none = StreamDamage::onScreen(ScreenChanges::none(), QSize(100, 50), QSize(50, 25));
        QVERIFY(!none.everything);
        QVERIFY(none.rects.isEmpty());
    }

    // Whatever a changed rectangle of the picture changes on the stretched
    // picture lies inside its rectangle on the screen: checked against the
    // stretch the capture makes, for pictures finer and coarser than the screen.
    void onScreenCoversTheStretch_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("screen");
        QTest::newRow("scaled monitor 1.5") << QSize(480, 270) << QSize(320, 180);
        QTest::newRow("scaled monitor 2") << QSize(400, 300) << QSize(200, 150);
        QTest::newRow("coarser than the screen") << QSize(160, 90) << QSize(427, 241);
        // One axis shrinks, from 300 to 111, while the other grows, from 40 to 97, so a mapping
        // that used one ratio for both would fail.
        QTest::newRow("finer across, coarser down") << QSize(300, 40) << QSize(111, 97);
        QTest::newRow("odd ratio") << QSize(37, 23) << QSize(100, 50);
    }

    void onScreenCoversTheStretch()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, screen);
        // The fixed seed gives the same pictures and rectangles on every run, so a failure can be
        // repeated.
        QRandomGenerator random(7);
        QImage before(picture, QImage::Format_RGB32);
        // Noise instead of a plain picture: neighbouring pixels differ, so the smooth scaling
        // blends unlike colours everywhere.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                before.setPixel(x, y, 0xff000000u | random.generate());
        const QImage scaledBefore = before.scaled(screen, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (int round = 0; round < 40; ++round) {
            // bounded(n) gives 0 to n - 1, so the first 20 rounds change 1 to 3 pixels across,
            // where rounding and the reach of the smoothing matter most. Later rounds go up to a
            // third of the picture, 12 of 37 in the smallest one.
            const int w = 1 + random.bounded(round < 20 ? 3 : picture.width() / 3);
            const int h = 1 + random.bounded(round < 20 ? 3 : picture.height() / 3);
            // Corners and edges as well as the middle.
            const int x = round % 4 == 0 ? 0 : round % 4 == 1 ? picture.width() - w : random.bounded(picture.width() - w + 1);
            // By the remainder of round / 4: 0 is the top-left corner, 1 the bottom-right one, 2
            // and 3 any place. The + 1 lets the rectangle reach the last row, since bounded()
            // leaves out its upper limit.
            const int y = round % 4 == 0 ? 0 : round % 4 == 1 ? picture.height() - h : random.bounded(picture.height() - h + 1);
            const QRect changed(x, y, w, h);
            QImage after = before.copy();
            // Inverting turns a channel v into 255 - v, which can never equal v, so each pixel of
            // the rectangle really changes. The alpha is set back to opaque.
            for (int py = y; py < y + h; ++py)
                for (int px = x; px < x + w; ++px)
                    after.setPixel(px, py, ~before.pixel(px, py) | 0xff000000u);
            const QImage scaledAfter = after.scaled(screen, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const QRect mapped = StreamDamage::onScreen(changed, picture, screen);
            QVERIFY(QRect(QPoint(0, 0), screen).contains(mapped));
            // Only one direction is checked: a pixel that changed must lie inside the mapped
            // rectangle, while pixels inside it may well have stayed the same.
            for (int sy = 0; sy < screen.height(); ++sy)
                for (int sx = 0; sx < screen.width(); ++sx)
                    if (scaledAfter.pixel(sx, sy) != scaledBefore.pixel(sx, sy) && !mapped.contains(sx, sy))
                        QFAIL(qPrintable(QStringLiteral("(%1, %2) changed outside %3,%4 %5x%6 for %7,%8 %9x%10")
                                             .arg(sx).arg(sy).arg(mapped.x()).arg(mapped.y()).arg(mapped.width())
                                             .arg(mapped.height()).arg(x).arg(y).arg(w).arg(h)));
            // And it stays near: no more than the stretch of a few pixels around.
            const double sxf = double(screen.width()) / picture.width();
            const double syf = double(screen.height()) / picture.height();
            // Without an upper bound, a mapping that returned the whole screen would pass. For 3
            // pixels on the way from 480 to 320 the limit is int(7 * 2 / 3) + 6 = 10.
            QVERIFY(mapped.width() <= int((w + 4) * sxf) + 6);
            QVERIFY(mapped.height() <= int((h + 4) * syf) + 6);
        }
    }
};

// QImage and its scaling need no application object, so the test runs without one.
QTEST_APPLESS_MAIN(TestStreamDamage)
#include "tst_streamdamage.moc"
