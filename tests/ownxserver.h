// An X server of the test's own (Xvfb), for tests that press keys (presses on
// the shared test display would reach the other tests running beside them) or
// change the display's size.
// Started before the application object, stopped by its PID.
//
//   int main(int argc, char **argv) { return OwnXServer::run<TestClass>(argc, argv); }
// or, where the tests reach the server: OwnXServer::run<TestClass>(argc, argv, server, size).
#ifndef LUMIVEX_OWNXSERVER_H
#define LUMIVEX_OWNXSERVER_H

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class OwnXServer
{
public:
    ~OwnXServer() { stop(); }

    // `size` as WxH; `extra` are further Xvfb arguments (TCP stays off unless
    // they ask for "-listen").
    bool start(const QString &size = QStringLiteral("1024x768"), const QStringList &extra = {})
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        QList<QByteArray> args = {"Xvfb", "-displayfd", QByteArray::number(fds[1]), "-noreset",
                                  "-screen", "0", size.toLatin1() + "x24"};
        for (const QString &e : extra)
            args.append(e.toLatin1());
        if (!extra.contains(QStringLiteral("-listen"))) {
            args.append("-nolisten");
            args.append("tcp");
        }
        std::vector<char *> argv;
        for (QByteArray &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // gone with the test, even when it crashes
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execvp("Xvfb", argv.data());
            _exit(127);
        }
        ::close(fds[1]);
        QByteArray number;
        pollfd p{fds[0], POLLIN, 0};
        while (pid > 0 && !number.endsWith('\n') && poll(&p, 1, 20000) > 0) {
            char c;
            if (::read(fds[0], &c, 1) != 1)
                break;
            number.append(c);
        }
        ::close(fds[0]);
        display = number.trimmed().isEmpty() ? -1 : number.trimmed().toInt();
        return display >= 0;
    }

    void stop()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }

    QByteArray name() const { return ':' + QByteArray::number(display); }

    template <typename Test>
    static int run(int argc, char **argv)
    {
        OwnXServer server;
        return run<Test>(argc, argv, server);
    }

    // The same on `server`, which the tests may reach (to change its size,
    // or to draw on it), started at `size`.
    template <typename Test>
    static int run(int argc, char **argv, OwnXServer &server,
                   const QString &size = QStringLiteral("1024x768"))
    {
        if (!server.start(size)) {
            std::fprintf(stderr, "Xvfb did not start\n");
            return 1;
        }
        qputenv("DISPLAY", server.name());
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        int rc;
        {
            QApplication app(argc, argv);
            Test test;
            rc = QTest::qExec(&test, argc, argv);
        }
        server.stop();
        return rc;
    }

    pid_t pid = -1;
    int display = -1;
};

#endif
