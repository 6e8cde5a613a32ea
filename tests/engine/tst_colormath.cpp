// The colour corrections of the three modes, as tables of worked cases.
#include "engine/colormath.h"

#include <QtTest>

#include <climits>

using ColorMath::Rgb;
using ColorMath::Sliders;

// Tables of inputs and exact integer results pin down the colour arithmetic: thresholdClamp as the
// limit on a single value, correctZone for a screen zone's average and correctPlain for a plain
// base colour. Results are compared without tolerance, so the order of multiplying, dividing and
// truncating is part of what is tested. Rgb and Sliders are declared as metatypes so that they can
// be table columns, and the slider sets shared by the rows are built once by a helper.
Q_DECLARE_METATYPE(ColorMath::Rgb)
Q_DECLARE_METATYPE(ColorMath::Sliders)

namespace {
Sliders sliders(int bri, int sat, int hr, int hg, int hb, int threshold)
{
    Sliders s;
    s.brightness = bri;
    s.saturation = sat;
    s.red = hr;
    s.green = hg;
    s.blue = hb;
    s.threshold = threshold;
    return s;
}
// Saturation 96 is a gain of (96 + 128) / 128 = 1.75, and brightness 192 keeps 192 / 255.
const Sliders Defaults = sliders(192, 96, 128, 128, 128, 0);
// Every gain is 1 here: (0 + 128) / 128 for saturation, 128 / 128 for each hue and 255 / 255 for
// brightness. A row can then change one slider and show its effect alone.
const Sliders Neutral = sliders(255, 0, 128, 128, 128, 0);
} // namespace

namespace QTest {
// QCOMPARE prints both colours through this when they differ. It must stand before the first
// comparison of Rgb values, and the text comes from qstrdup because Qt Test frees it with
// delete[].
template<>
char *toString(const Rgb &c)
{
    return qstrdup(QByteArray::number(c.r) + ", " + QByteArray::number(c.g) + ", " + QByteArray::number(c.b));
}
} // namespace QTest

class TestColorMath : public QObject
{
    Q_OBJECT

private slots:
    void thresholdClamp_data()
    {
        QTest::addColumn<qlonglong>("v");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<int>("expected");

        QTest::newRow("above 255") << 256LL << 0 << 255;
        // The low 32 bits of this value are all 0, so narrowing to int before the clamp would give
        // 0 instead of 255. The brackets keep the shift from being read as two table columns.
        QTest::newRow("far above 255") << (1LL << 40) << 0 << 255;
        QTest::newRow("255 kept") << 255LL << 0 << 255;
        QTest::newRow("255 at threshold 255") << 255LL << 255 << 255;
        QTest::newRow("negative") << -1LL << 0 << 0;
        // The pair 59 and 60 fixes the edge: a value below the threshold drops to 0, one equal to
        // it stays.
        QTest::newRow("below threshold") << 59LL << 60 << 0;
        QTest::newRow("at threshold kept") << 60LL << 60 << 60;
        QTest::newRow("zero at threshold 0") << 0LL << 0 << 0;
    }

    void thresholdClamp()
    {
        QFETCH(qlonglong, v);
        QFETCH(int, threshold);
        QFETCH(int, expected);
        QCOMPARE(ColorMath::thresholdClamp(v, threshold), expected);
    }

