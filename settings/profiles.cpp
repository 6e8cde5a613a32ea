#include "settings/profiles.h"

namespace Profiles {

ProfileValues valuesOf(const Settings &s)
{
    ProfileValues v;
    v.workMode = s.workMode;
    v.brightness = s.brightness;
    v.saturation = s.saturation;
    v.red = s.red;
    v.green = s.green;
    v.blue = s.blue;
    v.threshold = s.threshold;
    v.smoothing = s.smoothing;
    v.blackBars = s.blackBars;
    v.delay = s.delay;
    // The numbers no light has keep what the current profile held for them.
    const int at = s.profiles.current;
    if (at >= 0 && at < s.profiles.list.size())
        v.gamma = s.profiles.list.at(at).values.gamma;
    for (const LightSettings *l : s.allLights()) {
        if (l->number >= 1 && l->number <= ProfileValues::Lights)
            v.gamma[std::size_t(l->number - 1)] = l->gamma;
    }
    return v;
}

void apply(const ProfileValues &v, Settings &s)
{
    s.workMode = v.workMode;
    s.brightness = v.brightness;
    s.saturation = v.saturation;
    s.red = v.red;
    s.green = v.green;
    s.blue = v.blue;
    s.threshold = v.threshold;
    s.smoothing = v.smoothing;
    s.blackBars = v.blackBars;
    s.delay = v.delay;
    s.gamma = v.gamma[0];
    for (LightSettings &l : s.lights) {
        if (l.number >= 1 && l.number <= ProfileValues::Lights)
            l.gamma = v.gamma[std::size_t(l.number - 1)];
    }
}

QStringList names(const Settings &s)
{
    QStringList out;
    for (const Profile &p : s.profiles.list)
        out << p.name;
    return out;
}

QString current(const Settings &s)
{
    return s.profiles.list.value(s.profiles.current).name;
}

int find(const Settings &s, const QString &name)
{
    for (int i = 0; i < s.profiles.list.size(); ++i) {
        if (s.profiles.list.at(i).name == name)
            return i;
    }
    return -1;
}

QString next(const Settings &s)
{
    const int count = s.profiles.list.size();
    if (count == 0)
        return QString();
    return s.profiles.list.at((s.profiles.current + 1) % count).name;
}

bool switchTo(Settings &s, const QString &name)
{
    const int to = find(s, name);
    if (to < 0)
        return false;
    const int from = s.profiles.current;
    if (from >= 0 && from < s.profiles.list.size())
        s.profiles.list[from].values = valuesOf(s);
    s.profiles.current = to;
    apply(s.profiles.list.at(to).values, s);
    return true;
}

NameProblem checkName(const Settings &s, const QString &name, int except)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return NameProblem::Empty;
    if (n.contains(QLatin1Char(',')) || n.contains(QLatin1Char('=')))
        return NameProblem::Separator;
    const int at = find(s, n);
    if (at >= 0 && at != except)
        return NameProblem::Taken;
    return NameProblem::None;
}

NameProblem create(Settings &s, const QString &name)
{
    const NameProblem problem = checkName(s, name);
    if (problem != NameProblem::None)
        return problem;
    int group = Profile::FirstGroup;
    const auto taken = [&s](int g) {
        if (s.profiles.groupsTaken.contains(g))
            return true;
        for (const Profile &p : s.profiles.list) {
            if (p.group == g)
                return true;
        }
        return false;
    };
    while (group <= Profile::LastGroup && taken(group))
        ++group;
    if (group > Profile::LastGroup)
        return NameProblem::NoRoom;
    Profile p;
    p.name = name.trimmed();
    p.group = group;
    p.values = valuesOf(s);
    int at = 0;
    while (at < s.profiles.list.size() && s.profiles.list.at(at).group < group)
        ++at;
    s.profiles.list.insert(at, p);
    if (at <= s.profiles.current)
        ++s.profiles.current;
    switchTo(s, p.name);
    return NameProblem::None;
}

NameProblem rename(Settings &s, const QString &from, const QString &to)
{
    const int at = find(s, from);
    if (at < 0)
        return NameProblem::NoSuchProfile;
    if (s.profiles.list.at(at).isDefault())
        return NameProblem::IsDefault;
    const NameProblem problem = checkName(s, to, at);
    if (problem != NameProblem::None)
        return problem;
    s.profiles.list[at].name = to.trimmed();
    s.profileRules.renameProfile(from, to.trimmed());
    return NameProblem::None;
}

bool remove(Settings &s, const QString &name)
{
    const int at = find(s, name);
    if (at < 0 || s.profiles.list.at(at).isDefault())
        return false;
    if (at == s.profiles.current)
        switchTo(s, s.profiles.list.at(0).name);
    s.profiles.list.removeAt(at);
    if (at < s.profiles.current)
        --s.profiles.current;
    s.profileRules.keepNaming(names(s));
    return true;
}

} // namespace Profiles
