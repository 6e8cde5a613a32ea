// For the engine's own tests: settings under which a zone's colour is its
// mean, and the frame a serial light sends of some colours.
#ifndef LUMIVEX_TESTS_ENGINEVALUES_H
#define LUMIVEX_TESTS_ENGINEVALUES_H

#include "device/deviceframe.h"
#include "engine/colormath.h"
#include "settings/settings.h"

#include <QByteArray>
#include <QList>

// Brightness 255, no saturation, neutral gains, and the port `absentPort`,
// which does not exist.
inline Settings neutralSettings(const QString &absentPort)
{
    Settings s;
    s.brightness = 255;
    s.saturation = 0;
    s.currentPort = absentPort;
    return s;
}

inline QByteArray frameOf(const QList<ColorMath::Rgb> &colours)
{
    QByteArray f;
    DeviceFrame::start(f);
    for (const ColorMath::Rgb &c : colours)
        DeviceFrame::appendTriplet(f, c.r, c.g, c.b);
    return f;
}

#endif
