#include "settings/profilerules.h"

#include <QCoreApplication>

ProfileRules ProfileRules::parse(const QString &text, QStringList *bad)
{
    ProfileRules r;
    const QStringList pairs = text.split(QLatin1Char(','));
    for (const QString &raw : pairs) {
        const QString pair = raw.trimmed();
        if (pair.isEmpty())
            continue;
        const int eq = pair.indexOf(QLatin1Char('='));
        const QString application = eq < 0 ? QString() : pair.left(eq).trimmed();
        const QString profile = eq < 0 ? QString() : pair.mid(eq + 1).trimmed();
        if (application.isEmpty() || profile.isEmpty()) {
            if (bad)
                *bad << pair;
            continue;
        }
        r.rules.append({application, profile});
    }
    return r;
}

QString ProfileRules::format() const
{
    QStringList pairs;
    for (const ProfileRule &rule : rules)
        pairs << rule.application + QLatin1Char('=') + rule.profile;
    return pairs.join(QLatin1Char(','));
}

bool ProfileRules::matches(const QString &pattern, const QString &name)
{
    // Greedy matching with one point to go back to: the last `*` seen and
    // where in the name it started.
    int p = 0, n = 0, star = -1, starAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
            star = p++;
            starAt = n;
        } else if (p < pattern.size() && pattern.at(p).toCaseFolded() == name.at(n).toCaseFolded()) {
            ++p;
            ++n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++starAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

const ProfileRule *ProfileRules::match(const QStringList &names, QString *matched) const
{
    for (const ProfileRule &rule : rules) {
        for (const QString &name : names) {
            if (!name.isEmpty() && matches(rule.application, name)) {
                if (matched)
                    *matched = name;
                return &rule;
            }
        }
    }
    return nullptr;
}

void ProfileRules::keepNaming(const QStringList &profiles, QVector<ProfileRule> *dropped)
{
    QVector<ProfileRule> kept;
    for (const ProfileRule &rule : std::as_const(rules)) {
        if (profiles.contains(rule.profile))
            kept << rule;
        else if (dropped)
            *dropped << rule;
    }
    rules = kept;
}

void ProfileRules::renameProfile(const QString &from, const QString &to)
{
    for (ProfileRule &rule : rules) {
        if (rule.profile == from)
            rule.profile = to;
    }
}

ProfileFollower::ProfileFollower(const QString &handChosen)
    : hand(handChosen)
{
}

void ProfileFollower::chooseByHand(const QString &profile)
{
    hand = profile;
    ruleProfile.clear();
    ruleName.clear();
}

bool ProfileFollower::focusChanged(const QStringList &names, const ProfileRules &rules)
{
    const QString before = inEffect();
    QString matched;
    if (const ProfileRule *rule = rules.match(names, &matched)) {
        ruleProfile = rule->profile;
        ruleName = matched;
    } else {
        ruleProfile.clear();
        ruleName.clear();
    }
    return inEffect() != before;
}

QString ProfileFollower::toolTip() const
{
    if (!ruleProfile.isEmpty())
        return QCoreApplication::translate("Window", "Profile %1 (%2)").arg(ruleProfile, ruleName);
    return QCoreApplication::translate("Window", "Profile %1").arg(hand);
}
