// Where the lights' colours go. The engine hands an output one frame of
// colours per run, one colour per zone or LED in the strip's order (already
// corrected, gamma and smoothing applied); the output puts each colour's
// bytes in the chosen colour order, builds its device's bytes and sends them
// without waiting. Each kind of output is a file of its own behind this
// interface; outputs/outputfactory.h makes the one the settings choose.
#ifndef LUMIVEX_LIGHTOUTPUT_H
#define LUMIVEX_LIGHTOUTPUT_H

#include "capture/rgb.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVector>

struct LightSettings;

class LightOutput : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Opens the device with the settings' parameters, reporting on the debug
    // channel. False when it cannot be opened: failure() says why. An open
    // output stays as it is.
    virtual bool open(const LightSettings &settings) = 0;
    virtual bool isOpen() const = 0;
    // What an opening takes from `settings` (the device, its address, its
    // line, the colour order): two openings with equal lists reach the same
    // device the same way.
    virtual QVariantList opening(const LightSettings &settings) const = 0;
    virtual void close() = 0;

    // How long the device needs after opening before the first frame makes
    // sense (a controller that resets when its port opens); the engine waits
    // that long, handling switches meanwhile.
    virtual int settleMs() const = 0;

    // The least time between two frames the device is sent, in ms (0: as
    // often as the refresh asks). The engine holds back what would come
    // sooner and sends the latest colours once the time has passed.
    virtual int frameGapMs() const { return 0; }

    // Builds the frame of `colours` and sends it. False when the output is
    // not open: the frame is dropped.
    virtual bool send(const QVector<ColorMath::Rgb> &colours) = 0;
    // Whether the frame of the last send() left for the device: a line still
    // busy with the one before drops it, a network output drops frames
    // while its host is looked up or its network is down.
    virtual bool frameLeft() const { return true; }

    // Waits until what was sent has left the program, `timeoutMs` at most:
    // the last frame before quitting. Outputs that send at once need not wait.
    virtual void flush(int timeoutMs) { Q_UNUSED(timeoutMs); }

    // The bytes of the last frame built, sent or not.
    virtual QByteArray lastFrame() const = 0;

    // Why the last opening failed, or why the device was lost, in words for
    // the tray's tooltip; empty while nothing has failed since it last opened.
    virtual QString failure() const = 0;

signals:
    // The device went away while open; the output has already closed.
    void lost();
};

#endif
