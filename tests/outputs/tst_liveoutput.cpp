// The output while the lights are on, in the real window: another output or
// port applied takes over at once (the old one dark first), an Apply that
// changes nothing of the output reopens nothing, the rate shown is that of
// the frames that arrived, and a network output is sent no more than its
// frames a second while its last colours still arrive.
//
// Serial ports are pseudo-terminals of this test linked into /dev; the WLED
// controller is a UDP socket of the test's own on the loopback address.
#include "views/window.h"
#include "engine/lightengine.h"
#include "outputs/udpoutput.h"
#include "views/advancedpanel.h"
#include "views/colorspanel.h"
#include "views/hardwarepanel.h"

#include "../device/testpty.h"
#include "device/deviceframe.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

class WindowProbe
{
public:
    explicit WindowProbe(Window &w) : w(w) {}
    Window &w;

    LightEngine *engine() const { return w.engine; }
    int openings() const { return w.engine->openings; }
    QComboBox *ports() const { return w.hardware->portComboBox; }
    QComboBox *baud() const { return w.hardware->baudRateComboBox; }
    QComboBox *output() const { return w.advanced->outputComboBox; }
    QLineEdit *host() const { return w.advanced->outputHostLineEdit; }
    QSpinBox *outputPort() const { return w.advanced->outputPortSpinBox; }
    QSpinBox *delay() const { return w.advanced->delaySpinBox; }
    QLineEdit *hotkey() const { return w.advanced->hotkeyLineEdit; }
    QLabel *rate() const { return w.advanced->rateLabel; }
    QLabel *rateNote() const { return w.advanced->rateNoteLabel; }
    QSlider *red() const { return w.colors->redSlider; }
    QPushButton *apply() const { return w.applyButton; }
};

namespace {

const QByteArray DarkSerial = QByteArray("\xff\x00\x00\x00", 4);

QString uniqueName(const QString &suffix)
{
    return QStringLiteral("ttyLvxLive%1%2").arg(QCoreApplication::applicationPid()).arg(suffix);
}

// The stand-in for a WLED controller: every datagram that comes, with the
// time it came.
class UdpSink
{
public:
    UdpSink() { socket.bind(QHostAddress::LocalHost, 0); }
    quint16 port() const { return socket.localPort(); }

    // Takes what has come so far.
    void take()
    {
        while (socket.hasPendingDatagrams()) {
            grams << socket.receiveDatagram().data();
            times << clock.elapsed();
        }
    }
    // Lets the event loop run for `ms`, taking what comes.
    void listen(int ms)
    {
        QDeadlineTimer until(ms);
        while (!until.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            take();
            QThread::msleep(1);
        }
        take();
    }
    int since(qint64 ms) const
    {
        int n = 0;
        for (qint64 t : times)
            n += t >= ms ? 1 : 0;
        return n;
    }
    void clear()
    {
        take();
        grams.clear();
        times.clear();
    }

    QUdpSocket socket;
    QElapsedTimer clock;
    QList<QByteArray> grams;
    QList<qint64> times;
};

// WLED's DRGB datagram for one LED of `rgb`, with the default timeout of 2 s.
QByteArray drgb(const QByteArray &rgb)
{
    return QByteArray("\x02\x02", 2) + rgb;
}

} // namespace

