// What a click on the tray icon does on either kind of tray, and the property
// values of the program's interface on the session bus.
#include "app/lightscontrol.h"
#include "views/trayhost.h"

#include <QtTest>

using TrayHost::Kind;
// QTest stores table cells by metatype, so Kind must be one before addColumn<Kind>() and QFETCH
// can handle it. The macro specialises a template at global scope, hence the full name outside the
// class.
Q_DECLARE_METATYPE(TrayHost::Kind)

class TestTrayHost : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls kind() once per row added here; the column names must match the QFETCH names
    // there.
    void kind_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("hostRegistered");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("X11, no watcher") << "xcb" << false << Kind::XEmbed;
        QTest::newRow("X11 with a host (KDE on X11)") << "xcb" << true << Kind::StatusNotifier;
        QTest::newRow("Wayland") << "wayland" << true << Kind::StatusNotifier;
        // With the same "no host" answer, xcb falls back to XEmbed but Wayland stays with
        // StatusNotifier.
        QTest::newRow("Wayland, the toolkit's only tray") << "wayland" << false << Kind::StatusNotifier;
    }

    void kind()
    {
        QFETCH(QString, platform);
        QFETCH(bool, hostRegistered);
        QFETCH(Kind, kind);
        QCOMPARE(TrayHost::kindFor(platform, hostRegistered), kind);
    }

    // The same reason means different things per tray: Trigger toggles on StatusNotifier but not
    // on XEmbed, where DoubleClick does.
    void toggles_data()
    {
        QTest::addColumn<Kind>("kind");
        // The reason travels as an int and is cast back in toggles(), so the Qt enum needs no
        // metatype declaration here.
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("XEmbed double-click") << Kind::XEmbed << int(QSystemTrayIcon::DoubleClick) << true;
        QTest::newRow("XEmbed single click") << Kind::XEmbed << int(QSystemTrayIcon::Trigger) << false;
        QTest::newRow("XEmbed middle click") << Kind::XEmbed << int(QSystemTrayIcon::MiddleClick) << false;
        QTest::newRow("XEmbed menu") << Kind::XEmbed << int(QSystemTrayIcon::Context) << false;
        QTest::newRow("SNI Activate") << Kind::StatusNotifier << int(QSystemTrayIcon::Trigger) << true;
        QTest::newRow("SNI SecondaryActivate") << Kind::StatusNotifier << int(QSystemTrayIcon::MiddleClick) << false;
        QTest::newRow("SNI menu") << Kind::StatusNotifier << int(QSystemTrayIcon::Context) << false;
        QTest::newRow("SNI unknown") << Kind::StatusNotifier << int(QSystemTrayIcon::Unknown) << false;
    }

    void toggles()
    {
        QFETCH(Kind, kind);
        QFETCH(int, reason);
        QFETCH(bool, toggles);
        QCOMPARE(TrayHost::togglesLights(kind, QSystemTrayIcon::ActivationReason(reason)), toggles);
    }

    // States count from 1 but modes from 0, and a mode of -1 gives an empty name.
    void controlPropertyValues()
    {
        QCOMPARE(LightsControl::stateName(1), QStringLiteral("off"));
        QCOMPARE(LightsControl::stateName(2), QStringLiteral("on"));
        QCOMPARE(LightsControl::stateName(3), QStringLiteral("error"));
        QCOMPARE(LightsControl::modeName(0), QStringLiteral("lumivex"));
        QCOMPARE(LightsControl::modeName(1), QStringLiteral("backlight"));
        QCOMPARE(LightsControl::modeName(2), QStringLiteral("mood-lamp"));
        QCOMPARE(LightsControl::modeName(-1), QString());
    }
};

// A QCoreApplication is enough, because QSystemTrayIcon serves here just for its enum values and
// no icon is created.
QTEST_GUILESS_MAIN(TestTrayHost)
#include "tst_trayhost.moc"
