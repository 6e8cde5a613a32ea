// The "Advanced settings" panel: start options, screen, refresh delay,
// channel count, the reached rate and the two hot keys.
#ifndef LUMIVEX_ADVANCEDPANEL_H
#define LUMIVEX_ADVANCEDPANEL_H

#include <QCoreApplication>
#include <QObject>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
struct Settings;

class AdvancedPanel : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(Window)

public:
    // The controls change `settings` at once.
    AdvancedPanel(Settings &settings, QObject *parent);

    QGroupBox *groupBox() const { return box; }
    void show(const Settings &s);

    QCheckBox *onWithStartCheckBox = nullptr;
    QComboBox *startModeComboBox = nullptr;
    QComboBox *screenComboBox = nullptr;
    QSpinBox *delaySpinBox = nullptr;
    QSpinBox *channelsSpinBox = nullptr;
    QLabel *rateLabel = nullptr;
    QLineEdit *hotkeyLineEdit = nullptr;
    QLineEdit *hotkeyModeLineEdit = nullptr;

private:
    QGroupBox *box = nullptr;
};

#endif
