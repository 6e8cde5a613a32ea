// The toolkit platform asked for at start: native Wayland in a Wayland session.
#include "app/startup.h"

#include <QtTest>

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void request_data()
    {
        QTest::addColumn<QByteArray>("qpa");
        QTest::addColumn<QByteArray>("session");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("X11 session") << QByteArray() << QByteArray("x11") << QByteArray() << QByteArray();
        QTest::newRow("no session") << QByteArray() << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("text console") << QByteArray() << QByteArray("tty") << QByteArray() << QByteArray();
        QTest::newRow("Wayland session") << QByteArray() << QByteArray("wayland") << QByteArray("wayland-0")
                                         << QByteArray("wayland;xcb");
        QTest::newRow("compositor, no session type") << QByteArray() << QByteArray() << QByteArray("wayland-1")
                                                     << QByteArray("wayland;xcb");
        QTest::newRow("session type only") << QByteArray() << QByteArray("wayland") << QByteArray()
                                           << QByteArray("wayland;xcb");
        QTest::newRow("user's choice stays") << QByteArray("xcb") << QByteArray("wayland")
                                             << QByteArray("wayland-0") << QByteArray();
        QTest::newRow("user's offscreen stays") << QByteArray("offscreen") << QByteArray() << QByteArray()
                                                << QByteArray();
    }
    void request()
    {
        QFETCH(QByteArray, qpa);
        QFETCH(QByteArray, session);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, expected);
        QCOMPARE(Startup::platformRequest(qpa, session, waylandDisplay), expected);
    }
};

QTEST_APPLESS_MAIN(TestPlatform)
#include "tst_platform.moc"
