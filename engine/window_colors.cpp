// The "Colors settings" panel: six sliders that steer the colour correction.
#include "app/window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>

namespace {
QSlider *newColourSlider(const char *objectName)
{
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 255);
    slider->setObjectName(QLatin1String(objectName));
    return slider;
}
} // namespace

void Window::createColorsGroupBox()
{
    colorsGroupBox = new QGroupBox(tr("Colors settings"));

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
    } rows[] = {
        {0, tr("Brightness"), brightnessSlider, brightnessValueLabel},
        {1, tr("Saturation"), saturationSlider, saturationValueLabel},
        {2, tr("Hue red"), redSlider, redValueLabel},
        {3, tr("Hue green"), greenSlider, greenValueLabel},
        {4, tr("Hue blue"), blueSlider, blueValueLabel},
        // row 5 stays empty so that the threshold stands apart
        {6, tr("Threshold"), thresholdSlider, thresholdValueLabel},
    };
    for (const auto &r : rows) {
        grid->addWidget(new QLabel(r.name), r.row, 0);
        grid->addWidget(r.slider, r.row, 1);
        grid->addWidget(r.value, r.row, 2);
        connect(r.slider, SIGNAL(valueChanged(int)), r.value, SLOT(setNum(int)));
    }
    grid->setColumnMinimumWidth(2, 20);
    colorsGroupBox->setLayout(grid);
}

// A step made with the keyboard, the mouse wheel or a click beside the handle
// is stored at once, as a released drag is, so that the file always holds
// what the sliders show. While the handle is held nothing is stored: the
// release stores the drag's end once.
void Window::connectColourSaving()
{
    for (QSlider *slider : {brightnessSlider, saturationSlider, redSlider, greenSlider, blueSlider, thresholdSlider}) {
        connect(slider, &QSlider::valueChanged, this, [this, slider] {
            if (!slider->isSliderDown())
                saveColorSettings();
        });
    }
}

void Window::changeMode()
{
    bool threshold, brightSat, hues;
    switch (modeComboBox->currentIndex()) {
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
