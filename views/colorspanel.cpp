/*
 * Builds the sliders and the gamma box and ties each to one field of the Settings object handed to
 * the constructor. A change in a control runs from its valueChanged signal into that field, and
 * for a slider also into the number beside it. show() goes the other way and sets the controls,
 * which fires the same signals. storeWith() adds saving on top, so a show() after it calls save
 * for each value that changes. The settings are held by reference and must outlive the panel.
 */
#include "views/colorspanel.h"

#include "settings/settings.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>

namespace {
// The slider has no parent yet; it gets one when the finished grid is set on the box.
QSlider *newColourSlider(const char *objectName)
{
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 255);
    slider->setObjectName(QLatin1String(objectName));
    return slider;
}
} // namespace

ColorsPanel::ColorsPanel(Settings &settings, QObject *parent)
    : QObject(parent)
{
    box = new QGroupBox(tr("Colors settings"));

    // A new slider stands at 0, and setting it to 0 emits nothing, so the labels have to start
    // with the matching text.
    thresholdValueLabel = new QLabel(QStringLiteral("0"));
    brightnessValueLabel = new QLabel(QStringLiteral("0"));
    saturationValueLabel = new QLabel(QStringLiteral("0"));
    redValueLabel = new QLabel(QStringLiteral("0"));
    greenValueLabel = new QLabel(QStringLiteral("0"));
    blueValueLabel = new QLabel(QStringLiteral("0"));

    brightnessSlider = newColourSlider("brightnessSlider");
    saturationSlider = newColourSlider("saturationSlider");
    redSlider = newColourSlider("redSlider");
    greenSlider = newColourSlider("greenSlider");
    blueSlider = newColourSlider("blueSlider");
    thresholdSlider = newColourSlider("thresholdSlider");

    auto *grid = new QGridLayout;
    const struct
    {
        int row;
        QString name;
        QSlider *slider;
        QLabel *value;
        // A pointer to member lets one loop wire six different fields; a further 0..255 slider
        // needs a row here and its place in sliders() and valueLabels().
        int Settings::*setting;
    } rows[] = {
        {0, tr("Brightness"), brightnessSlider, brightnessValueLabel, &Settings::brightness},
        {1, tr("Saturation"), saturationSlider, saturationValueLabel, &Settings::saturation},
        {2, tr("Hue red"), redSlider, redValueLabel, &Settings::red},
        {3, tr("Hue green"), greenSlider, greenValueLabel, &Settings::green},
        {4, tr("Hue blue"), blueSlider, blueValueLabel, &Settings::blue},
        // row 5 stays empty so that the threshold stands apart
        {6, tr("Threshold"), thresholdSlider, thresholdValueLabel, &Settings::threshold},
    };
    for (const auto &r : rows) {
        grid->addWidget(new QLabel(r.name), r.row, 0);
        grid->addWidget(r.slider, r.row, 1);
        grid->addWidget(r.value, r.row, 2);
        // The string form of connect picks the int overload of setNum by its signature.
        connect(r.slider, SIGNAL(valueChanged(int)), r.value, SLOT(setNum(int)));
        // Copied out of the row because the table is gone once the constructor returns, while the
        // lambda lives on with the connection.
        int Settings::*setting = r.setting;
        connect(r.slider, &QSlider::valueChanged, this, [&settings, setting](int v) { settings.*setting = v; });
    }

    // Below the colours: how softly the light follows the screen, and the
    // strip's gamma curve. Both act in every mode.
    smoothingSlider = new QSlider(Qt::Horizontal);
    smoothingSlider->setObjectName(QStringLiteral("smoothingSlider"));
    smoothingSlider->setRange(0, 2000);
    // An arrow key moves by 50 ms and a page step by 200 ms, so ten page steps cover the whole
    // range.
    smoothingSlider->setSingleStep(50);
    smoothingSlider->setPageStep(200);
    smoothingValueLabel = new QLabel(QStringLiteral("0"));
    smoothingValueLabel->setObjectName(QStringLiteral("smoothingValueLabel"));
    grid->addWidget(new QLabel(tr("Smoothing")), 7, 0);
    grid->addWidget(smoothingSlider, 7, 1);
    grid->addWidget(smoothingValueLabel, 7, 2);
    grid->addWidget(new QLabel(tr("ms")), 7, 3);
    connect(smoothingSlider, SIGNAL(valueChanged(int)), smoothingValueLabel, SLOT(setNum(int)));
    connect(smoothingSlider, &QSlider::valueChanged, this, [&settings](int v) { settings.smoothing = v; });

    gammaSpinBox = new QDoubleSpinBox;
    gammaSpinBox->setObjectName(QStringLiteral("gammaSpinBox"));
    gammaSpinBox->setRange(0.5, 3.0);
    gammaSpinBox->setSingleStep(0.05);
    gammaSpinBox->setDecimals(2);
    // Set before the connection below, so building the box leaves settings.gamma untouched.
    gammaSpinBox->setValue(1.0);
    // A typed number counts when it is complete (Enter or leaving the box),
    // not at each keystroke on the way to it.
    gammaSpinBox->setKeyboardTracking(false);
    grid->addWidget(new QLabel(tr("Gamma")), 8, 0);
    grid->addWidget(gammaSpinBox, 8, 1, Qt::AlignLeft);
    connect(gammaSpinBox, &QDoubleSpinBox::valueChanged, this, [&settings](double v) { settings.gamma = v; });

    grid->setColumnMinimumWidth(2, 20);
    box->setLayout(grid);
}

