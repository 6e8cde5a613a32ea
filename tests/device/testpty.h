// A real serial line for the tests: a pseudo-terminal pair. The program opens
// the far side (`path`, or a /dev link to it); the test reads what arrives at
// the master side, and can pull the line away as an unplugged device would.
#ifndef LUMIVEX_TESTPTY_H
#define LUMIVEX_TESTPTY_H

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QThread>

#include <cstdio>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

class TestPty
{
public:
    TestPty()
    {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return;
        path = QString::fromLocal8Bit(name);
        termios tio{};
        tcgetattr(slave, &tio);
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~TestPty()
    {
        unlink();
        pull();
    }
    TestPty(const TestPty &) = delete;
    TestPty &operator=(const TestPty &) = delete;

    bool isValid() const { return master >= 0; }

    // A terminal keeps its line settings between openings; this puts back
    // those of a fresh one: 9600 baud, 8 data bits, no parity, one stop bit,
    // no flow control.
    void resetLine()
    {
        termios tio{};
        tcgetattr(slave, &tio);
        cfmakeraw(&tio);
        cfsetspeed(&tio, B9600);
        tio.c_cflag &= ~(CSTOPB | PARENB | PARODD | CRTSCTS);
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
        tcsetattr(slave, TCSANOW, &tio);
    }

    // Makes the pseudo-terminal a port the program lists: /dev/<name>.
    bool link(const QString &name)
    {
        unlink();
        linkPath = QStringLiteral("/dev/") + name;
        QFile::remove(linkPath);
        return QFile::link(path, linkPath);
    }
    void unlink()
    {
        if (!linkPath.isEmpty())
            QFile::remove(linkPath);
        linkPath.clear();
    }

    // Whatever has arrived so far.
    QByteArray drain()
    {
        QByteArray all;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                break;
            all.append(buf, int(n));
        }
        return all;
    }

    // Reads until `count` bytes have arrived or `ms` have passed. The port
    // hands its bytes on from the event loop, which runs meanwhile.
    QByteArray readBytes(int count, int ms = 3000)
    {
        QByteArray all;
        QDeadlineTimer deadline(ms);
        while (all.size() < count && !deadline.hasExpired()) {
            all += drain();
            if (all.size() < count) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
                QThread::msleep(2);
            }
        }
        return all;
    }

    // The far end stops reading and the line fills up: the test's own side
    // of the terminal writes into the buffer the reader would empty, until
    // the kernel takes no more. Reading again (drain()) frees it.
    int fill()
    {
        const int flags = fcntl(slave, F_GETFL);
        fcntl(slave, F_SETFL, flags | O_NONBLOCK);
        const QByteArray junk(4096, 'x');
        int total = 0;
        // The kernel moves bytes on to the reader's side a moment later and
        // then takes a few more: full means no room even after a pause.
        for (int round = 0; round < 50; ++round) {
            int now = 0;
            // Big pieces first, then single bytes: when no big piece fits,
            // the kernel's last buffer may still have room for small ones,
            // and a program writing small frames would use it.
            for (qsizetype piece = junk.size(); piece > 0; piece = piece > 1 ? 1 : 0) {
                for (;;) {
                    const ssize_t n = ::write(slave, junk.constData(), size_t(piece));
                    if (n <= 0)
                        break;
                    now += int(n);
                }
            }
            total += now;
            if (now == 0 && round > 0)
                break;
            QThread::msleep(50);
        }
        fcntl(slave, F_SETFL, flags);
        return total;
    }

    // The far end goes: both of the test's descriptors close, as when the
    // strip's process ends or a USB adapter is pulled.
    //
    // A link that stays must keep pointing nowhere: the kernel hands the
    // freed terminal number to the next terminal opened, perhaps another
    // test's strip, and a program still waiting for this port would then
    // write there. So the link is first turned, in one step, to a terminal
    // number beyond any the kernel gives out (at most 2^20 of them).
    void pull()
    {
        if (!linkPath.isEmpty()) {
            const QString turned = linkPath + QStringLiteral(".pulled");
            QFile::remove(turned);
            if (QFile::link(QStringLiteral("/dev/pts/99999999"), turned)
                && ::rename(QFile::encodeName(turned).constData(), QFile::encodeName(linkPath).constData()) != 0)
                QFile::remove(turned);
        }
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
        master = slave = -1;
    }

    int master = -1;
    int slave = -1;
    QString path;
    QString linkPath;
};

#endif
