// The LED controller on a serial port: the frame of 0xFF followed by one red,
// green, blue triplet per colour (device/deviceframe.h), written to the port
// without ever waiting (device/abstractserial.h).
//
// Opening reports the port's parameters before and after they are set, and a
// refused value on a line of its own. The device needs a second after opening.
// A device that goes away is reported once, with the reason found for it.
#ifndef LUMIVEX_SERIALOUTPUT_H
#define LUMIVEX_SERIALOUTPUT_H

#include "outputs/lightoutput.h"

class AbstractSerial;

class SerialOutput : public LightOutput
{
    Q_OBJECT

public:
    static constexpr int SettleMs = 1000;

    explicit SerialOutput(QObject *parent = nullptr);
    ~SerialOutput() override;

    bool open(const Settings &settings) override;
    bool isOpen() const override;
    void close() override;
    int settleMs() const override { return SettleMs; }
    bool send(const QVector<ColorMath::Rgb> &colours) override;
    QByteArray lastFrame() const override { return frame; }
    QString failure() const override { return failureText; }

    // Writes a frame as it is; false when the port is not open.
    bool write(const QByteArray &bytes);

    AbstractSerial *port() const { return serialPort; }

private:
    void onDeviceGone(const QString &reason);

    // Lives as long as the output, from the program's first steps on.
    AbstractSerial *serialPort = nullptr;
    // Built anew by every run, reused from run to run.
    QByteArray frame;
    QString failureText;
};

#endif