class TestLiveOutput : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString startDir;
    TestPty first, second;

    static bool choose(WindowProbe &p, const QString &name)
    {
        QDeadlineTimer listed(5000);
        while (p.ports()->findText(name) < 0 && !listed.hasExpired())
            QTest::qWait(20);
        p.ports()->setCurrentIndex(p.ports()->findText(name));
        return p.ports()->currentText() == name;
    }

    static void toWled(WindowProbe &p, const UdpSink &sink)
    {
        p.output()->setCurrentIndex(2);
        p.host()->setText(QStringLiteral("127.0.0.1"));
        p.outputPort()->setValue(sink.port());
    }

    // Frames of one LED keep coming on `pty`; `colour` takes their triplet.
    static bool framesArrive(TestPty &pty, QByteArray *colour = nullptr, int ms = 4000)
    {
        const QByteArray got = pty.readBytes(3 * 4, ms);
        if (colour)
            *colour = got.mid(1, 3);
        return got.size() >= 12 && got.startsWith('\xff') && got.at(4) == '\xff';
    }

    // `pty` ends with the dark frame and then stays quiet: the port was closed.
    static bool endedDark(TestPty &pty, QByteArray before)
    {
        before += pty.readBytes(1 << 20, 600);
        const QByteArray later = pty.readBytes(1, 500);
        return before.endsWith(DarkSerial) && later.isEmpty();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        startDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // One LED (three channels) in the Backlight mode, red; the saved port
        // names no port the machine has.
        QFile f(QStringLiteral("settings.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[General]\nComPort=ttyLumivexAbsent\nChannels=3\nStartMode=3\nWorkMode=1\nDelay=20\n"
                "Brightness=255\nSaturation=0\nRed=255\nGreen=0\nBlue=0\n");
        f.close();
        QVERIFY(first.isValid() && second.isValid());
        QVERIFY(first.link(uniqueName("a")));
        QVERIFY(second.link(uniqueName("b")));
    }

    void cleanupTestCase() { QDir::setCurrent(startDir); }

    // From one port to another, to a network output and back, each applied
    // while the lights are on: the old one's last frame is dark and it is
    // closed, the new one gets frames at once.
    void anotherOutputTakesOverAtOnce()
    {
        Window w;
        WindowProbe p(w);
        UdpSink sink;
        QVERIFY(sink.socket.state() == QAbstractSocket::BoundState);
        sink.clock.start();
        QVERIFY(choose(p, uniqueName("a")));
        p.engine()->on_lumivex();
        QByteArray colour;
        QVERIFY(framesArrive(first, &colour));
        QVERIFY(colour != QByteArray(3, '\0'));

        // Another port.
        QVERIFY(choose(p, uniqueName("b")));
        QByteArray before = first.drain();
        p.apply()->click();
        QVERIFY(endedDark(first, before));
        QVERIFY(framesArrive(second));
        QVERIFY(p.engine()->lightsOn());

        // A WLED controller: datagrams follow within a moment, no second's wait.
        toWled(p, sink);
        before = second.drain();
        sink.clear();
        const qint64 applied = sink.clock.elapsed();
        p.apply()->click();
        QVERIFY(endedDark(second, before));
        sink.listen(300);
        QVERIFY2(sink.since(applied) >= 3, qPrintable(QString::number(sink.since(applied))));
        QCOMPARE(sink.grams.last(), drgb(colour));

        // Back to the first port: the controller is sent black last.
        p.output()->setCurrentIndex(0);
        QVERIFY(choose(p, uniqueName("a")));
        first.drain();
        p.apply()->click();
        QVERIFY(framesArrive(first));
        sink.listen(200);
        const int count = int(sink.grams.size());
        QCOMPARE(sink.grams.last(), drgb(QByteArray(3, '\0')));
        sink.listen(300);
        QCOMPARE(int(sink.grams.size()), count);
        p.engine()->off_lumivex();
    }

    // Another output applied during the second after the port opened: that
    // opening is given up (nothing was sent to it) and the new one runs.
    void applyDuringTheWaitAfterOpening()
    {
        Window w;
        WindowProbe p(w);
        UdpSink sink;
        sink.clock.start();
        QVERIFY(choose(p, uniqueName("a")));
        first.drain();
        QTimer::singleShot(300, &w, [&] {
            toWled(p, sink);
            p.apply()->click();
        });
        p.engine()->on_lumivex();
        sink.listen(300);
        QVERIFY2(sink.grams.size() >= 3, qPrintable(QString::number(sink.grams.size())));
        QVERIFY(p.engine()->lightsOn());
        QCOMPARE(first.readBytes(1, 300), QByteArray());
        p.engine()->off_lumivex();
        sink.listen(200);
        QCOMPARE(sink.grams.last(), drgb(QByteArray(3, '\0')));
        p.output()->setCurrentIndex(0);
        p.apply()->click();
    }

    // Apply with nothing of the output changed (another hot key, a delay)
    // leaves the port open as it was: no dark frame, no wait, no opening.
    void applyWithTheSameOutputReopensNothing()
    {
        Window w;
        WindowProbe p(w);
        QVERIFY(choose(p, uniqueName("a")));
        p.engine()->on_lumivex();
        QVERIFY(framesArrive(first));
        const int openings = p.openings();
        p.hotkey()->setText(QStringLiteral("Ctrl+Alt+J"));
        p.delay()->setValue(25);
        p.apply()->click();
        p.apply()->click();
        QCOMPARE(p.openings(), openings);
        const QByteArray after = first.readBytes(4 * 20, 3000);
        QVERIFY(!after.contains(DarkSerial));
        QVERIFY(after.size() >= 4 * 20);

        // A line setting is part of the output: it reopens.
        p.baud()->setCurrentIndex(p.baud()->currentIndex() == 5 ? 6 : 5);
        p.apply()->click();
        QCOMPARE(p.openings(), openings + 1);
        p.engine()->off_lumivex();
    }

    // The rate shown is that of the frames that arrived over the last
    // second, none while the line takes nothing; empty while the lights are off.
    void rateIsWhatArrived()
    {
        Window w;
        WindowProbe p(w);
        QVERIFY(choose(p, uniqueName("a")));
        QCOMPARE(p.rate()->text(), QString());
        p.engine()->on_lumivex();
        QVERIFY(framesArrive(first));
        first.readBytes(1 << 20, 1200);
        const QByteArray lastSecond = first.readBytes(1 << 20, 1000);
        const double arrived = lastSecond.size() / 4.0;
        bool ok = false;
        const double shown = p.rate()->text().toDouble(&ok);
        QVERIFY2(ok, qPrintable(p.rate()->text()));
        QVERIFY2(qAbs(shown - arrived) <= qMax(3.0, 0.15 * arrived),
                 qPrintable(QStringLiteral("shown %1, arrived %2").arg(shown).arg(arrived)));

        // The line stops taking bytes: the frames are dropped, none leaves,
        // and the rate says so; once it takes them again, they count again.
        first.fill();
        QTest::qWait(1500);
        QCOMPARE(p.rate()->text(), QStringLiteral("0.0"));
        first.readBytes(1 << 20, 1500);
        QVERIFY2(p.rate()->text().toDouble() > 10.0, qPrintable(p.rate()->text()));

        p.engine()->off_lumivex();
        QTRY_COMPARE(p.rate()->text(), QString());
        first.readBytes(1 << 20, 500);
        QCOMPARE(p.rate()->text(), QString());
    }

    // The note below the output's fields: only a network output, and only
    // when the delay asks for more than it sends.
    void rateNote_data()
    {
        QTest::addColumn<int>("output");
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("noted");
        QTest::newRow("serial, 1 ms") << 0 << 1 << false;
        QTest::newRow("adalight, 1 ms") << 1 << 1 << false;
        QTest::newRow("wled, 40 ms") << 2 << 40 << false;
        QTest::newRow("wled, 10 ms: exactly 100") << 2 << 10 << false;
        QTest::newRow("wled, 9 ms") << 2 << 9 << true;
        QTest::newRow("ddp, 1 ms") << 3 << 1 << true;
        QTest::newRow("e131, 5 ms") << 4 << 5 << true;
    }

    void rateNote()
    {
        QFETCH(int, output);
        QFETCH(int, delay);
        QFETCH(bool, noted);
        const QString note = AdvancedPanel::rateNote(output, delay);
        QCOMPARE(!note.isEmpty(), noted);
        if (noted)
            QCOMPARE(note, QStringLiteral("A network output sends at most 100 frames per second; "
                                          "the latest colours go out at that rate."));
    }

    // A refresh delay of 1 ms on WLED: at most about 100 datagrams a second,
    // the rate shown says what went, the window notes the limit, the last
    // colours of a run that came too soon still arrive, and switching off
    // ends with black.
    void networkOutputsAreCapped()
    {
        Window w;
        WindowProbe p(w);
        UdpSink sink;
        sink.clock.start();
        toWled(p, sink);
        QVERIFY(p.rateNote()->text().isEmpty());
        p.delay()->setValue(1);
        QVERIFY(p.rateNote()->text().contains(QStringLiteral("at most 100 frames per second")));
        QVERIFY(!p.rateNote()->isHidden());
        p.apply()->click();
        p.engine()->on_lumivex();
        sink.listen(1000);
        const qint64 from = sink.clock.elapsed();
        sink.listen(1000);
        const int sent = sink.since(from);
        QVERIFY2(sent <= UdpOutput::MaxFramesPerSecond + 3 && sent >= 20, qPrintable(QString::number(sent)));
        const double shown = p.rate()->text().toDouble();
        QVERIFY2(qAbs(shown - sent) <= qMax(5.0, 0.15 * sent),
                 qPrintable(QStringLiteral("shown %1, sent %2").arg(p.rate()->text()).arg(sent)));
        const QByteArray before = sink.grams.last();

        // New colours, then the chain ends (no mode) at once: the run that
        // carries them comes within the gap after the last datagram, and
        // still goes out.
        p.red()->setValue(40);
        p.engine()->setMode(-1);
        sink.listen(300);
        const QByteArray last = sink.grams.last();
        QCOMPARE(last.size(), 5);
        QVERIFY(last != before);
        QCOMPARE(last, p.engine()->output()->lastFrame());
        p.engine()->setMode(1);

        sink.listen(200);
        p.engine()->off_lumivex();
        sink.listen(300);
        QCOMPARE(sink.grams.last(), drgb(QByteArray(3, '\0')));
    }
};

QTEST_MAIN(TestLiveOutput)
#include "tst_liveoutput.moc"
