// The program in a home-automation system: over MQTT (homeauto/mqttlink.h)
// it announces itself to Home Assistant, tells its state, and takes
// commands in Home Assistant's JSON light format, exactly as the tray, the
// hot keys and the session bus drive it.
//
//   <base>/availability        "online" (retained) once connected; "offline" as
//                              the connection's will and at the end
//   <base>/state               {"state","brightness","color_mode","color","effect"}, retained
//   <base>/set                 the same fields, any of them
//   <base>/smoothing[/set]     0..2000 ms
//   <base>/blackbars[/set]     ON / OFF
//   <base>/profile[/set]       the current profile's name, retained
//   homeassistant/{light,number,switch,select}/<id>.../config   the discovery, retained
//
// A command goes to the engine's slots and the window's controls, which
// store it as the user's change; every change, from wherever it came, is
// published at once.
#ifndef LUMIVEX_HOMECONTROL_H
#define LUMIVEX_HOMECONTROL_H

#include "homeauto/mqttlink.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class LightEngine;
class Window;

class HomeControl : public QObject
{
    Q_OBJECT

public:
    explicit HomeControl(Window *window, QObject *parent = nullptr);

    // Connects as the settings say (nothing without a broker).
    void start();
    MqttLink *link() const { return mqtt; }

private:
    MqttConfig configured() const;
    void applied();
    void restart();
    void connected();
    void announce();
    // The select entity's configuration, with the profiles as they are now.
    void announceProfiles();
    void profilesChanged();
    void changed();
    void publishState(bool always);
    void received(const QString &topic, const QByteArray &payload);
    void lightCommand(const QByteArray &payload);
    void quitting();

    Window *window;
    LightEngine *engine;
    MqttLink *mqtt;
    QString base;
    QString id;
    bool discovery = true;
    QTimer coalesce;  // one publication for the changes of one turn of the event loop
    QByteArray toldState;
    QByteArray toldSmoothing;
    QByteArray toldBlackBars;
    QByteArray toldProfile;
    QStringList announcedProfiles;
};

#endif