// Each control writes back only its own field, so `s` may be the very object the panel writes to.
// Values outside a control's range are clamped: with the slider at 0, a brightness of 300 moves it
// to 255, and 255 is then written to the settings.
void ColorsPanel::show(const Settings &s)
{
    brightnessSlider->setValue(s.brightness);
    saturationSlider->setValue(s.saturation);
    redSlider->setValue(s.red);
    greenSlider->setValue(s.green);
    blueSlider->setValue(s.blue);
    thresholdSlider->setValue(s.threshold);
    smoothingSlider->setValue(s.smoothing);
    gammaSpinBox->setValue(s.gamma);
}

// Call it once: every call adds its own connections, so a second one would save twice for each
// change.
void ColorsPanel::storeWith(const std::function<void()> &save)
{
    QList<QSlider *> stored = sliders();
    // sliders() returns a fresh list, so adding the smoothing slider here doesn't change what
    // other callers get.
    stored << smoothingSlider;
    for (QSlider *slider : stored)
        connect(slider, &QSlider::sliderReleased, this, save);
    for (QSlider *slider : stored) {
        // Slots run in the order they were connected. The constructor's connections come first, so
        // the settings already hold the new value when save runs. A drag from 10 to 200 passes
        // through here without saving; an arrow key from 10 to 11 saves 11.
        connect(slider, &QSlider::valueChanged, this, [slider, save] {
            if (!slider->isSliderDown())
                save();
        });
    }
    connect(gammaSpinBox, &QDoubleSpinBox::valueChanged, this, save);
}

// Disabling only blocks the user: the sliders keep their values, and show() still sets them.
void ColorsPanel::enableForMode(int mode)
{
    bool threshold, brightSat, hues;
    switch (mode) {
    case 0:
        threshold = brightSat = hues = true;
        break;
    case 1:
        threshold = false;
        brightSat = hues = true;
        break;
    case 2:
        threshold = hues = false;
        brightSat = true;
        break;
    // Any other number, such as -1, leaves before the three flags are read, as they have no value
    // yet.
    default:
        return;
    }
    thresholdSlider->setEnabled(threshold);
    brightnessSlider->setEnabled(brightSat);
    saturationSlider->setEnabled(brightSat);
    redSlider->setEnabled(hues);
    greenSlider->setEnabled(hues);
    blueSlider->setEnabled(hues);
}

// Same order as valueLabels(), so an index means the same colour value in both lists; change them
// together.
QList<QSlider *> ColorsPanel::sliders() const
{
    return {brightnessSlider, saturationSlider, redSlider, greenSlider, blueSlider, thresholdSlider};
}

QList<QLabel *> ColorsPanel::valueLabels() const
{
    return {brightnessValueLabel, saturationValueLabel, redValueLabel, greenValueLabel, blueValueLabel,
            thresholdValueLabel};
}
