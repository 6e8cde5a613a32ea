// The program's interface on the session bus: scripts, and key bindings of
// desktops that offer no global shortcuts (sway: bindsym ... exec busctl ...),
// switch the lights and the mode through it exactly as the tray and the hot
// keys do.
//
//   name       io.github.lumivex.Lumivex
//   object     /io/github/lumivex/Lumivex
//   interface  io.github.lumivex.Lumivex
//     methods     Toggle, SwitchOn, SwitchOff, NextMode
//                 Identify(i light, i index): while the lights are on, light
//                   `light` (its place in Lights, 0 for light 1) shows its LED
//                   (or zone) `index` of the wire's order alone, white; -1 ends it
//                 TestPattern(i light, b on): the light's test pattern, or not
//     properties  State (s, read): "off", "on" or "error"
//                 Mode (s, read): "lumivex", "backlight" or "mood-lamp"
//                 Smoothing (i, read-write): the colours' settling time in ms, 0..2000
//                 BlackBars (b, read-write): zones and LEDs inside a film's black bars
//                 Lights (a(ss), read): each light's name and state, light 1 first:
//                   "off", "on", "error" or "disabled"
//                 Profile (s, read-write): the current profile's name; set, it is
//                   a switch by hand (a name no profile has: InvalidArgs)
//                 Profiles (as, read): the profiles' names, "Default" first
//   org.freedesktop.DBus.Properties.PropertiesChanged when any of them changes.
//   The two read-write ones are stored as the window's controls store them;
//   a value of another type or out of range gets
//   org.freedesktop.DBus.Error.InvalidArgs and changes nothing.
//   The methods are answered at once; the lights follow (app/busexport.h).
//
// Only one process owns the name: a second instance runs without it.
#ifndef LUMIVEX_LIGHTSCONTROL_H
#define LUMIVEX_LIGHTSCONTROL_H

#include "app/buslights.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class LightEngine;
class Window;

class LightsControl : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.lumivex.Lumivex")
    Q_PROPERTY(QString State READ state)
    Q_PROPERTY(QString Mode READ mode)
    Q_PROPERTY(int Smoothing READ smoothing WRITE setSmoothing)
    Q_PROPERTY(bool BlackBars READ blackBars WRITE setBlackBars)
    Q_PROPERTY(BusLights Lights READ lights)
    Q_PROPERTY(QString Profile READ profile WRITE setProfile)
    Q_PROPERTY(QStringList Profiles READ profiles)

public:
    static const QString ServiceName;
    static const QString ObjectPath;
    static const QString InterfaceName;

    // The property values for a tray picture (1 off, 2 on, 3 error) and a
    // mode index (0 Lumivex, 1 Backlight, 2 Mood lamp).
    static QString stateName(int trayIcon);
    static QString modeName(int modeIndex);

    // The calls go to the engine's switchLumivex(), on_lumivex(),
    // off_lumivex() and switchMode(), as the tray's and the hot keys' do;
    // the properties follow the engine's tray picture and mode.
    LightsControl(LightEngine *engine, QObject *parent = nullptr);

    // Takes the name and puts the object on the session bus. False, and
    // nothing on the bus, when there is no bus or the name is taken.
    bool publish();
    bool isPublished() const { return published; }

    // Why a value set over the bus is refused: it came with another D-Bus
    // type than the property's, or lies outside its range. Empty when it is
    // taken.
    static QString refusal(const QString &property, const QVariant &value);

    QString state() const { return stateText; }
    QString mode() const { return modeText; }

    // The window whose settings Smoothing and BlackBars are; without it they
    // read 0 and false and take nothing.
    void attach(Window *window);
    int smoothing() const;
    bool blackBars() const;
    void setSmoothing(int ms);
    void setBlackBars(bool on);

    // Every light of the window's settings with its state; none without a
    // window.
    BusLights lights() const { return lightsNow; }
    // The window's profiles; "Default" alone without a window.
    QString profile() const;
    QStringList profiles() const;
    void setProfile(const QString &name);
    // refusal(), and a Profile naming none of `profiles`.
    static QString profileRefusal(const QString &property, const QVariant &value, const QStringList &profiles);

public slots:
    Q_SCRIPTABLE void Toggle();
    Q_SCRIPTABLE void SwitchOn();
    Q_SCRIPTABLE void SwitchOff();
    Q_SCRIPTABLE void NextMode();
    Q_SCRIPTABLE void Identify(int light, int index);
    Q_SCRIPTABLE void TestPattern(int light, bool on);

    // The tray picture and the mode index as they are now.
    void setTrayIcon(int trayIcon);
    void setModeIndex(int modeIndex);

private:
    void changed(const QString &property, const QVariant &value);
    void tuned();
    // The list again; announced when it differs.
    void updateLights();
    void profilesChanged();

    LightEngine *engine;
    QString stateText;
    QString modeText;
    bool published = false;
    Window *window = nullptr;
    int toldSmoothing = 0;
    bool toldBlackBars = false;
    BusLights lightsNow;
    QString toldProfile;
    QStringList toldProfiles;
};

#endif
