// The "Home automation (MQTT)" box of the Advanced tab: the broker, its TLS,
// the user and password, the base topic and Home Assistant's discovery,
// stored with the tab's Apply; and two lines that say how the connection
// stands and where the password comes from. The password field is never
// stored in the settings: whatever is typed there goes to the secret store
// at Apply (see app/homecontrol.h).
#ifndef LUMIVEX_MQTTBOX_H
#define LUMIVEX_MQTTBOX_H

#include <QCoreApplication>
#include <QObject>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
struct Settings;

class MqttBox : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(Window)

public:
    // The controls change `settings` at once.
    MqttBox(Settings &settings, QObject *parent);

    QGroupBox *groupBox() const { return box; }
    void show(const Settings &s);
    // The password typed since the last Apply, the field emptied.
    QString takePassword();
    void showStatus(const QString &text);
    void showPasswordSource(const QString &text);

    QLineEdit *hostLineEdit = nullptr;
    QSpinBox *portSpinBox = nullptr;  // 0: MQTT's own port
    QCheckBox *tlsCheckBox = nullptr;
    QLineEdit *caFileLineEdit = nullptr;
    QLineEdit *userLineEdit = nullptr;
    QLineEdit *passwordLineEdit = nullptr;
    QLineEdit *passwordFileLineEdit = nullptr;
    QLineEdit *topicLineEdit = nullptr;
    QCheckBox *discoveryCheckBox = nullptr;
    QLabel *statusLabel = nullptr;
    QLabel *passwordLabel = nullptr;

private:
    QGroupBox *box = nullptr;
};

#endif
