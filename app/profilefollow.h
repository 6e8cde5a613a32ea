// The profile that follows the application in front: the focus watcher
// (focus/) tells which one it is, the rules (settings/profilerules.h) say
// which profile goes with it, and the window switches to it. A switch by
// hand (tray, Main tab, hot key, bus, MQTT) is what comes back when the
// focus moves to an application no rule names. The tray's tooltip says
// which profile is in effect and, for a rule's, the application it matched.
#ifndef LUMIVEX_PROFILEFOLLOW_H
#define LUMIVEX_PROFILEFOLLOW_H

#include "settings/profilerules.h"

#include <QObject>
#include <QStringList>

#include <memory>

class FocusWatcher;
class Window;

class ProfileFollow : public QObject
{
    Q_OBJECT

public:
    // Takes the watcher; an unsupported one's reason goes under the rule table.
    ProfileFollow(Window *window, std::unique_ptr<FocusWatcher> watcher, QObject *parent = nullptr);
    ~ProfileFollow() override;

    const ProfileFollower &follower() const { return state; }
    FocusWatcher *watcher() const { return focus.get(); }

private:
    // The application in front, or the rules, changed: the profile follows.
    void follow(const QStringList &names);
    void showLine();

    Window *window;
    std::unique_ptr<FocusWatcher> focus;
    ProfileFollower state;
};

#endif
