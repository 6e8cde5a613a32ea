// Windows: the application in front is not followed yet.
#include "focus/focuswatcher.h"

std::unique_ptr<FocusWatcher> FocusWatcher::create(QObject *parent)
{
    return std::make_unique<UnsupportedFocusWatcher>(
        FocusChoice::reasonText(FocusChoice::Reason::NotOnThisSystem), parent);
}
