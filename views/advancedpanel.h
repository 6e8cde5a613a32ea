// The "Advanced settings" panel: start options, screen, refresh delay,
// channel count, the reached rate and the two hot keys; and the "Output"
// panel: where the frames go, with the fields each output needs, the colour
// order, and what the lights do when switched off, locked or unplugged.
// Besides, "Start at login": the desktop's autostart entry, written or
// removed as the box is clicked and read again whenever the tab is shown.
#ifndef LUMIVEX_ADVANCEDPANEL_H
#define LUMIVEX_ADVANCEDPANEL_H

#include "zones/screenchoices.h"

#include <QCoreApplication>
#include <QObject>
#include <QVector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
struct LightSettings;
struct Settings;

namespace Autostart {
struct Result;
}

class AdvancedPanel : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(Window)

public:
    // The controls change `settings` at once.
    AdvancedPanel(Settings &settings, QObject *parent);

    QGroupBox *groupBox() const { return box; }
    QGroupBox *outputGroupBox() const { return outputBox; }
    // The shared settings, and those of the light shown.
    void show(const Settings &s);
    // Which light the screen, the channels and the output show and change
    // (1 … 8); show() then shows it.
    void setLight(int number) { shownLight = number; }
    int light() const { return shownLight; }
    // The "Screen" list again from the screens there are now, the light's
    // screens current (none when they are not among the items).
    void showScreens();
    // The port an output listens on when the settings name none (0).
    static int defaultPort(int output);
    // The check box from the autostart entry that is there; clears the reason.
    void showStartAtLogin();
    // Why the entry could not be written (`writing`) or removed.
    static QString startAtLoginProblem(const Autostart::Result &result, bool writing);

    QCheckBox *onWithStartCheckBox = nullptr;
    QComboBox *startModeComboBox = nullptr;
    QComboBox *screenComboBox = nullptr;  // the items of ScreenChoices::choices()
    QSpinBox *delaySpinBox = nullptr;
    QSpinBox *channelsSpinBox = nullptr;
    QLabel *rateLabel = nullptr;
    QLineEdit *hotkeyLineEdit = nullptr;
    QLineEdit *hotkeyModeLineEdit = nullptr;
    QLineEdit *hotkeyProfileLineEdit = nullptr;
    QCheckBox *startAtLoginCheckBox = nullptr;
    QLabel *startAtLoginLabel = nullptr;  // why the entry could not be changed

    QComboBox *outputComboBox = nullptr;   // positions of Choices::outputs()
    QLineEdit *outputHostLineEdit = nullptr;
    QSpinBox *outputPortSpinBox = nullptr;
    QSpinBox *wledTimeoutSpinBox = nullptr;
    QSpinBox *e131UniverseSpinBox = nullptr;
    QComboBox *colorOrderComboBox = nullptr;  // positions of Choices::colorOrders()
    QCheckBox *darkWhenOffCheckBox = nullptr;
    QCheckBox *darkWhenLockedCheckBox = nullptr;
    QCheckBox *reconnectCheckBox = nullptr;
    // Below the output's fields: the refresh asks for more frames than the
    // output sends. Empty and hidden otherwise.
    QLabel *rateNoteLabel = nullptr;

    // The note for an output and a refresh delay; empty when the output keeps up.
    static QString rateNote(int output, int delayMs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setStartAtLogin(bool on);
    void showRateNote();

    // The light shown (light 1 should it be gone).
    LightSettings &shown();
    // The item of the "Screen" list chosen: its numbers and names into the light.
    void chooseScreen(int index);
    // Shows the fields the chosen output needs and hides the others.
    void showOutputFields(int output);

    Settings &settings;
    QGroupBox *box = nullptr;
    QGroupBox *outputBox = nullptr;
    // The labels beside the fields that only some outputs have.
    QLabel *hostLabel = nullptr;
    QLabel *portLabel = nullptr;
    QLabel *timeoutLabel = nullptr;
    QLabel *secondsLabel = nullptr;
    QLabel *universeLabel = nullptr;
    bool showingPort = false;  // the port field is being set to what the settings mean
    int shownLight = 1;
    QVector<ScreenChoices::Choice> screenChoices;  // the "Screen" list's items, in its order
    bool showingScreen = false;  // the list is being set to what the settings mean
};

#endif
