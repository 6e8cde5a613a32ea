// Why a port failed, as the tray's tooltip tells it: the texts made from the
// facts, then the real window against a stored port that is not there, a port
// another process holds, and a root-owned terminal opened by an ordinary user.
//
// Ports are pseudo-terminals of this test linked into /dev under names that
// carry the process id; nothing else is ever opened.
#include "views/window.h"
#include "engine/lightengine.h"
#include "outputs/serialoutput.h"
#include "views/advancedpanel.h"
#include "views/areapanel.h"
#include "views/colorspanel.h"
#include "views/hardwarepanel.h"
#include "views/mainpanel.h"
#include "views/tray.h"

#include "device/portfailure.h"
#include "testpty.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so the struct is
// declared to it here, at global scope and ahead of its use in texts_data().
Q_DECLARE_METATYPE(PortFailure::Facts)

class WindowProbe
{
public:
    explicit WindowProbe(Window &w) : w(w) {}
    // Held by reference: the window must outlive the probe, so tests declare the Window first and
    // the probe after it.
    Window &w;
    QString trayTip() const { return w.tray->trayIcon->toolTip(); }
    // Calls the engine directly instead of going through the tray. The tests read the tooltip
    // right after this returns, without running an event loop, so they depend on the text being
    // updated within the call.
    void on() { w.engine->on_lumivex(); }
    void off() { w.engine->off_lumivex(); }
    void close() { w.engine->closeOutput(); }
};

namespace {

// First line of the tooltip after a failure; the reason follows on the next line.
// PortFailure::describe() returns the reason alone, so the window tests put this in front and
// texts() does not.
const QString Error = QStringLiteral("Error\n");

QString uniqueName(const QString &suffix)
{
    return QStringLiteral("ttyLvxPf%1%2").arg(QCoreApplication::applicationPid()).arg(suffix);
}

// Must run before the Window is constructed, with `dir` as the working directory of the process
// that builds it. Opening for writing truncates, so each call replaces the port an earlier test
// stored, and the file is flushed and closed on return.
void writeSettings(const QString &dir, const QString &port)
{
    QFile f(dir + QStringLiteral("/settings.ini"));
    f.open(QIODevice::WriteOnly);
    f.write("[General]\nChannels=24\nWorkMode=1\nDelay=40\nComPort=" + port.toUtf8() + "\n");
}

// The unprivileged side of deniedToAnOrdinaryUser(): the window, started as
// that user in the working directory the parent prepared, switches the
// lights on and prints its tooltip.
int deniedChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    Window w;
    WindowProbe p(w);
    p.on();
    // Nothing else may go to standard output, not even a closing newline: the parent compares
    // everything printed here with the expected tooltip.
    std::printf("%s", p.trayTip().toUtf8().constData());
    return 0;
}

} // namespace

