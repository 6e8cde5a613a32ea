// The LED controller on a serial port: the frame of 0xFF followed by one
// triplet per colour in the chosen colour order (red, green, blue as
// device/deviceframe.h has it, unless the strip wants another), written to
// the port without ever waiting (device/abstractserial.h).
//
// Opening reports the port's parameters before and after they are set, and a
// refused value on a line of its own. The device needs a second after opening.
// A device that goes away is reported once, with the reason found for it.
#ifndef LUMIVEX_SERIALOUTPUT_H
#define LUMIVEX_SERIALOUTPUT_H

#include "outputs/colororder.h"
#include "outputs/lightoutput.h"

class AbstractSerial;

class SerialOutput : public LightOutput
{
    Q_OBJECT

public:
    static constexpr int SettleMs = 1000;

    explicit SerialOutput(QObject *parent = nullptr);
    ~SerialOutput() override;

    bool open(const LightSettings &settings) override;
    bool isOpen() const override;
    QVariantList opening(const LightSettings &settings) const override;
    void close() override;
    int settleMs() const override { return SettleMs; }
    bool send(const QVector<ColorMath::Rgb> &colours) override;
    bool frameLeft() const override { return left; }
    // Waits for the port and the system to pass the frame on to the line.
    void flush(int timeoutMs) override;
    QByteArray lastFrame() const override { return frame; }
    QString failure() const override { return failureText; }

    // Writes a frame as it is; false when the port is not open.
    bool write(const QByteArray &bytes);

    AbstractSerial *port() const { return serialPort; }

protected:
    // Fills `out` with the device's bytes for `count` colours (never more
    // than the strip may have), each LED's triplet in `order`. Outputs of
    // other firmware on the same line build their own frame here and share
    // everything else.
    virtual void buildFrame(QByteArray &out, const ColorMath::Rgb *colours, int count,
                            ColorOrder::Order order);

private:
    void onDeviceGone(const QString &reason);

    // Lives as long as the output, from the program's first steps on.
    AbstractSerial *serialPort = nullptr;
    // Built anew by every run, reused from run to run.
    QByteArray frame;
    // Read at every opening.
    ColorOrder::Order order = ColorOrder::RGB;
    QString failureText;
    bool left = false;
};

#endif
