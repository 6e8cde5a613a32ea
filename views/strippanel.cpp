#include "views/strippanel.h"

#include "settings/settings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

namespace {
QSpinBox *newField(const char *objectName, int minimum, int maximum, const QString &suffix)
{
    auto *spin = new QSpinBox;
    spin->setObjectName(QLatin1String(objectName));
    spin->setRange(minimum, maximum);
    spin->setSuffix(suffix);
    return spin;
}

QSlider *newChannel(const char *objectName)
{
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QLatin1String(objectName));
    slider->setRange(0, 255);
    slider->setValue(255);
    return slider;
}
} // namespace

StripPanel::StripPanel(Settings &settings, QObject *parent)
    : QObject(parent)
    , settings(settings)
{
    box = new QGroupBox(tr("Strip"));
    box->setObjectName(QStringLiteral("stripGroupBox"));
    maxCurrentSpinBox = newField("maxCurrentSpinBox", 0, 100000, QStringLiteral(" mA"));
    maxCurrentSpinBox->setSingleStep(100);
    maxCurrentSpinBox->setSpecialValueText(tr("No limit"));
    maxCurrentSpinBox->setToolTip(tr("The most the strip may draw; every frame above it is dimmed evenly"));
    ledCurrentSpinBox = newField("ledCurrentSpinBox", 1, 200, QStringLiteral(" mA"));
    ledCurrentSpinBox->setToolTip(tr("What one LED draws at full white (60 mA: 20 mA for each colour)"));
    limitedLabel = new QLabel(limitedText(false, 0));
    limitedLabel->setObjectName(QStringLiteral("limitedLabel"));
    whiteRedSlider = newChannel("whiteRedSlider");
    whiteGreenSlider = newChannel("whiteGreenSlider");
    whiteBlueSlider = newChannel("whiteBlueSlider");
    outputDelaySpinBox = newField("outputDelaySpinBox", 0, 1000, QStringLiteral(" ms"));
    outputDelaySpinBox->setSingleStep(10);
    outputDelaySpinBox->setToolTip(tr("Each frame goes out this much later, for a TV whose picture comes later"));

    auto *grid = new QGridLayout;
    int row = 0;
    const auto addRow = [grid, &row](const QString &text, QWidget *field) {
        auto *label = new QLabel(text);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    addRow(tr("Current limit"), maxCurrentSpinBox);
    addRow(tr("One LED at white"), ledCurrentSpinBox);
    grid->addWidget(limitedLabel, row++, 0, 1, 2);
    grid->addWidget(new QLabel(tr("White balance")), row++, 0, 1, 2);
    addRow(tr("Red"), whiteRedSlider);
    addRow(tr("Green"), whiteGreenSlider);
    addRow(tr("Blue"), whiteBlueSlider);
    addRow(tr("Output delay"), outputDelaySpinBox);
    grid->setRowStretch(row, 1);
    box->setLayout(grid);

    const auto bind = [this](QSpinBox *spin, int LightTuning::*field) {
        connect(spin, &QSpinBox::valueChanged, this, [this, field](int v) {
            if (!showing)
                shown().tuning.*field = v;
        });
    };
    bind(maxCurrentSpinBox, &LightTuning::maxCurrent);
    bind(ledCurrentSpinBox, &LightTuning::ledCurrent);
    bind(outputDelaySpinBox, &LightTuning::outputDelay);
    const auto bindChannel = [this](QSlider *slider, int WhiteBalance::*channel) {
        connect(slider, &QSlider::valueChanged, this, [this, slider, channel](int v) {
            slider->setToolTip(QString::number(v));
            if (!showing)
                shown().tuning.whiteBalance.*channel = v;
        });
    };
    bindChannel(whiteRedSlider, &WhiteBalance::red);
    bindChannel(whiteGreenSlider, &WhiteBalance::green);
    bindChannel(whiteBlueSlider, &WhiteBalance::blue);
}

LightSettings &StripPanel::shown()
{
    return settings.lightOrFirst(shownLight);
}

void StripPanel::show(const Settings &s)
{
    const LightTuning &t = s.lightOrFirst(shownLight).tuning;
    showing = true;
    maxCurrentSpinBox->setValue(t.maxCurrent);
    ledCurrentSpinBox->setValue(t.ledCurrent);
    outputDelaySpinBox->setValue(t.outputDelay);
    whiteRedSlider->setValue(t.whiteBalance.red);
    whiteGreenSlider->setValue(t.whiteBalance.green);
    whiteBlueSlider->setValue(t.whiteBalance.blue);
    showing = false;
}

QString StripPanel::limitedText(bool lightsOn, int frames)
{
    if (!lightsOn)
        return tr("Limited in the last minute: -");
    return tr("Limited in the last minute: %1 frames").arg(frames);
}

void StripPanel::showLimited(bool lightsOn, int frames)
{
    limitedLabel->setText(limitedText(lightsOn, frames));
}
