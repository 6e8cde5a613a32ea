/*
 * Builds the preview and the mode list and keeps the preview label filled. Pictures come in
 * through showPreview(), which remembers what it last scaled and skips equal input, and swatches
 * through showSwatch(), which scales on every call. Clicks on the label are caught by an event
 * filter and passed to a callback.
 */
#include "views/mainpanel.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace {
// Calls back on a left click (press and release) on the watched widget.
class ClickWatcher : public QObject
{
public:
    // The watched widget becomes the parent, so the watcher is deleted with it and nobody has to
    // keep a pointer.
    ClickWatcher(QWidget *watched, std::function<void()> clicked)
        : QObject(watched), clicked(std::move(clicked))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type is tested first because the cast is valid only for mouse events.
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
} // namespace

MainPanel::MainPanel(QObject *parent)
    : QObject(parent)
{
    previewBox = new QGroupBox(tr("Preview"));
    previewLabel = new QLabel;
    previewLabel->setObjectName(QStringLiteral("previewLabel"));
    previewLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    previewLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // An explicit minimum overrides the label's own hint, which follows its pixmap; without it the
    // window couldn't shrink below the picture shown.
    previewLabel->setMinimumSize(240, 160);
    auto *previewLayout = new QHBoxLayout;
    previewLayout->addWidget(previewLabel);
    previewBox->setLayout(previewLayout);

    modeBox = new QGroupBox(tr("Mode"));
    modeComboBox = new QComboBox;
    modeComboBox->setObjectName(QStringLiteral("modeComboBox"));
    // The order gives each mode its index: 0, 1 and 2 from here down.
    modeComboBox->addItem(QIcon(QStringLiteral(":/images/lumivex_icon.png")), tr("Lumivex"));
    modeComboBox->addItem(QIcon(QStringLiteral(":/images/backlight.png")), tr("Backlight"));
    modeComboBox->addItem(QIcon(QStringLiteral(":/images/moodlamp.png")), tr("Mood lamp"));
    auto *modeLayout = new QHBoxLayout;
    modeLayout->addWidget(modeComboBox);
    modeBox->setLayout(modeLayout);
}

void MainPanel::showPreview(const QPixmap &picture, int grid)
{
    // The cache key stands for the pixmap's content, so no pixels are compared. The remembered
    // grid starts at -1, so a first call with 0 or more always draws.
    const PreviewSource source{picture.cacheKey(), previewLabel->size(), grid};
    if (source == previewShown)
        return;
    previewShown = source;
    // The proportions are kept: 1920x1080 in a 240x160 label becomes 240x135, centred.
    previewLabel->setPixmap(picture.scaled(previewLabel->size(), Qt::KeepAspectRatio,
                                           Qt::SmoothTransformation));
}

void MainPanel::showSwatch(const QPixmap &swatch)
{
    previewLabel->setPixmap(swatch.scaled(previewLabel->size(), Qt::KeepAspectRatio,
                                          Qt::SmoothTransformation));
}

void MainPanel::showSwatchHint(bool swatch)
{
    previewLabel->setCursor(swatch ? Qt::PointingHandCursor : Qt::ArrowCursor);
    previewLabel->setToolTip(swatch ? tr("Click to choose the Backlight colour") : QString());
}

// The newest filter sees events first and consumes the release, so a later call takes over from an
// earlier one.
void MainPanel::onPreviewClicked(const std::function<void()> &clicked)
{
    new ClickWatcher(previewLabel, clicked);
}
