// Tray icon, its menu and the four actions.
#include "app/window.h"

#include "app/lightscontrol.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

// Both actions start enabled, Qt's default, until setActionsForLights() or applyLights() sets
// them. Those two and lights() dereference the pointers unchecked, so this has to run before any
// of them.
void Window::createActions()
{
    onAction = new QAction(QIcon(QStringLiteral(":/images/on.png")), tr("On lumivex"), this);
    connect(onAction, SIGNAL(triggered()), this, SLOT(on_lumivex()));

    offAction = new QAction(QIcon(QStringLiteral(":/images/off.png")), tr("Off lumivex"), this);
    connect(offAction, SIGNAL(triggered()), this, SLOT(off_lumivex()));

    settingsAction = new QAction(QIcon(QStringLiteral(":/images/settings.png")), tr("&Settings"), this);
    connect(settingsAction, SIGNAL(triggered()), this, SLOT(showNormal()));

    quitAction = new QAction(QIcon(QStringLiteral(":/images/error.png")), tr("&Quit"), this);
    connect(quitAction, SIGNAL(triggered()), qApp, SLOT(quit()));
}

// Builds the icon without a picture and does not show it; setIcon() supplies the picture and needs
// trayIcon to exist.
void Window::createTrayIcon()
{
    createActions();

    trayIconMenu = new QMenu(this);
    trayIconMenu->addAction(onAction);
    trayIconMenu->addAction(offAction);
    trayIconMenu->addSeparator();
    trayIconMenu->addAction(settingsAction);
    trayIconMenu->addSeparator();
    trayIconMenu->addAction(quitAction);

    trayIcon = new QSystemTrayIcon(this);
    // The tray icon does not take ownership of its menu; the menu is freed as a child of the
    // window.
    trayIcon->setContextMenu(trayIconMenu);
    trayKind = TrayHost::detect();
}

// Takes 1 for off, 2 for on and 3 for error. Any other number clears both picture and tooltip, yet
// is still recorded in trayState and passed on.
void Window::setIcon(int index)
{
    QIcon icon;
    QString tip;
    switch (index) {
    case 1:
        icon = QIcon(QStringLiteral(":/images/off.png"));
        tip = tr("Off");
        break;
    case 2:
        icon = QIcon(QStringLiteral(":/images/on.png"));
        tip = tr("On");
        break;
    case 3:
        icon = QIcon(QStringLiteral(":/images/error.png"));
        tip = tr("Error");
        // The text is read only at this moment, so portFailure must be set before setIcon(3) is
        // called.
        if (!portFailure.isEmpty())
            tip += QLatin1Char('\n') + portFailure;
        break;
    default:
        break;
    }
    trayIcon->setIcon(icon);
    trayIcon->setToolTip(tip);
    trayState = index;
    // Null until createControlInterface() runs, which hands over trayState itself, so a picture
    // set earlier still reaches the bus object.
    if (control)
        control->setTrayIcon(index);
}

void Window::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A double-click on an XEmbed tray; the one activation a StatusNotifierItem host sends.
    if (TrayHost::togglesLights(trayKind, reason))
        switchLumivex();
}

// "On lumivex" is offered exactly while the lights are off, "Off lumivex" while they are on.
void Window::setActionsForLights(bool on)
{
    onAction->setEnabled(!on);
    offAction->setEnabled(on);
}

// The menu part of the snapshot is read back from the actions themselves, which hold the only copy
// of it.
RunControl::Lights Window::lights() const
{
    RunControl::Lights s;
    s.lightsOn = lightsOn;
    s.trayIcon = trayState;
    s.onActionEnabled = onAction->isEnabled();
    s.offActionEnabled = offAction->isEnabled();
    return s;
}

// In the order switching does it: the tray picture, the menu, then the flag.
void Window::applyLights(const RunControl::Lights &next)
{
    // With an unchanged number, say 2 to 2, icon and tooltip stay as they are and only the actions
    // and the flag are written.
    if (next.trayIcon != trayState)
        setIcon(next.trayIcon);
    onAction->setEnabled(next.onActionEnabled);
    offAction->setEnabled(next.offActionEnabled);
    lightsOn = next.lightsOn;
}
