#include "app/profilefollow.h"

#include "common/debugline.h"
#include "focus/focuswatcher.h"
#include "views/window.h"

ProfileFollow::ProfileFollow(Window *window, std::unique_ptr<FocusWatcher> watcher, QObject *parent)
    : QObject(parent)
    , window(window)
    , focus(std::move(watcher))
    , state(window->currentProfile())
{
    window->onProfileChosenByHand([this](const QString &name) { state.chooseByHand(name); });
    window->onProfilesChanged([this] {
        // A profile renamed or removed: the hand's choice is the one in effect now.
        const QStringList names = this->window->profileNames();
        if (!names.contains(state.handChosen()) || !names.contains(state.inEffect()))
            state.chooseByHand(this->window->currentProfile());
        showLine();
    });
    window->onProfileRulesChanged([this] { follow(focus->application()); });
    if (focus->state() == FocusWatcher::State::Unsupported)
        window->showRulesNote(focus->reason());
    connect(focus.get(), &FocusWatcher::applicationChanged, this, &ProfileFollow::follow);
    connect(focus.get(), &FocusWatcher::becameUnsupported, window, &Window::showRulesNote);
    if (!focus->application().isEmpty())
        follow(focus->application());
    showLine();
}

ProfileFollow::~ProfileFollow() = default;

void ProfileFollow::follow(const QStringList &names)
{
    const QString before = state.ruleApplication();
    if (state.focusChanged(names, window->currentSettings().profileRules)) {
        const QString profile = state.inEffect();
        DebugLine()
            .lit(QStringLiteral("Profile"))
            .str(profile)
            .lit(state.ruleApplication().isEmpty() ? QStringLiteral("chosen by hand, back")
                                                   : QStringLiteral("for"))
            .str(state.ruleApplication())
            .debug();
        window->switchProfile(profile);
    }
    if (state.ruleApplication() != before)
        showLine();
}

// Only where there is something to tell: a file with one profile and no
// rule in effect keeps the tooltip it always had.
void ProfileFollow::showLine()
{
    const bool tell = !state.ruleApplication().isEmpty() || window->profileNames().size() > 1;
    window->showProfileLine(tell ? state.toolTip() : QString());
}
