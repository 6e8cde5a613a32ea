// Adalight-style firmware on a serial port: the same port, line settings,
// reports, settling time and loss handling as the serial output; only the
// frame differs. Its header ("Ada", the LED count, a checksum) lets the
// firmware find each frame's start even when a colour byte is 0xFF.
#ifndef LUMIVEX_ADALIGHTOUTPUT_H
#define LUMIVEX_ADALIGHTOUTPUT_H

#include "outputs/serialoutput.h"

class AdalightOutput : public SerialOutput
{
    Q_OBJECT

public:
    using SerialOutput::SerialOutput;

protected:
    void buildFrame(QByteArray &out, const ColorMath::Rgb *colours, int count,
                    ColorOrder::Order order) override;

private:
    // Reused from frame to frame, as the frame itself.
    QByteArray triplets;
};

#endif
