#include "views/tray.h"

#include "common/debugline.h"
#include "engine/lightengine.h"
#include "settings/settingscheck.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QWidget>

Tray::Tray(LightEngine *engine, QWidget *window)
    : QObject(window)
    , engine(engine)
{
    onAction = new QAction(QIcon(QStringLiteral(":/images/on.png")), tr("On lumivex"), window);
    connect(onAction, &QAction::triggered, engine, &LightEngine::on_lumivex);

    offAction = new QAction(QIcon(QStringLiteral(":/images/off.png")), tr("Off lumivex"), window);
    connect(offAction, &QAction::triggered, engine, &LightEngine::off_lumivex);

    settingsAction = new QAction(QIcon(QStringLiteral(":/images/settings.png")), tr("&Settings"), window);
    connect(settingsAction, &QAction::triggered, window, &QWidget::showNormal);

    quitAction = new QAction(QIcon(QStringLiteral(":/images/error.png")), tr("&Quit"), window);
    connect(quitAction, &QAction::triggered, qApp, &QCoreApplication::quit);

    trayIconMenu = new QMenu(window);
    trayIconMenu->addAction(onAction);
    trayIconMenu->addAction(offAction);
    trayIconMenu->addSeparator();
    profileMenu = trayIconMenu->addMenu(tr("Profile"));
    profileMenu->setObjectName(QStringLiteral("profileMenu"));
    profileGroup = new QActionGroup(this);
    profileGroup->setExclusive(true);
    trayIconMenu->addAction(settingsAction);
    trayIconMenu->addSeparator();
    trayIconMenu->addAction(quitAction);

    trayIcon = new QSystemTrayIcon(window);
    trayIcon->setContextMenu(trayIconMenu);
    trayKind = TrayHost::detect();

    connect(engine, &LightEngine::trayIconChanged, this, &Tray::setIcon);
    // "On lumivex" is offered exactly while the lights are off, "Off lumivex" while they are on.
    connect(engine, &LightEngine::actionsChanged, this, [this](bool onEnabled, bool offEnabled) {
        onAction->setEnabled(onEnabled);
        offAction->setEnabled(offEnabled);
    });
}

void Tray::setIcon(int index)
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
    case 3: {
        icon = QIcon(QStringLiteral(":/images/error.png"));
        tip = tr("Error");
        const QString failure = engine->failure();
        if (!failure.isEmpty())
            tip += QLatin1Char('\n') + failure;
        break;
    }
    default:
        break;
    }
    if (!profileLine.isEmpty())
        tip += QLatin1Char('\n') + profileLine;
    if (!statusLine.isEmpty())
        tip += QLatin1Char('\n') + statusLine;
    trayIcon->setIcon(icon);
    trayIcon->setToolTip(tip);
    trayState = index;
}

void Tray::setStatusLine(const QString &line)
{
    if (line == statusLine)
        return;
    statusLine = line;
    if (trayState != 0)
        setIcon(trayState);
}

void Tray::setProfileLine(const QString &line)
{
    if (line == profileLine)
        return;
    profileLine = line;
    if (trayState != 0)
        setIcon(trayState);
}

void Tray::showProfiles(const QStringList &names, const QString &current)
{
    // The actions are made anew only when the names change; a switch moves the check.
    if (names != profilesShown) {
        profilesShown = names;
        for (QAction *a : profileGroup->actions()) {
            profileGroup->removeAction(a);
            delete a;
        }
        for (const QString &name : names) {
            auto *a = new QAction(name, profileMenu);
            a->setCheckable(true);
            a->setData(name);
            profileGroup->addAction(a);
            profileMenu->addAction(a);
            connect(a, &QAction::triggered, this, [this, name] {
                if (profileChosen)
                    profileChosen(name);
            });
        }
    }
    for (QAction *a : profileGroup->actions())
        a->setChecked(a->data().toString() == current);
}

void Tray::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A double-click on an XEmbed tray; the one activation a StatusNotifierItem host sends.
    if (TrayHost::togglesLights(trayKind, reason))
        engine->switchLumivex();
}

// `problem` is compared with the SettingsCheck values. One without a text of its own gets a
// general reason, and there `reading` picks the wording.
void Tray::tellSettingsProblem(bool reading, int problem, const QString &file)
{
    QString reason;
    switch (problem) {
    case SettingsCheck::FolderInPlace:
        reason = tr("a folder has its name");
        break;
    case SettingsCheck::ReadOnlyFile:
        reason = tr("the file is read-only");
        break;
    case SettingsCheck::NoPermission:
        reason = tr("no permission to write in its folder");
        break;
    case SettingsCheck::Unreadable:
        reason = tr("no permission to read the file");
        break;
    case SettingsCheck::DiskFull:
        reason = tr("the disk is full");
        break;
    default:
        reason = reading ? tr("the file cannot be read") : tr("the file cannot be written");
        break;
    }
    DebugLine().lit(reading ? QStringLiteral("Settings file not read:") : QStringLiteral("Settings file not saved:"))
        .str(file).str(reason).debug();
    // Both values go in through one arg() call, so a "%2" inside the file name is not taken for a
    // place marker.
    const QString text = reading
        ? tr("The settings could not be read from %1: %2. The program starts with the defaults.").arg(file, reason)
        : tr("The settings could not be saved in %1: %2. They stay in effect, and the next change saves them all.")
              .arg(file, reason);
    trayIcon->showMessage(tr("Lumivex"), text, QSystemTrayIcon::Warning);
}

void Tray::tellAdjusted(const Adjustments &adjusted)
{
    const QString text = AdjustmentReport::message(adjusted);
    if (text.isEmpty() || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    trayIcon->showMessage(tr("Lumivex"), text, QSystemTrayIcon::Warning);
}
