// The toolkit platform asked for at start: native Wayland in a Wayland
// session; and what start-up settles before the toolkit: the options that need
// no desktop, and whether a display can be had at all.
#include "app/commandline.h"
#include "app/singleinstance.h"
#include "app/startup.h"

#include <QtTest>

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void request_data()
    {
        // QFETCH finds a column by this name and type, so both must match the fetch in request(),
        // and the values in each row must follow the column order.
        QTest::addColumn<QByteArray>("qpa");
        QTest::addColumn<QByteArray>("session");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("expected");
        // An empty expected value means that no platform is asked for and the toolkit's own choice
        // stands.
        QTest::newRow("X11 session") << QByteArray() << QByteArray("x11") << QByteArray() << QByteArray();
        QTest::newRow("no session") << QByteArray() << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("text console") << QByteArray() << QByteArray("tty") << QByteArray() << QByteArray();
        // The toolkit tries the names in such a list from left to right, so X11 is the fallback
        // when Wayland fails.
        QTest::newRow("Wayland session") << QByteArray() << QByteArray("wayland") << QByteArray("wayland-0")
                                         << QByteArray("wayland;xcb");
        // Either sign of Wayland is enough: here the socket name without a session type, in the
        // next row the session type without a socket name.
        QTest::newRow("compositor, no session type") << QByteArray() << QByteArray() << QByteArray("wayland-1")
                                                     << QByteArray("wayland;xcb");
        QTest::newRow("session type only") << QByteArray() << QByteArray("wayland") << QByteArray()
                                           << QByteArray("wayland;xcb");
        // Both signs of Wayland are present, yet a platform already chosen by the user wins and
        // nothing is requested.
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

    // One Lumivex per display: every spelling of one display gives one key,
    // fit for a bus name's element and a file name.
    void displayKey_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QString>("key");
        QTest::newRow(":0") << "xcb" << QByteArray(":0") << QByteArray() << "x11_0";
        QTest::newRow("screen of :0") << "xcb" << QByteArray(":0.1") << QByteArray() << "x11_0";
        QTest::newRow("unix:0") << "xcb" << QByteArray("unix:0") << QByteArray() << "x11_0";
        QTest::newRow(":12") << "xcb" << QByteArray(":12") << QByteArray() << "x11_12";
        QTest::newRow("remote host") << "xcb" << QByteArray("pc-2.lan:10.0") << QByteArray() << "x11_pc_2_lan_10";
        QTest::newRow("X with a compositor's socket too") << "xcb" << QByteArray(":1") << QByteArray("wayland-0")
                                                          << "x11_1";
        QTest::newRow("wayland-1") << "wayland" << QByteArray(":0") << QByteArray("wayland-1") << "wayland_wayland_1";
        QTest::newRow("Wayland socket unnamed") << "wayland" << QByteArray() << QByteArray() << "wayland_wayland_0";
        QTest::newRow("socket by path") << "wayland" << QByteArray() << QByteArray("/run/user/1000/wl.0")
                                        << "wayland__run_user_1000_wl_0";
        QTest::newRow("other platform") << "offscreen" << QByteArray(":0") << QByteArray() << "offscreen";
    }
    void displayKey()
    {
        QFETCH(QString, platform);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QString, key);
        QCOMPARE(SingleInstance::displayKey(platform, display, wayland), key);
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$")).match(key).hasMatch());
    }

    void options_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("request");
        // The enum travels as int, so it needs no registration as a meta type to be a column.
        const int run = int(CommandLine::Request::Run), help = int(CommandLine::Request::Help),
                  version = int(CommandLine::Request::Version);
        QTest::newRow("none") << QStringList() << run;
        QTest::newRow("--help") << QStringList{"--help"} << help;
        QTest::newRow("-h") << QStringList{"-h"} << help;
        QTest::newRow("--version") << QStringList{"--version"} << version;
        QTest::newRow("-v") << QStringList{"-v"} << version;
        // The value "xcb" is no option of ours; the search has to go on past it to reach
        // --version.
        QTest::newRow("toolkit option before") << QStringList{"-platform", "xcb", "--version"} << version;
        QTest::newRow("first counts") << QStringList{"--version", "--help"} << version;
        QTest::newRow("toolkit options only") << QStringList{"-platform", "offscreen"} << run;
        // Options match as whole words: "--helpful" begins with "--help" but must not ask for the
        // help.
        QTest::newRow("not an option of ours") << QStringList{"--helpful"} << run;
    }
    void options()
    {
        QFETCH(QStringList, args);
        QFETCH(int, request);
        // The first entry takes the place of the program name, so the row "none" still gives an
        // argument count of 1.
        QList<QByteArray> bytes{"lumivex"};
        for (const QString &a : args)
            bytes << a.toUtf8();
        // These pointers borrow the buffers held by bytes, which must stay alive and unchanged
        // until parse() returns. No null pointer closes the list; the count alone bounds it.
        QList<const char *> argv;
        for (const QByteArray &b : bytes)
            argv << b.constData();
        QCOMPARE(int(CommandLine::parse(int(argv.size()), argv.constData())), request);
    }

    void toolkitOption()
    {
        // One dash and two dashes are both accepted. The last "-platform" has no value: index 6
        // lies outside the array, so it must be neither read nor allowed to replace the "wayland"
        // found earlier.
        const char *const argv[] = {"lumivex", "--platform", "wayland", "-display", ":3", "-platform"};
        QCOMPARE(CommandLine::toolkitOption(6, argv, "platform"), QByteArray("wayland"));
        QCOMPARE(CommandLine::toolkitOption(6, argv, "display"), QByteArray(":3"));
        QCOMPARE(CommandLine::toolkitOption(6, argv, "style"), QByteArray());
    }

    // Which display is tried, and the line when none answers. "up" lists the
    // displays that answer ("x:NAME", "w:NAME"; an empty Wayland name is the
    // compositor's default socket).
    void display_data()
    {
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QStringList>("up");
        QTest::addColumn<QString>("line"); // empty: the program starts

        const QString none = QStringLiteral(
            "lumivex: no display to run on: set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) to the display of your desktop");
        QTest::newRow("X11 answers") << QByteArray() << QByteArray(":0") << QByteArray() << QStringList{"x::0"}
                                     << QString();
        QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << QStringList() << none;
        // Same answering socket as in "default socket answers" below, but no platform list asks
        // for Wayland here, so it does not count.
        QTest::newRow("nothing set, a Wayland socket unasked")
            << QByteArray() << QByteArray() << QByteArray() << QStringList{"w:"} << none;
        QTest::newRow("X11 does not answer")
            << QByteArray() << QByteArray(":7") << QByteArray() << QStringList()
            << "lumivex: cannot connect to the X display \":7\": set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) "
               "to the display of your desktop";
        QTest::newRow("Wayland answers") << QByteArray("wayland;xcb") << QByteArray() << QByteArray("wayland-1")
                                         << QStringList{"w:wayland-1"} << QString();
        // "w:wayland-1" is not in the list of answering displays but "x::1" is, so the second
        // platform of the list lets the program start.
        QTest::newRow("Wayland gone, XWayland answers")
            << QByteArray("wayland;xcb") << QByteArray(":1") << QByteArray("wayland-1") << QStringList{"x::1"}
            << QString();
        QTest::newRow("Wayland session, default socket answers")
            << QByteArray("wayland;xcb") << QByteArray() << QByteArray() << QStringList{"w:"} << QString();
        // DISPLAY is empty, so the line reports no failed X display and names DISPLAY only as a
        // way out.
        QTest::newRow("Wayland does not answer, no X11")
            << QByteArray("wayland;xcb") << QByteArray() << QByteArray("wayland-9") << QStringList()
            << "lumivex: cannot connect to the Wayland display \"wayland-9\": set WAYLAND_DISPLAY (Wayland) or "
               "DISPLAY (X11) to the display of your desktop";
        QTest::newRow("neither answers")
            << QByteArray("wayland;xcb") << QByteArray(":7") << QByteArray("wayland-9") << QStringList()
            << "lumivex: cannot connect to the Wayland display \"wayland-9\" nor to the X display \":7\": set "
               "WAYLAND_DISPLAY (Wayland) or DISPLAY (X11) to the display of your desktop";
        // With X11 forced, a Wayland display cannot help, so the advice leaves WAYLAND_DISPLAY
        // out.
        QTest::newRow("X11 asked for, only Wayland there")
            << QByteArray("xcb") << QByteArray() << QByteArray("wayland-1") << QStringList{"w:wayland-1"}
            << "lumivex: no display to run on: set DISPLAY (X11) to the display of your desktop";
        // What follows the colon is options for the platform plugin; the name before it decides
        // which display is tried.
        QTest::newRow("platform options") << QByteArray("xcb:foo=1") << QByteArray(":0") << QByteArray()
                                          << QStringList{"x::0"} << QString();
        QTest::newRow("offscreen needs no display")
            << QByteArray("offscreen") << QByteArray() << QByteArray() << QStringList() << QString();
    }
    void display()
    {
        QFETCH(QByteArray, platform);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QStringList, up);
        QFETCH(QString, line);
        // These probes connect to nothing, they only look the name up in the row: ":1" becomes
        // "x::1", and an empty Wayland name becomes "w:".
        const auto x = [&](const QByteArray &name) { return up.contains("x:" + QString::fromLatin1(name)); };
        const auto w = [&](const QByteArray &name) { return up.contains("w:" + QString::fromLatin1(name)); };
        QCOMPARE(CommandLine::displayProblem(platform, display, wayland, x, w), line);
    }
};

// No application object is created, which fits checks that have to work before the toolkit starts.
QTEST_APPLESS_MAIN(TestPlatform)
#include "tst_platform.moc"