    // The rows follow these steps, each truncated: c1 = c × (saturation + 128) / 128; d = mean of
    // c1 less mean of c; c2 = c1 × hue / 128 - d; M = (25500 - brightness × zb) / 100; result = c2
    // × (255 - M) / 255, then the threshold and clamp. In the worked example red gives 262 × 192 /
    // 255 = 197.27, so 197. Keeping M at 159.5 in the truncation row would give red 74 instead of
    // 75.
    void correctZone_data()
    {
        QTest::addColumn<Rgb>("average");
        QTest::addColumn<Sliders>("s");
        QTest::addColumn<int>("zb");
        QTest::addColumn<Rgb>("expected");

        // L0 116; c1 (350, 175, 87); L1 204, d 88; c2 (262, 87, -1); M 63.
        QTest::newRow("worked example, defaults") << Rgb{200, 100, 50} << Defaults << 100 << Rgb{197, 65, 0};
        QTest::newRow("neutral passes the average") << Rgb{200, 100, 50} << Neutral << 100 << Rgb{200, 100, 50};
        QTest::newRow("neutral, threshold 60")
            << Rgb{200, 100, 50} << sliders(255, 0, 128, 128, 128, 60) << 100 << Rgb{200, 100, 0};
        QTest::newRow("threshold equal to a component keeps it")
            << Rgb{200, 100, 50} << sliders(255, 0, 128, 128, 128, 200) << 100 << Rgb{200, 0, 0};
        // M is 25500 / 100 = 255, which leaves a factor of 0 whatever the colour.
        QTest::newRow("zone brightness 0 is black") << Rgb{200, 100, 50} << Defaults << 0 << Rgb{0, 0, 0};
        QTest::newRow("zone brightness 0 with a white zone") << Rgb{255, 255, 255} << Neutral << 0 << Rgb{0, 0, 0};
        // M = -255: every component doubles, and 400 is sent as 255.
        QTest::newRow("brightness 255, zone 200 doubles and clamps")
            << Rgb{200, 100, 50} << Neutral << 200 << Rgb{255, 200, 100};
        // c2 = -88 for red; the clamp turns it into 0.
        QTest::newRow("hue red 0 sends no red")
            << Rgb{200, 100, 50} << sliders(192, 96, 0, 128, 128, 0) << 100 << Rgb{0, 65, 0};
        // 100 × 255 / 128 = 199.2, so the top of the hue slider falls just short of doubling.
        QTest::newRow("hue gain near 2") << Rgb{100, 100, 100} << sliders(255, 0, 255, 128, 64, 0) << 100
                                         << Rgb{199, 100, 50};
        // Grey rises with saturation but the rise of the average is taken back.
        QTest::newRow("white with defaults") << Rgb{255, 255, 255} << Defaults << 100 << Rgb{192, 192, 192};
        QTest::newRow("black stays black") << Rgb{0, 0, 0} << Defaults << 100 << Rgb{0, 0, 0};
        // Bri × zb = 9550: M = (25500 - 9550) / 100 = 159.5, truncated as a
        // whole to 159; the components keep 96 / 255.
        QTest::newRow("M truncated as a whole") << Rgb{200, 100, 50} << sliders(191, 0, 128, 128, 128, 0) << 50
                                                << Rgb{75, 37, 18};
        // 200 × 128 / 255 = 100.39; 50 × 128 / 255 = 25.09.
        QTest::newRow("zone brightness 50") << Rgb{200, 100, 50} << Neutral << 50 << Rgb{100, 50, 25};
        // A hand-edited file may hold any zone brightness: no overflow, only clamps.
        QTest::newRow("huge zone brightness") << Rgb{200, 100, 1} << Neutral << INT_MAX << Rgb{255, 255, 255};
        // M is (25500 + 25500) / 100 = 510, the factor becomes -255 / 255, and the negative
        // components clamp to 0.
        QTest::newRow("negative zone brightness") << Rgb{200, 100, 50} << Neutral << -100 << Rgb{0, 0, 0};
        QTest::newRow("lowest zone brightness") << Rgb{200, 100, 50} << Neutral << INT_MIN << Rgb{0, 0, 0};
    }

    void correctZone()
    {
        QFETCH(Rgb, average);
        QFETCH(Sliders, s);
        QFETCH(int, zb);
        QFETCH(Rgb, expected);
        QCOMPARE(ColorMath::correctZone(average, s, zb), expected);
    }

    // Saturation is applied first, then brightness, then the threshold. No average is taken back
    // as for zones, and the hue sliders do not count: several rows set them to 0 and the colour
    // still comes through.
    void correctPlain_data()
    {
        QTest::addColumn<Rgb>("base");
        QTest::addColumn<Sliders>("s");
        QTest::addColumn<Rgb>("expected");

        // 128 × 224 / 128 = 224; 224 × 192 / 255 = 168.66.
        QTest::newRow("backlight defaults") << Rgb{128, 128, 128} << Defaults << Rgb{168, 168, 168};
        QTest::newRow("brightness 255, saturation 0 passes") << Rgb{10, 128, 255} << Neutral << Rgb{10, 128, 255};
        QTest::newRow("below the threshold is 0")
            << Rgb{10, 128, 255} << sliders(255, 0, 0, 0, 0, 100) << Rgb{0, 128, 255};
        // The mood lamp's first step from black: 1 × 224 / 128 = 1, 1 × 192 / 255 = 0.
        QTest::newRow("first mood step still black") << Rgb{1, 1, 1} << Defaults << Rgb{0, 0, 0};
        // The gain is (255 + 128) / 128, so 50 becomes 149.6 and is cut to 149, 255 passes the top
        // and is clamped, and 0 stays 0.
        QTest::newRow("saturation only brightens, clamped")
            << Rgb{255, 50, 0} << sliders(255, 255, 0, 0, 0, 0) << Rgb{255, 149, 0};
        QTest::newRow("brightness truncates") << Rgb{100, 0, 0} << sliders(128, 0, 0, 0, 0, 0) << Rgb{50, 0, 0};
        QTest::newRow("brightness 0 is black") << Rgb{255, 255, 255} << sliders(0, 255, 0, 0, 0, 0) << Rgb{0, 0, 0};
    }

    void correctPlain()
    {
        QFETCH(Rgb, base);
        QFETCH(Sliders, s);
        QFETCH(Rgb, expected);
        QCOMPARE(ColorMath::correctPlain(base, s), expected);
    }
};

QTEST_APPLESS_MAIN(TestColorMath)
#include "tst_colormath.moc"
