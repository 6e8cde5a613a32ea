// One serial port, opened for writing only (first cut; the full parameter
// interface comes with the device link).
#ifndef LUMIVEX_ABSTRACTSERIAL_H
#define LUMIVEX_ABSTRACTSERIAL_H

#include <QByteArray>
#include <QObject>
#include <QString>

class QSerialPort;

class AbstractSerial : public QObject
{
    Q_OBJECT

public:
    explicit AbstractSerial(QObject *parent = nullptr);
    ~AbstractSerial() override;

    void setDeviceName(const QString &name);
    QString deviceName() const;
    bool openWriteOnly();
    bool isOpen() const;
    void close();
    // Synchronous; -1 when the write failed.
    qint64 write(const QByteArray &data);

signals:
    // The device went away under an open port (unplugged, far end closed).
    void deviceGone(const QString &reason);

private:
    QSerialPort *port;
};

#endif
