// The "Strip" panel of the Advanced tab, per light: the power limit (the
// most the strip may draw and one LED's current at full white) with how
// often it dimmed the light's frames in the last minute, the white balance
// as three sliders, and the output delay for a picture that reaches the eye
// later (a TV). The controls change the light's settings at once, so the
// frames show them at once; the tab's "Apply" stores them.
#ifndef LUMIVEX_STRIPPANEL_H
#define LUMIVEX_STRIPPANEL_H

#include <QCoreApplication>
#include <QObject>

class QGroupBox;
class QLabel;
class QSlider;
class QSpinBox;
struct LightSettings;
struct Settings;

class StripPanel : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(Window)

public:
    StripPanel(Settings &settings, QObject *parent);

    QGroupBox *groupBox() const { return box; }
    // Which light the controls show and change (1 … 8); show() then shows it.
    void setLight(int number) { shownLight = number; }
    int light() const { return shownLight; }
    void show(const Settings &s);
    // The line under the limit: how many frames it dimmed in the last
    // minute while the lights are on, a dash while they are off.
    void showLimited(bool lightsOn, int frames);
    static QString limitedText(bool lightsOn, int frames);

    QSpinBox *maxCurrentSpinBox = nullptr;
    QSpinBox *ledCurrentSpinBox = nullptr;
    QLabel *limitedLabel = nullptr;
    QSlider *whiteRedSlider = nullptr;
    QSlider *whiteGreenSlider = nullptr;
    QSlider *whiteBlueSlider = nullptr;
    QSpinBox *outputDelaySpinBox = nullptr;

private:
    LightSettings &shown();

    Settings &settings;
    QGroupBox *box = nullptr;
    int shownLight = 1;
    bool showing = false;  // the controls are being set to the settings
};

#endif
