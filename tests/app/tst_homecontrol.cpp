// The MQTT topics against the real window and a real broker (Debian's
// mosquitto, started here on free loopback ports and stopped at the end):
// the box's settings taken at "Apply", a password typed into the box kept in
// the secret store (gnome-keyring-daemon on a session bus of the test's own)
// and used, a new base topic moved to, and changes made with the window's own
// controls published.
#include "app/homecontrol.h"
#include "engine/lightengine.h"
#include "views/colorspanel.h"
#include "views/mqttbox.h"
#include "views/window.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

class WindowProbe
{
public:
    explicit WindowProbe(Window &w) : w(w) {}
    Window &w;
    QPushButton *applyButton() const { return w.applyButton; }
    QSlider *brightnessSlider() const { return w.colors->brightnessSlider; }
    QSlider *redSlider() const { return w.colors->redSlider; }
};

class TestHomeControl : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString startDir;
    QProcess broker;
    QProcess sessionBus;
    QProcess keyring;
    int port = 0;      // anyone may connect
    int authPort = 0;  // user "lumi", password "typed pass"

    static int freePort()
    {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
    }

    static bool run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // The retained message of `topic`, empty when there is none.
    QByteArray retained(const QString &topic)
    {
        QProcess sub;
        sub.start(QStringLiteral("mosquitto_sub"), {"-h", "127.0.0.1", "-p", QString::number(port), "-t", topic,
                                                    "-C", "1", "-W", "2", "--retained-only"});
        // The event loop runs meanwhile: the program's own client goes on.
        QDeadlineTimer deadline(5000);
        while (sub.state() != QProcess::NotRunning && !deadline.hasExpired())
            QTest::qWait(20);
        return sub.readAllStandardOutput().trimmed();
    }

    QJsonObject state(const QString &base) { return QJsonDocument::fromJson(retained(base + "/state")).object(); }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("mosquitto"), {"/usr/sbin", "/usr/bin"}).isEmpty())
            QSKIP("mosquitto is not installed (scripts/deps test)");
        QVERIFY(dir.isValid());
        startDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        port = freePort();
        authPort = freePort();
        QVERIFY(port > 0 && authPort > 0 && port != authPort);
        const QString passwords = dir.filePath("broker.passwd");
        QVERIFY(run(QStringLiteral("mosquitto_passwd"), {"-b", "-c", passwords, "lumi", "typed pass"}));
        QFile::setPermissions(passwords, QFile::ReadOwner | QFile::WriteOwner);
        QFile conf(dir.filePath("broker.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("user %1\nper_listener_settings true\npersistence false\n"
                                  "listener %2 127.0.0.1\nallow_anonymous true\n"
                                  "listener %3 127.0.0.1\nallow_anonymous false\npassword_file %4\n")
                       .arg(qEnvironmentVariable("USER", QStringLiteral("root")))
                       .arg(port)
                       .arg(authPort)
                       .arg(passwords)
                       .toUtf8());
        conf.close();
        broker.start(QStandardPaths::findExecutable(QStringLiteral("mosquitto"), {"/usr/sbin", "/usr/bin"}),
                     {"-c", conf.fileName()});
        QVERIFY(broker.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(
            [this] {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, quint16(port));
                return s.waitForConnected(200);
            }(),
            10000);
    }

    void cleanupTestCase()
    {
        for (QProcess *p : {&keyring, &sessionBus, &broker}) {
            p->terminate();
            p->waitForFinished(5000);
        }
        QDir::setCurrent(startDir);
    }

    void init()
    {
        QFile f(dir.filePath("settings.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[General]\nComPort=ttyLumivexAbsent\nChannels=3\nWorkMode=1\nBrightness=100\n");
    }

    // First, before any window has asked for the session bus: the secret
    // store lives on a bus of the test's own, its files in the test's folder.
    void passwordTypedAtApplyIsKeptAndUsed()
    {
        for (const char *tool : {"dbus-daemon", "gnome-keyring-daemon"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP("no secret store to test with (scripts/deps test)");
        }
        // Nothing started on demand: the secret store is the test's own, unlocked.
        QFile busConf(dir.filePath("bus.conf"));
        QVERIFY(busConf.open(QIODevice::WriteOnly));
        busConf.write(QStringLiteral("<busconfig><type>session</type><listen>unix:path=%1</listen><auth>EXTERNAL</auth>"
                                     "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                                     "</policy></busconfig>")
                          .arg(dir.filePath("bus"))
                          .toUtf8());
        busConf.close();
        sessionBus.start(QStringLiteral("dbus-daemon"), {"--nofork", "--print-address=1", "--config-file=" + busConf.fileName()});
        QVERIFY(sessionBus.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(sessionBus.canReadLine(), 10000);
        const QByteArray address = sessionBus.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qputenv("HOME", QFile::encodeName(dir.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("share")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
        keyring.start(QStringLiteral("gnome-keyring-daemon"), {"--foreground", "--unlock", "--components=secrets"});
        QVERIFY(keyring.waitForStarted());
        keyring.write("keyring pass");
        keyring.closeWriteChannel();
        QTRY_VERIFY_WITH_TIMEOUT(run(QStringLiteral("dbus-send"),
                                     {"--session", "--print-reply", "--dest=org.freedesktop.secrets",
                                      "/org/freedesktop/secrets", "org.freedesktop.DBus.Peer.Ping"}),
                                 20000);

        {
            QSettings ini(dir.filePath("settings.ini"), QSettings::IniFormat);
            ini.setValue("MqttHost", "127.0.0.1");
            ini.setValue("MqttPort", authPort);
            ini.setValue("MqttUser", "lumi");
            ini.setValue("MqttTopic", "test/password");
        }
        Window w;
        WindowProbe p(w);
        HomeControl home(&w);
        home.start();
        MqttBox *box = w.mqttBox();
        // Nothing kept yet: the broker refuses.
        QTRY_VERIFY_WITH_TIMEOUT(box->statusLabel->text().endsWith(QStringLiteral(": not authorised")), 15000);

        box->passwordLineEdit->setText(QStringLiteral("typed pass"));
        p.applyButton()->click();
        QVERIFY(box->passwordLineEdit->text().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(home.link()->isConnected(), 15000);
        QCOMPARE(box->passwordLabel->text(), QStringLiteral("Password: from the secret store"));
        QFile ini(dir.filePath("settings.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(!ini.readAll().contains("typed pass"));
        QVERIFY(!p.w.findChild<QSystemTrayIcon *>()->toolTip().contains(QStringLiteral("typed pass")));
    }

    void applyTakesTheBoxAndMovesTheBase()
    {
        Window w;
        WindowProbe p(w);
        HomeControl home(&w);
        home.start();
        QCOMPARE(w.mqttBox()->statusLabel->text(), QStringLiteral("MQTT: off"));
        QVERIFY(!home.link()->isConnected());

        MqttBox *box = w.mqttBox();
        box->hostLineEdit->setText(QStringLiteral("127.0.0.1"));
        box->portSpinBox->setValue(port);
        box->topicLineEdit->setText(QStringLiteral("test/one"));
        p.applyButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(home.link()->isConnected(), 10000);
        const QString where = QStringLiteral("127.0.0.1:%1").arg(port);
        QCOMPARE(box->statusLabel->text(), QStringLiteral("MQTT: connected to ") + where);
        QCOMPARE(retained("test/one/availability"), QByteArray("online"));
        QCOMPARE(state("test/one").value("brightness").toInt(), 100);
        QSettings ini(dir.filePath("settings.ini"), QSettings::IniFormat);
        QCOMPARE(ini.value("MqttTopic").toString(), QStringLiteral("test/one"));
        QCOMPARE(ini.value("MqttPort").toInt(), port);

        // Apply with nothing changed keeps the connection.
        int connections = 0;
        connect(home.link(), &MqttLink::connected, this, [&connections] { ++connections; });
        p.applyButton()->click();
        QTest::qWait(300);
        QCOMPARE(connections, 0);

        // Another base: the old one hears "offline", the new one "online".
        box->topicLineEdit->setText(QStringLiteral("test/two"));
        p.applyButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(connections, 1, 10000);
        QCOMPARE(retained("test/two/availability"), QByteArray("online"));
        QCOMPARE(retained("test/one/availability"), QByteArray("offline"));

        // No broker any more: MQTT off, and the old base told so.
        box->hostLineEdit->clear();
        p.applyButton()->click();
        QTRY_VERIFY(!home.link()->isConnected());
        QCOMPARE(box->statusLabel->text(), QStringLiteral("MQTT: off"));
        QCOMPARE(retained("test/two/availability"), QByteArray("offline"));
    }

    // A change made with the window's controls is published at once.
    void windowChangesArePublished()
    {
        {
            QSettings ini(dir.filePath("settings.ini"), QSettings::IniFormat);
            ini.setValue("MqttHost", "127.0.0.1");
            ini.setValue("MqttPort", port);
            ini.setValue("MqttTopic", "test/window");
        }
        Window w;
        WindowProbe p(w);
        HomeControl home(&w);
        home.start();
        QTRY_VERIFY_WITH_TIMEOUT(home.link()->isConnected(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(state("test/window").value("brightness").toInt(), 100, 5000);

        p.brightnessSlider()->setValue(33);
        p.redSlider()->setValue(250);
        QTRY_COMPARE_WITH_TIMEOUT(state("test/window").value("brightness").toInt(), 33, 5000);
        QCOMPARE(state("test/window").value("color").toObject().value("r").toInt(), 250);
        w.lightEngine()->setMode(2);
        QTRY_COMPARE_WITH_TIMEOUT(state("test/window").value("effect").toString(), QStringLiteral("Mood lamp"), 5000);
        w.setBlackBars(true);
        QTRY_COMPARE_WITH_TIMEOUT(retained("test/window/blackbars"), QByteArray("ON"), 5000);
    }

    // The profiles' select: its options follow the list made, renamed and
    // cut down on the Main tab, and each switch is the retained state.
    void profileListIsAnnouncedAnew()
    {
        {
            QSettings ini(dir.filePath("settings.ini"), QSettings::IniFormat);
            ini.setValue("MqttHost", "127.0.0.1");
            ini.setValue("MqttPort", port);
            ini.setValue("MqttTopic", "test/profiles");
            ini.setValue("MqttId", "lumivex_profiles");
        }
        Window w;
        HomeControl home(&w);
        home.start();
        QTRY_VERIFY_WITH_TIMEOUT(home.link()->isConnected(), 10000);
        const QString topic = QStringLiteral("homeassistant/select/lumivex_profiles_profile/config");
        const auto options = [&] {
            return QJsonDocument::fromJson(retained(topic)).object().value("options").toVariant().toStringList();
        };
        QTRY_COMPARE_WITH_TIMEOUT(options(), QStringList{"Default"}, 5000);
        QCOMPARE(retained("test/profiles/profile"), QByteArray("Default"));

        QCOMPARE(w.createProfile(QStringLiteral("Film")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(options(), (QStringList{"Default", "Film"}), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(retained("test/profiles/profile"), QByteArray("Film"), 5000);
        QCOMPARE(w.renameProfile(QStringLiteral("Film"), QStringLiteral("Cinema")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(options(), (QStringList{"Default", "Cinema"}), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(retained("test/profiles/profile"), QByteArray("Cinema"), 5000);
        QVERIFY(w.removeProfile(QStringLiteral("Cinema")));
        QTRY_COMPARE_WITH_TIMEOUT(options(), QStringList{"Default"}, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(retained("test/profiles/profile"), QByteArray("Default"), 5000);
    }
};

QTEST_MAIN(TestHomeControl)
#include "tst_homecontrol.moc"
