// The tray icon, its menu and the four actions. The picture, its tooltip and
// which of "On lumivex" and "Off lumivex" is offered follow the engine; a
// click, the menu and "&Settings" act on the engine and the window.
#ifndef LUMIVEX_TRAY_H
#define LUMIVEX_TRAY_H

#include "settings/adjustments.h"
#include "views/trayhost.h"

#include <QCoreApplication>
#include <QObject>
#include <QSystemTrayIcon>

#include <QStringList>

#include <functional>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;
class LightEngine;

class Tray : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(Window)

public:
    Tray(LightEngine *engine, QWidget *window);

    // 1 off, 2 on, 3 error (with the reason the engine gives on a second line).
    void setIcon(int index);
    int icon() const { return trayState; }
    // One more line of the tooltip (the MQTT connection); empty for none.
    void setStatusLine(const QString &line);
    // The line of the profile in effect ("Profile Film (mpv)"); empty for none.
    void setProfileLine(const QString &line);
    // The "Profile" submenu: the names, the current one checked. A click on
    // one calls the listener given to onProfileChosen() with its name.
    void showProfiles(const QStringList &names, const QString &current);
    void onProfileChosen(std::function<void(const QString &)> chosen) { profileChosen = std::move(chosen); }
    void iconActivated(QSystemTrayIcon::ActivationReason reason);
    // A problem with the settings file, told once by a message of the icon.
    void tellSettingsProblem(bool reading, int problem, const QString &file);
    // The values loading could not use as written, in one message of the
    // icon; nothing when there are none or no tray shows messages (their
    // debug lines are written already).
    void tellAdjusted(const Adjustments &adjusted);

    QSystemTrayIcon *trayIcon = nullptr;
    QMenu *trayIconMenu = nullptr;
    QAction *onAction = nullptr;
    QAction *offAction = nullptr;
    QMenu *profileMenu = nullptr;
    QAction *settingsAction = nullptr;
    QAction *quitAction = nullptr;

private:
    LightEngine *engine;
    int trayState = 0;  // the picture setIcon() last showed
    QString statusLine;
    QString profileLine;
    QActionGroup *profileGroup = nullptr;
    QStringList profilesShown;
    std::function<void(const QString &)> profileChosen;
    // Looked up once, when the icon is made: what a click on it does depends on it.
    TrayHost::Kind trayKind = TrayHost::Kind::XEmbed;
};

#endif
