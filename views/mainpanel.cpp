#include "views/mainpanel.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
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
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            clicked();
            // Passed on: the other watchers of the preview hear of it too.
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> clicked;
};

// Calls back with the point of a left click on the label's picture, as
// fractions of it; passes the click on to the other watchers.
class PointWatcher : public QObject
{
public:
    PointWatcher(QLabel *watched, std::function<void(const QPointF &)> clicked)
        : QObject(watched), label(watched), clicked(std::move(clicked))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            const QSize shown = label->pixmap().deviceIndependentSize().toSize();
            if (!shown.isEmpty()) {
                // The picture sits in the label's middle.
                const QPointF at = static_cast<QMouseEvent *>(event)->position();
                const double x = (at.x() - (label->width() - shown.width()) / 2.0) / shown.width();
                const double y = (at.y() - (label->height() - shown.height()) / 2.0) / shown.height();
                if (x >= 0 && x < 1 && y >= 0 && y < 1)
                    clicked(QPointF(x, y));
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel *label;
    std::function<void(const QPointF &)> clicked;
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
    lastPicture = picture;
    lastGrid = grid;
    const PreviewSource source{picture.cacheKey(), previewLabel->size(), grid, markArea, markText};
    if (source == previewShown)
        return;
    previewShown = source;
    QPixmap scaled = picture.scaled(previewLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!markArea.isEmpty() && !scaled.isNull()) {
        QPainter painter(&scaled);
        const QSizeF size = scaled.deviceIndependentSize();
        const QRectF r(markArea.x() * size.width(), markArea.y() * size.height(), markArea.width() * size.width(),
                       markArea.height() * size.height());
        QRectF box = r.adjusted(-1, -1, 1, 1);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawRect(box);
        // The number beside the frame, inside the picture.
        const QFontMetrics metrics(painter.font());
        QRectF label(0, 0, metrics.horizontalAdvance(markText) + 6, metrics.height() + 2);
        label.moveCenter(r.center());
        label.moveLeft(qBound(0.0, label.left(), size.width() - label.width()));
        label.moveTop(qBound(0.0, label.top(), size.height() - label.height()));
        painter.fillRect(label, Qt::black);
        painter.setPen(Qt::white);
        painter.drawText(label, Qt::AlignCenter, markText);
    }
    previewLabel->setPixmap(scaled);
}

void MainPanel::setMark(const QRectF &area, const QString &text)
{
    if (area == markArea && text == markText)
        return;
    markArea = area;
    markText = text;
    if (!lastPicture.isNull())
        showPreview(lastPicture, lastGrid);
}

void MainPanel::onPreviewClickedAt(const std::function<void(const QPointF &at)> &clicked)
{
    new PointWatcher(previewLabel, clicked);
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
