// The Main tab's preview and mode: the engine's picture, scaled into the
// label, and the list of light modes.
#ifndef LUMIVEX_MAINPANEL_H
#define LUMIVEX_MAINPANEL_H

#include <QCoreApplication>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPixmap;

class MainPanel : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(Window)

public:
    explicit MainPanel(QObject *parent);

    QGroupBox *previewGroupBox() const { return previewBox; }
    QGroupBox *modeGroupBox() const { return modeBox; }

    // Scaling the whole screen and repainting the label cost more than the
    // rest of a run: done only when the picture, the label's size or the
    // grid changed.
    void showPreview(const QPixmap &picture, int grid);
    void showSwatch(const QPixmap &swatch);
    // In the Backlight mode the preview is the colour's swatch, and a click
    // on it chooses the colour: the pointer and the tooltip say so.
    void showSwatchHint(bool swatch);
    // Calls `clicked` on a left click on the preview.
    void onPreviewClicked(const std::function<void()> &clicked);
    // Calls `clicked` with the point of a left click on the picture of the
    // preview, as fractions of its width and height (0 … 1); a click beside
    // the picture calls nothing.
    void onPreviewClickedAt(const std::function<void(const QPointF &at)> &clicked);
    // A frame with `text` at its side drawn on the preview over `area`
    // (fractions of the picture); an empty area draws none.
    void setMark(const QRectF &area, const QString &text);

    QLabel *previewLabel = nullptr;
    QComboBox *modeComboBox = nullptr;

private:
    // What the preview label shows was made from: the picture (its cache
    // key), the label's size and the grid's step on the picture (0: none).
    struct PreviewSource
    {
        qint64 picture = 0;
        QSize size;
        int grid = -1;
        QRectF mark;
        QString markText;
        bool operator==(const PreviewSource &o) const
        {
            return picture == o.picture && size == o.size && grid == o.grid && mark == o.mark
                && markText == o.markText;
        }
    } previewShown;
    // The last picture given, drawn again when the mark changes.
    QPixmap lastPicture;
    int lastGrid = 0;
    QRectF markArea;
    QString markText;
    QGroupBox *previewBox = nullptr;
    QGroupBox *modeBox = nullptr;
};

#endif
