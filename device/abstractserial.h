// One serial port, as the program uses it: opened for writing only, its line
// parameters set one by one (each set answering whether the port took the
// value), reported by name, and written synchronously.
//
// A thin layer over QSerialPort. What it adds: the parameters only change on
// an open port; flow control is chosen by name; the write hands the bytes over
// in bounded pieces and waits for each; and a device that goes away under the
// open port (unplugged, far end of a pseudo-terminal closed) closes the port
// and is reported once through deviceGone(), instead of the endless stream of
// resource errors that QSerialPort gives on Linux until the port is closed.
#ifndef LUMIVEX_ABSTRACTSERIAL_H
#define LUMIVEX_ABSTRACTSERIAL_H

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QSerialPort>
#include <QString>

class AbstractSerial : public QObject
{
    Q_OBJECT

public:
    // A frame is at most 43 bytes, so it always goes as one piece.
    static constexpr int WritePieceBytes = 512;
    static constexpr int WritePieceTimeoutMs = 5000;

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

    // Returns once every byte has been handed to the port (the count is
    // returned) or the write failed (-1). A failed write means the device is
    // gone: the port is closed and deviceGone() emitted before this returns.
    qint64 write(const QByteArray &data);

signals:
    // Emitted at most once per opening, after the port has been closed.
    void deviceGone(const QString &reason);

private:
    void onErrorOccurred(QSerialPort::SerialPortError error);
    void lose(const QString &reason);

    QSerialPort *port;
    QString name;
    // While write() waits inside QSerialPort, a failure is only noted; the port
    // is closed once QSerialPort has returned.
    bool writing = false;
    QString writeFailure;
    bool goneReported = false;
};

#endif
