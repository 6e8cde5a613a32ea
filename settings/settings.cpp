#include "settings/settings.h"

#include <QCoreApplication>

QString LightSettings::defaultName(int number)
{
    return QCoreApplication::translate("Window", "Light %1").arg(number);
}

const LightSettings *Settings::light(int number) const
{
    if (number == 1)
        return this;
    for (const LightSettings &l : lights) {
        if (l.number == number)
            return &l;
    }
    return nullptr;
}

LightSettings *Settings::light(int number)
{
    if (number == 1)
        return this;
    // Through the list's own non-const access: a list shared with a copy of
    // the value is copied first, so a change reaches this value alone.
    for (LightSettings &l : lights) {
        if (l.number == number)
            return &l;
    }
    return nullptr;
}

const LightSettings &Settings::lightOrFirst(int number) const
{
    const LightSettings *l = light(number);
    return l ? *l : *this;
}

LightSettings &Settings::lightOrFirst(int number)
{
    LightSettings *l = light(number);
    return l ? *l : *this;
}

QVector<const LightSettings *> Settings::allLights() const
{
    QVector<const LightSettings *> all{this};
    for (const LightSettings &l : lights)
        all << &l;
    return all;
}

int Settings::freeLightNumber() const
{
    for (int n = 2; n <= MaxLights; ++n) {
        if (!light(n))
            return n;
    }
    return 0;
}

bool Settings::putLight(const LightSettings &light)
{
    if (light.number < 2 || light.number > MaxLights)
        return false;
    int at = 0;
    while (at < lights.size() && lights.at(at).number < light.number)
        ++at;
    if (at < lights.size() && lights.at(at).number == light.number)
        lights[at] = light;
    else
        lights.insert(at, light);
    return true;
}

void Settings::removeLight(int number)
{
    lights.removeIf([number](const LightSettings &l) { return l.number == number; });
}
