// Smoothing of the colours sent, and the gamma curve after the correction.
#include "engine/gamma.h"
#include "engine/smoothing.h"

#include <QtTest>

namespace {

QByteArray level(int v, int bytes = 3)
{
    return QByteArray(bytes, char(quint8(v)));
}

} // namespace

class TestSmoothing : public QObject
{
    Q_OBJECT

private slots:
    // A step from black to white with a settling time of 300 ms (τ = 100 ms):
    // 255·(1 − e^(−t/τ)) is 161.2 at 100 ms, 242.3 at 300, 254.4 at 600 and
    // 254.8 at 700 ms. However the time is cut into frames, the bytes at
    // those moments are the same.
    void step_data()
    {
        QTest::addColumn<QList<int>>("frames");  // Δt, repeated
        QTest::newRow("every 20 ms") << QList<int>{20};
        QTest::newRow("every 50 ms") << QList<int>{50};
        QTest::newRow("jitter 10, 30, 60 ms") << QList<int>{10, 30, 60};
        QTest::newRow("jitter 5, 95 ms") << QList<int>{5, 95};
        QTest::newRow("one frame every 100 ms") << QList<int>{100};
    }

    void step()
    {
        QFETCH(QList<int>, frames);
        Smoothing s;
        QByteArray out;
        s.step(level(0), 0, 300, out);  // switched on: starts from black
        QCOMPARE(out, level(0));

        const QMap<int, int> expected{{100, 161}, {300, 242}, {600, 254}, {700, 255}};
        int t = 0;
        int last = 0;
        for (int i = 0; t < 700; ++i) {
            const int dt = frames[i % frames.size()];
            t += dt;
            s.step(level(255), dt, 300, out);
            const int v = quint8(out[0]);
            QVERIFY2(v >= last, "the bytes rise monotonically");
            last = v;
            if (expected.contains(t))
                QCOMPARE(v, expected.value(t));
        }
        QCOMPARE(out, level(255));
    }

    // A ramp of one step a frame: the output follows behind, never ahead.
    void ramp()
    {
        Smoothing s;
        QByteArray out;
        s.step(level(0), 0, 200, out);
        int last = 0;
        for (int target = 1; target <= 200; ++target) {
            s.step(level(target), 40, 200, out);
            const int v = quint8(out[0]);
            QVERIFY(v >= last);
            QVERIFY(v <= target);
            last = v;
        }
        QVERIFY(last >= 190);  // a lag of a few frames' worth of steps
    }

    // The slowest fade over a small step: in whole numbers it would stop one
    // short (10 − 9 times 0.06 rounds to nothing); in floating point it arrives.
    void longFadeReachesItsTarget()
    {
        Smoothing s;
        QByteArray out;
        s.step(level(0), 0, 2000, out);
        int frames = 0;
        while (quint8(out[0]) != 10 && frames < 1000) {
            s.step(level(10), 40, 2000, out);
            ++frames;
        }
        QCOMPARE(quint8(out[0]), quint8(10));
        QVERIFY(frames > 20);  // it did fade: not in one frame
    }

    void offPassesTheTargetThrough()
    {
        Smoothing s;
        QByteArray out;
        const QByteArray target = QByteArray::fromHex("00ff7f0180fe");
        s.step(target, 40, 0, out);
        QCOMPARE(out, target);
    }

    void switchingOnFadesInAgain()
    {
        Smoothing s;
        QByteArray out;
        for (int i = 0; i < 100; ++i)
            s.step(level(200), 40, 300, out);
        QCOMPARE(out, level(200));
        s.reset();
        s.step(level(200), 0, 300, out);
        QCOMPARE(out, level(0));
        s.step(level(200), 40, 300, out);
        QVERIFY(quint8(out[0]) > 0 && quint8(out[0]) < 200);
    }

    void newLayoutStartsFromItsTarget()
    {
        Smoothing s;
        QByteArray out;
        s.step(level(0), 0, 300, out);
        s.step(level(100, 6), 40, 300, out);
        QCOMPARE(out, level(100, 6));
    }

    void gamma_data()
    {
        QTest::addColumn<double>("gamma");
        QTest::addColumn<QList<int>>("in");
        QTest::addColumn<QList<int>>("out");
        // round(255 · (v / 255)^gamma)
        QTest::newRow("1.0 is the identity") << 1.0 << QList<int>{0, 1, 127, 128, 254, 255}
                                             << QList<int>{0, 1, 127, 128, 254, 255};
        QTest::newRow("2.2") << 2.2 << QList<int>{0, 1, 64, 128, 200, 255} << QList<int>{0, 0, 12, 56, 149, 255};
        QTest::newRow("0.5") << 0.5 << QList<int>{0, 1, 64, 255} << QList<int>{0, 16, 128, 255};
        QTest::newRow("3.0") << 3.0 << QList<int>{128, 254} << QList<int>{32, 252};
        QTest::newRow("below 0.5 counts as 0.5") << 0.1 << QList<int>{1, 64} << QList<int>{16, 128};
        QTest::newRow("above 3 counts as 3") << 7.0 << QList<int>{128} << QList<int>{32};
    }

    void gamma()
    {
        QFETCH(double, gamma);
        QFETCH(QList<int>, in);
        QFETCH(QList<int>, out);
        GammaCurve curve;
        curve.set(gamma);
        QByteArray bytes;
        QByteArray expected;
        for (int i = 0; i < in.size(); ++i) {
            QCOMPARE(int(curve(quint8(in[i]))), out[i]);
            bytes.append(char(quint8(in[i])));
            expected.append(char(quint8(out[i])));
        }
        curve.apply(bytes);
        QCOMPARE(bytes, expected);
        QCOMPARE(curve.isIdentity(), gamma == 1.0);
    }
};

QTEST_APPLESS_MAIN(TestSmoothing)
#include "tst_smoothing.moc"
