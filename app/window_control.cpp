// The window's interface on the session bus (see lightscontrol.h).
#include "app/window.h"

#include "app/lightscontrol.h"

#include <QComboBox>

void Window::createControlInterface()
{
    control = new LightsControl(this);
    control->setTrayIcon(trayState);
    control->setModeIndex(modeComboBox->currentIndex());
    connect(modeComboBox, &QComboBox::currentIndexChanged, control, &LightsControl::setModeIndex);
    // Without a session bus, or with the name held by another instance, the
    // program runs on without the interface, as it runs without hot keys.
    control->publish();
}
