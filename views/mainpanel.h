// The Main tab's preview and mode: the engine's picture, scaled into the
// label, and the list of light modes.
#ifndef LUMIVEX_MAINPANEL_H
#define LUMIVEX_MAINPANEL_H

#include <QCoreApplication>
#include <QObject>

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

    void showPreview(const QPixmap &picture);
    // In the Backlight mode the preview is the colour's swatch, and a click
    // on it chooses the colour: the pointer and the tooltip say so.
    void showSwatchHint(bool swatch);
    // Calls `clicked` on a left click on the preview.
    void onPreviewClicked(const std::function<void()> &clicked);

    QLabel *previewLabel = nullptr;
    QComboBox *modeComboBox = nullptr;

private:
    QGroupBox *previewBox = nullptr;
    QGroupBox *modeBox = nullptr;
};

#endif
