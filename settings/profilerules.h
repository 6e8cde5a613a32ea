// Which profile goes with which application: `application=profile` pairs
// ("mpv=Film,steam_app_*=Game,org.kde.kdenlive=Work"), the text of the
// ProfileRules key. An application pattern may hold `*` for any run of
// characters; letters match in either case. The first rule that matches any
// of the window's names wins: on X11 the instance and the class of its
// WM_CLASS, on Wayland its app_id.
//
// While such an application is in front its profile is in effect; when the
// focus moves to one that no rule names, the profile chosen by hand last
// comes back (ProfileFollower).
#ifndef LUMIVEX_PROFILERULES_H
#define LUMIVEX_PROFILERULES_H

#include <QString>
#include <QStringList>
#include <QVector>

struct ProfileRule
{
    QString application;  // pattern
    QString profile;

    bool operator==(const ProfileRule &o) const { return application == o.application && profile == o.profile; }
};

struct ProfileRules
{
    QVector<ProfileRule> rules;

    // The key's text: pairs separated by commas, blanks around each part
    // dropped. A pair without "=", or with nothing on one side of it, is
    // left out and its text added to `bad`. Empty pairs (",,") are nothing.
    static ProfileRules parse(const QString &text, QStringList *bad = nullptr);
    // "mpv=Film,steam_app_*=Game"
    QString format() const;

    // The first rule whose pattern matches one of `names`, and in `matched`
    // the name it matched; null for none.
    const ProfileRule *match(const QStringList &names, QString *matched = nullptr) const;
    // Whether `pattern` (with `*`) covers all of `name`, in either case.
    static bool matches(const QString &pattern, const QString &name);

    // Leaves out the rules that name none of `profiles`, adding them to `dropped`.
    void keepNaming(const QStringList &profiles, QVector<ProfileRule> *dropped = nullptr);
    // The rules naming `from` name `to`.
    void renameProfile(const QString &from, const QString &to);
    bool operator==(const ProfileRules &o) const { return rules == o.rules; }
};

// The profile in effect between the hand choice and the rules: a small
// state machine fed with each switch by hand and each change of the
// application in front.
class ProfileFollower
{
public:
    explicit ProfileFollower(const QString &handChosen = QStringLiteral("Default"));

    // A switch by hand (tray, hot key, bus, the window): in effect at once,
    // and what comes back when the focus leaves the applications the rules name.
    void chooseByHand(const QString &profile);
    // The application in front is now the one of `names` (none: nothing
    // known about it). True when the profile in effect changed.
    bool focusChanged(const QStringList &names, const ProfileRules &rules);

    QString inEffect() const { return ruleProfile.isEmpty() ? hand : ruleProfile; }
    QString handChosen() const { return hand; }
    // The name a rule matched while its profile is in effect, else empty.
    QString ruleApplication() const { return ruleName; }
    // For the tray: "Profile Film (mpv)" while a rule's profile is in
    // effect, "Profile Film" for the hand choice.
    QString toolTip() const;

private:
    QString hand;
    QString ruleProfile;  // empty: no rule in effect
    QString ruleName;
};

#endif
