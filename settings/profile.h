// Named sets of the values that all lights share: the mode, the colour
// sliders, the threshold, smoothing, black bars, each light's gamma and the
// refresh delay. A film, a game and an evening of reading each want their
// own.
//
// "Default" is what the top-level keys of the file hold; every further
// profile is a group [Profile_<n>] (n = 2 … 32) with its Name and the same
// keys (the gamma of lights 2 … 8 as LightN/Gamma inside it). The values in
// effect are always the current profile's and live in the settings value
// itself (settings/settings.h); the list keeps the others. The operations
// on the list are in settings/profiles.h.
#ifndef LUMIVEX_PROFILE_H
#define LUMIVEX_PROFILE_H

#include <QString>
#include <QVector>

#include <array>

struct ProfileValues
{
    static constexpr int Lights = 8;

    int workMode = 0;
    int brightness = 192;
    int saturation = 96;
    int red = 128;
    int green = 128;
    int blue = 128;
    int threshold = 0;
    int smoothing = 0;
    bool blackBars = false;
    int delay = 40;
    // The gamma of light number i + 1; kept for numbers no light has now.
    std::array<double, Lights> gamma{{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}};

    bool operator==(const ProfileValues &o) const
    {
        return workMode == o.workMode && brightness == o.brightness && saturation == o.saturation
            && red == o.red && green == o.green && blue == o.blue && threshold == o.threshold
            && smoothing == o.smoothing && blackBars == o.blackBars && delay == o.delay && gamma == o.gamma;
    }
    bool operator!=(const ProfileValues &o) const { return !(*this == o); }
};

struct Profile
{
    static constexpr int DefaultGroup = 1;  // the top-level keys
    static constexpr int FirstGroup = 2;
    static constexpr int LastGroup = 32;

    QString name;
    int group = DefaultGroup;  // n of [Profile_<n>]; DefaultGroup for "Default"
    // The profile's values; the current one's are the settings value's own
    // (see Profiles::valuesOf()), this copy is brought up to date on a switch.
    ProfileValues values;

    bool isDefault() const { return group == DefaultGroup; }
};

struct ProfileList
{
    // "Default" first, then the others in the order of their groups.
    QVector<Profile> list{Profile{QStringLiteral("Default"), Profile::DefaultGroup, ProfileValues()}};
    int current = 0;  // position in `list`
    // Numbers of [Profile_<n>] groups in the file that hold no profile (no
    // Name, a name taken): left as they are, and no new profile takes them.
    QVector<int> groupsTaken;
};

#endif
