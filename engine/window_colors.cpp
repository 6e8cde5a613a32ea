// The "Colors settings" panel: six sliders that steer the colour correction.
#include "app/window.h"

#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>

#include <functional>

namespace {
QSlider *newColourSlider(const char *objectName)
{
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 255);
    slider->setObjectName(QLatin1String(objectName));
    return slider;
}
// Calls back on a left click (press and release) on the watched widget.
class ClickWatcher : public QObject
{
public:
    ClickWatcher(QWidget *watched, std::function<void()> clicked)
        : QObject(watched), clicked(std::move(clicked))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            clicked();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> clicked;
};

constexpr int BacklightMode = 1;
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

// In the Backlight mode the preview is the colour's swatch, and a click on it
// offers a colour dialog. Its choice goes into the three hue sliders, which
// are the Backlight's colour; they store themselves as any slider step does.
void Window::connectSwatchDialog()
{
    new ClickWatcher(previewLabel, [this] {
        if (modeComboBox->currentIndex() != BacklightMode)
            return;
        // One dialog at a time: a second click finds the open one.
        for (QColorDialog *shown : findChildren<QColorDialog *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (shown->isVisible()) {
                shown->raise();
                shown->activateWindow();
                return;
            }
        }
        auto *dialog = new QColorDialog(QColor(redSlider->value(), greenSlider->value(), blueSlider->value()), this);
        // The toolkit's own dialog on every desktop: it keeps to this
        // window's stacking and answers the same everywhere.
        dialog->setOption(QColorDialog::DontUseNativeDialog);
        dialog->setWindowTitle(tr("Backlight colour"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QColorDialog::colorSelected, this, [this](const QColor &colour) {
            if (!colour.isValid())
                return;
            redSlider->setValue(colour.red());
            greenSlider->setValue(colour.green());
            blueSlider->setValue(colour.blue());
        });
        dialog->open();
    });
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

    const bool swatch = modeComboBox->currentIndex() == BacklightMode;
    previewLabel->setCursor(swatch ? Qt::PointingHandCursor : Qt::ArrowCursor);
    previewLabel->setToolTip(swatch ? tr("Click to choose the Backlight colour") : QString());
}
