// One serial port, as the program uses it: opened for writing only, its line
// parameters set one by one (each set answering whether the port took the
// value), reported by name, and written without ever waiting.
//
// A thin layer over QSerialPort. What it adds: the parameters only change on
// an open port; flow control is chosen by name; a write gives the system what
// it takes at once, hands the rest to the port and returns, while the event
// loop passes the rest on as the line takes it; a frame that comes while the line has not yet taken the
// previous one is dropped, never queued; a line that takes nothing for five
// seconds counts as a lost device; and a device that goes away under the open
// port (unplugged, far end of a pseudo-terminal closed) closes the port and
// is reported once through deviceGone(), instead of the endless stream of
// resource errors that QSerialPort gives on Linux until the port is closed.
#ifndef LUMIVEX_ABSTRACTSERIAL_H
#define LUMIVEX_ABSTRACTSERIAL_H

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QSerialPort>
#include <QString>

class QTimer;

class AbstractSerial : public QObject
{
    Q_OBJECT

public:
    // Bytes handed over and not taken by the line for this long: the device is lost.
    static constexpr int StallTimeoutMs = 5000;

    explicit AbstractSerial(QObject *parent = nullptr);
    ~AbstractSerial() override;

    // Takes effect at the next open; ignored while the port is open.
    void setDeviceName(const QString &name);
    QString deviceName() const;

    bool open(QIODevice::OpenMode mode);
    bool isOpen() const;
    QIODevice::OpenMode openMode() const;
    void close();
    // The serial layer's text for the last failure (of open(), for instance).
    QString errorString() const;

    // Each answers whether the port took the value; a refused value leaves the
    // previous one in force. All refuse while the port is closed.
    bool setBaudRate(qint32 rate);
    bool setDataBits(QSerialPort::DataBits bits);
    bool setParity(QSerialPort::Parity parity);
    bool setStopBits(QSerialPort::StopBits stopBits);
    // "Disable", "Hardware" or "Xon/Xoff"; any other name is refused.
    bool setFlowControl(const QString &name);
    bool setDtr(bool on);
    bool setRts(bool on);

    // The parameters in force, by the names of device/serialnames.h.
    QString baudRateName() const;
    QString dataBitsName() const;
    QString parityName() const;
    QString stopBitsName() const;
    QString flowControlName() const;
    QString openModeName() const;
    // The terminal's inter-character timer in milliseconds (never set by the program).
    int charIntervalTimeout() const;

    // Hands the bytes to the port and returns at once with their count. While
    // the line has not yet taken everything handed over before, the bytes are
    // dropped and 0 is returned: the device gets whole frames, the newest one
    // once the line moves again, and nothing piles up. -1: the port is not open.
    // A line that then takes nothing for StallTimeoutMs, or a device that
    // fails, closes the port and emits deviceGone() from the event loop.
    qint64 write(const QByteArray &data);
    // Bytes handed over that the line has not taken yet.
    qint64 bytesPending() const;
    // Waits, `timeoutMs` at most, until everything handed over has left the
    // port and the system's own buffer: true when it has (or the port is
    // closed). For the last frame before the program ends; frames never wait.
    bool waitForWritten(int timeoutMs);

signals:
    // Emitted at most once per opening, after the port has been closed.
    void deviceGone(const QString &reason);

private:
    void newPort();
    void onErrorOccurred(QSerialPort::SerialPortError error);
    void onBytesWritten();
    void onStalled();
    void lose(const QString &reason);

    QSerialPort *port = nullptr;
    QString name;
    // Runs while bytes wait for the line; every piece the line takes restarts it.
    QTimer *stallTimer;
    bool goneReported = false;
    bool losing = false;
    // The open port's writes never wait: frames are written straight away.
    bool writeNowOk = false;
};

#endif
