// What keeps a light dark before any frame is made, from the settings
// alone: the LEDs of all lights together are bounded (every frame of every
// light is built in the same run), and a serial port carries one light's
// frames only. The reasons are window texts, for the light's error state.
#ifndef LUMIVEX_LIGHTCHECKS_H
#define LUMIVEX_LIGHTCHECKS_H

#include "settings/settings.h"
#include "zones/screenspan.h"

#include <QString>

namespace LightChecks {

// The LEDs one frame of the light carries: along the edges their count,
// with the zone table one per started triplet of Channels.
int frameLeds(const LightSettings &light);
// Over the enabled lights.
int totalLeds(const Settings &s);

// Why light `number` stays dark: the enabled lights up to it (by number)
// carry more than LedLayout::MaxLeds together. The lights before it stay
// lit. Empty when it fits, and for a light that is not there or not enabled.
QString overLedLimit(const Settings &s, int number);

// Why light `number` stays dark: it sends to a serial port that an enabled
// light with a lower number sends to already. Empty otherwise (network
// outputs, no port chosen, a light not there or not enabled).
QString portTaken(const Settings &s, int number);

// The port a light opens on switching on ("/dev/" left off, as the port
// list names it); empty for a network output or none chosen.
QString serialPortOf(const LightSettings &light);

// The first of the two reasons above; empty for a light that may light.
QString darkReason(const Settings &s, int number);

// The screens the light follows on `screens` and the rectangle they span,
// or why it has none ("Screen HDMI-1 is not connected."): its screen
// numbers (LightSettings::screenSelection()) with its screen names.
ScreenSpan::Span spanOf(const LightSettings &light, const QVector<ScreenSpan::Screen> &screens);

} // namespace LightChecks

#endif
