#include "engine/lightchecks.h"

#include "device/deviceframe.h"
#include "settings/choices.h"
#include "zones/ledlayout.h"

#include <QCoreApplication>

namespace LightChecks {

namespace {

// The window's context, where its texts are translated.
QString tr(const char *text)
{
    return QCoreApplication::translate("Window", text);
}

} // namespace

int frameLeds(const LightSettings &light)
{
    return light.ledEdges ? light.ledCount() : DeviceFrame::tripletCount(light.channels);
}

int totalLeds(const Settings &s)
{
    int total = 0;
    for (const LightSettings *l : s.allLights()) {
        if (l->enabled)
            total += frameLeds(*l);
    }
    return total;
}

QString overLedLimit(const Settings &s, int number)
{
    const LightSettings *light = s.light(number);
    if (!light || !light->enabled)
        return QString();
    int upTo = 0;
    for (const LightSettings *l : s.allLights()) {
        if (l->enabled && l->number <= number)
            upTo += frameLeds(*l);
    }
    if (upTo <= LedLayout::MaxLeds)
        return QString();
    return tr("With this light the lights have %1 LEDs together, more than the %2 that all lights may have.")
        .arg(upTo)
        .arg(LedLayout::MaxLeds);
}

QString serialPortOf(const LightSettings &light)
{
    if (light.output != Choices::OutputSerial && light.output != Choices::OutputAdalight)
        return QString();
    QString port = (light.currentPort.isEmpty() ? light.comPort : light.currentPort).trimmed();
    if (port.startsWith(QLatin1String("/dev/")))
        port.remove(0, 5);
    return port;
}

QString portTaken(const Settings &s, int number)
{
    const LightSettings *light = s.light(number);
    if (!light || !light->enabled)
        return QString();
    const QString port = serialPortOf(*light);
    if (port.isEmpty())
        return QString();
    for (const LightSettings *l : s.allLights()) {
        if (l->number < number && l->enabled && serialPortOf(*l) == port)
            return tr("Port %1 carries the frames of %2 already.")
                .arg(port, l->name.isEmpty() ? LightSettings::defaultName(l->number) : l->name);
    }
    return QString();
}

QString darkReason(const Settings &s, int number)
{
    const QString port = portTaken(s, number);
    return port.isEmpty() ? overLedLimit(s, number) : port;
}

ScreenSpan::Span spanOf(const LightSettings &light, const QVector<ScreenSpan::Screen> &screens)
{
    const ScreenSelection chosen = light.screenSelection();
    return ScreenSpan::resolve(chosen.all, chosen.numbers, ScreenSpan::splitNames(light.screenName), screens);
}

} // namespace LightChecks
