// The "Hardware settings" panel: the port list, kept in line with the ports
// present (and dumped on the debug channel at every change), and the line
// parameters.
#ifndef LUMIVEX_HARDWAREPANEL_H
#define LUMIVEX_HARDWAREPANEL_H

#include <QCoreApplication>
#include <QObject>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class SerialDeviceEnumerator;
struct LightSettings;
struct Settings;

class HardwarePanel : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(Window)

public:
    // The controls change `settings` at once. The port lister starts here,
    // so the first list of ports is dumped before the settings are loaded.
    HardwarePanel(Settings &settings, QObject *parent);

    QGroupBox *groupBox() const { return box; }
    // After loading: the stored port becomes the chosen one (current when it
    // is listed); with a file naming none the port offered goes on following
    // the lists (device/portchoice.h).
    void show(LightSettings &s);
    // The lights came on: the port offered, if it is the one in use, becomes
    // the chosen one, which a port that goes and comes back keeps.
    void keepOfferedPort();
    // Which light the port and the line show and change (1 … 8); show()
    // with that light then shows it. A light other than light 1 that names
    // no port has none chosen: the port a first start offers is light 1's.
    void setLight(int number) { shownLight = number; }
    int light() const { return shownLight; }

    // The note on a line too slow for the frames at the refresh rate, from
    // what the settings hold now (line, output, LEDs, delay).
    void showLineNote();

    // Each list is the full, sorted set of ports present.
    void slotPrintAllDevices(QStringList list);

    QComboBox *portComboBox = nullptr;
    QComboBox *baudRateComboBox = nullptr;
    QComboBox *dataBitsComboBox = nullptr;
    QComboBox *stopBitsComboBox = nullptr;
    QComboBox *parityComboBox = nullptr;
    QComboBox *flowControlComboBox = nullptr;
    QCheckBox *rtsCheckBox = nullptr;
    QCheckBox *dtrCheckBox = nullptr;
    QLabel *lineNoteLabel = nullptr;  // empty and hidden while the line keeps up

private:
    // The lights not shown: their port is in use while it is listed.
    void followOtherLights();
    // The light shown (light 1 should it be gone).
    LightSettings &shown();

    Settings &settings;
    int shownLight = 1;
    QGroupBox *box = nullptr;
    QLabel *portLabel = nullptr;
    SerialDeviceEnumerator *deviceEnumerator = nullptr;
    // The port the user (or settings loading) chose: it stays current while it
    // is listed and becomes current again when it comes back after vanishing.
    QString chosenPort;
    // Until a port is chosen, the program offers one from each list.
    bool offering = true;
    QString offeredPort;
    QStringList portsListed;        // the last list of ports delivered
    bool portListUpdating = false;  // the combo is being brought in line with a port list
};

#endif
