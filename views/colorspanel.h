// The "Colors settings" panel: six sliders that steer the colour correction,
// the settling time of the colours and the gamma curve.
#ifndef LUMIVEX_COLORSPANEL_H
#define LUMIVEX_COLORSPANEL_H

#include <QCoreApplication>
#include <QList>
#include <QObject>

#include <functional>

class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QSlider;
struct Settings;

class ColorsPanel : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(Window)

public:
    // The sliders change `settings` at once.
    ColorsPanel(Settings &settings, QObject *parent);

    QGroupBox *groupBox() const { return box; }
    void show(const Settings &s);
    // A step made with the keyboard, the mouse wheel or a click beside the
    // handle is stored at once, as a released drag is, so that the file always
    // holds what the sliders show. While the handle is held nothing is stored:
    // the release stores the drag's end once. The smoothing slider stores the
    // same way, the gamma spin box at each value it takes.
    void storeWith(const std::function<void()> &save);
    // Which sliders act in `mode`; none change for no mode. Smoothing and
    // gamma act in every mode.
    void enableForMode(int mode);

    // Brightness, Saturation, Hue red, Hue green, Hue blue, Threshold.
    QList<QSlider *> sliders() const;
    QList<QLabel *> valueLabels() const;

    QSlider *brightnessSlider = nullptr;
    QSlider *saturationSlider = nullptr;
    QSlider *redSlider = nullptr;
    QSlider *greenSlider = nullptr;
    QSlider *blueSlider = nullptr;
    QSlider *thresholdSlider = nullptr;
    QSlider *smoothingSlider = nullptr;       // ms, 0..2000
    QLabel *smoothingValueLabel = nullptr;
    QDoubleSpinBox *gammaSpinBox = nullptr;   // 0.50..3.00

private:
    QGroupBox *box = nullptr;
    QLabel *thresholdValueLabel = nullptr;
    QLabel *brightnessValueLabel = nullptr;
    QLabel *saturationValueLabel = nullptr;
    QLabel *redValueLabel = nullptr;
    QLabel *greenValueLabel = nullptr;
    QLabel *blueValueLabel = nullptr;
};

#endif