class TestPortFailure : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString startDir;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        startDir = QDir::currentPath();
        // The window finds settings.ini through the working directory, so the whole test run moves
        // into the temporary folder.
        QDir::setCurrent(dir.path());
    }

    // Leaves the folder before the destructor of `dir` removes it.
    void cleanupTestCase() { QDir::setCurrent(startDir); }

    void texts_data()
    {
        QTest::addColumn<PortFailure::Facts>("facts");
        QTest::addColumn<QString>("text");

        // Facts as constructed, with an empty port name: that alone selects this text.
        PortFailure::Facts none;
        QTest::newRow("no port chosen") << none << "No port is chosen: choose one on the Advanced tab.";

        PortFailure::Facts missing;
        missing.port = QStringLiteral("ttyUSB0");
        missing.systemError = QStringLiteral("No such file or directory");
        QTest::newRow("missing")
            << missing << "Port ttyUSB0 does not exist (any more): plug the device in or choose another port.";
        // Absence outranks loss: with `exists` still false, setting `lost` changes nothing and the
        // text stays that of the missing port.
        PortFailure::Facts unplugged = missing;
        unplugged.lost = true;
        QTest::newRow("unplugged while in use")
            << unplugged << "Port ttyUSB0 does not exist (any more): plug the device in or choose another port.";

        PortFailure::Facts held;
        held.port = QStringLiteral("ttyUSB0");
        held.exists = true;
        held.holderPid = 4242;
        held.holderName = QStringLiteral("minicom");
        held.denied = true;  // a lock counts first: joining a group would not help
        QTest::newRow("held, program known")
            << held << "Another program holds port ttyUSB0: minicom (process 4242). Close it and switch the lights on again.";
        PortFailure::Facts busy;
        busy.port = QStringLiteral("ttyACM0");
        busy.exists = true;
        // The system reports the port as busy but no holder is known, so the sentence ends after
        // the port name, without a program or process number.
        busy.busyError = true;
        QTest::newRow("busy without a lock")
            << busy << "Another program holds port ttyACM0. Close it and switch the lights on again.";

        PortFailure::Facts dialout;
        dialout.port = QStringLiteral("ttyUSB0");
        dialout.exists = true;
        dialout.denied = true;
        dialout.group = QStringLiteral("dialout");
        dialout.groupMayWrite = true;
        dialout.systemError = QStringLiteral("Permission denied");
        QTest::newRow("denied, the group may write")
            << dialout << "You may not open port ttyUSB0. Join the group \"dialout\" that owns it, then log out and in again.";
        // Differs from the row above only in `groupMayWrite`. The group name is still filled in,
        // yet the text must leave it out, because joining that group would not open the port.
        PortFailure::Facts ownerOnly = dialout;
        ownerOnly.groupMayWrite = false;
        QTest::newRow("denied, the group may not write either")
            << ownerOnly << "You may not open port ttyUSB0, and its group may not either: ask your administrator.";

        // The port still exists, so unlike the unplugged case the system's own error text is
        // shown.
        PortFailure::Facts lost;
        lost.port = QStringLiteral("ttyV0");
        lost.exists = true;
        lost.lost = true;
        lost.systemError = QStringLiteral("Input/output error");
        QTest::newRow("failed while in use") << lost << "Port ttyV0 failed while in use: Input/output error";

        // The fallback: no holder, no denial, not lost. It carries the same system error as the
        // row above, so only `lost` decides between "failed while in use" and "could not be
        // opened".
        PortFailure::Facts other;
        other.port = QStringLiteral("ttyS4");
        other.exists = true;
        other.systemError = QStringLiteral("Input/output error");
        QTest::newRow("anything else") << other << "Port ttyS4 could not be opened: Input/output error";
    }

    void texts()
    {
        QFETCH(PortFailure::Facts, facts);
        QFETCH(QString, text);
        QCOMPARE(PortFailure::describe(facts), text);
    }

    void devicePath_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("path");
        // Only a bare name gets /dev/ in front; a path, absolute or starting with "./", passes
        // through unchanged.
        QTest::newRow("name") << "ttyUSB0" << "/dev/ttyUSB0";
        QTest::newRow("absolute path") << "/dev/pts/3" << "/dev/pts/3";
        QTest::newRow("relative path") << "./ttyX" << "./ttyX";
    }

    void devicePath()
    {
        QFETCH(QString, port);
        QFETCH(QString, path);
        QCOMPARE(PortFailure::devicePath(port), path);
    }

    // A stored port that is not plugged in: the debug line names no port, as
    // always, but the tooltip names the stored one.
    void storedPortMissing()
    {
        const QString name = uniqueName("gone");
        writeSettings(dir.path(), name);
        Window w;
        WindowProbe p(w);
        p.on();
        QCOMPARE(p.trayTip(),
                 Error + QStringLiteral("Port %1 does not exist (any more): plug the device in or choose another port.").arg(name));
        p.off();
    }

    // Another process holds the port; once it lets go, switching on works.
    void heldByAnotherProcess()
    {
        // Declared before the holder and the window, so it is destroyed after both and the
        // terminal outlives whoever has it open.
        TestPty pty;
        QVERIFY(pty.isValid());
        const QString name = uniqueName("held");
        QVERIFY(pty.link(name));
        QProcess holder;
        holder.start(QStringLiteral(LUMIVEX_HOLDPORT), {QStringLiteral("/dev/") + name});
        QVERIFY(holder.waitForStarted(10000));
        // A started process need not have the port yet. Waiting for its "held" line makes sure the
        // window meets a port already taken; without it the two would race.
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readAllStandardOutput(), QByteArray("held\n"));

        writeSettings(dir.path(), name);
        Window w;
        WindowProbe p(w);
        p.on();
        QCOMPARE(p.trayTip(), Error + QStringLiteral("Another program holds port %1: holdport (process %2). "
                                                     "Close it and switch the lights on again.")
                                          .arg(name).arg(holder.processId()));
        p.off();
        // End of input is the holder's signal to finish. Waiting for its exit ensures the port is
        // released before the second attempt.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));

        // The same window tries again: a failed attempt must not stick, and no restart or new
        // settings are needed.
        p.on();
        QCOMPARE(p.trayTip(), QStringLiteral("On"));
        p.off();
        p.close();
    }

    // A terminal owned by root, opened by an ordinary user: the tooltip says
    // so, and names the group to join only where joining it would help.
    void deniedToAnOrdinaryUser_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("group");  // empty: the terminal's own (tty)
        QTest::addColumn<QString>("text");
        QTest::newRow("root only, mode 0600")
            << 0600 << QString() << "You may not open port %1, and its group may not either: ask your administrator.";
        QTest::newRow("group dialout, mode 0660")
            << 0660 << "dialout" << "You may not open port %1. Join the group \"dialout\" that owns it, then log out and in again.";
    }

    void deniedToAnOrdinaryUser()
    {
        QFETCH(int, mode);
        QFETCH(QString, group);
        QFETCH(QString, text);
        // Root is needed to change the terminal's group and to start a process as another user.
        if (::geteuid() != 0)
            QSKIP("needs root, to hand a root-owned terminal to an ordinary user");
        const QString user = qEnvironmentVariable("LUMIVEX_TEST_USER");
        if (user.isEmpty())
            QSKIP("LUMIVEX_TEST_USER is unset: no ordinary user to run the window as (scripts/test sets it)");

        TestPty pty;
        QVERIFY(pty.isValid());
        const QString name = uniqueName("denied");
        QVERIFY(pty.link(name));
        const QByteArray path = QFile::encodeName(pty.path);
        // Applied to the terminal itself, since opening the link is checked against the
        // permissions of its target.
        QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
        if (!group.isEmpty()) {
            const struct group *g = ::getgrnam(group.toLocal8Bit().constData());
            // getgrnam() returns null where the system has no such group, which fails the row here
            // instead of crashing on the next line.
            QVERIFY(g);
            QCOMPARE(::chown(path.constData(), 0, g->gr_gid), 0);
        }

        // The user gets a folder of its own with a copy of this program: the
        // build tree may lie where only root can read.
        QTemporaryDir childDir;
        QVERIFY(childDir.isValid());
        // QTemporaryDir creates its folder for the owner alone. Mode 0755 lets the ordinary user
        // enter it, run the copy and read the settings, but not write there.
        QFile::setPermissions(childDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                   | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                   | QFile::ExeOther);
        const QString binary = childDir.filePath(QStringLiteral("tst_portfailure"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), binary));
        writeSettings(childDir.path(), name);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Makes main() in the copied program take the deniedChild() path instead of running the
        // tests again.
        env.insert(QStringLiteral("LUMIVEX_DENIED_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The runtime folder belongs to the user running the parent, not to the one the child runs
        // as.
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(childDir.path());
        child.start(QStringLiteral("runuser"), {QStringLiteral("-u"), user, QStringLiteral("--"), binary});
        QVERIFY(child.waitForFinished(60000));
        // A crash or a failing exit code is reported with the child's error output, before the
        // tooltip is compared.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAllStandardError().constData());
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), Error + text.arg(name));
    }
};

int main(int argc, char **argv)
{
    // Checked before any application object exists, because deniedChild() creates its own
    // QApplication and a process may have only one.
    if (qEnvironmentVariableIsSet("LUMIVEX_DENIED_CHILD"))
        return deniedChild(argc, argv);
    QApplication app(argc, argv);
    TestPortFailure test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_portfailure.moc"
