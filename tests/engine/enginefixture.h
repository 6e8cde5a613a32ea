// Shared by the engine's window tests: a way into the window, a settings file
// of the test's own and a screen picture the test controls.
//
// The picture comes from a capture installed in place of the real one (a
// seam: on the test display other tests' windows come and go, so the real
// screen is not a known picture; the real capture is exercised end to end).
#ifndef LUMIVEX_TESTS_ENGINEFIXTURE_H
#define LUMIVEX_TESTS_ENGINEFIXTURE_H

#include "views/window.h"
#include "engine/lightengine.h"
#include "outputs/serialoutput.h"
#include "views/advancedpanel.h"
#include "views/areapanel.h"
#include "views/colorspanel.h"
#include "views/hardwarepanel.h"
#include "views/mainpanel.h"
#include "views/tray.h"
#include "capture/capture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

class WindowProbe
{
public:
    explicit WindowProbe(Window &w) : w(w) {}
    Window &w;

    QByteArray frame() const { return w.engine->output()->lastFrame(); }
    void shootScreen() { w.engine->shootScreen(); }
    void backLight() { w.engine->backLight(); }
    void moodLamp() { w.engine->moodLamp(); }
    void zoneRecalc() { w.engine->zoneRecalc(); }
    void changeMode() { w.colors->enableForMode(w.mainPanel->modeComboBox->currentIndex()); }

    void setCapture(std::unique_ptr<ScreenCapture> c) { w.engine->capture = std::move(c); }
    const QPixmap &screenshot() const { return w.engine->screenshot; }
    QLabel *preview() const { return w.mainPanel->previewLabel; }
    QComboBox *modes() const { return w.mainPanel->modeComboBox; }
    QComboBox *screens() const { return w.advanced->screenComboBox; }
    QSpinBox *channels() const { return w.advanced->channelsSpinBox; }
    QCheckBox *viewZones() const { return w.area->viewZoneCheckBox; }
    QCheckBox *viewGrid() const { return w.area->viewGridCheckBox; }
    QSpinBox *gridStep() const { return w.area->gridStepSpinBox; }
    QStandardItemModel *zones() const { return w.area->zoneModel; }
    QRect zoneRect(int n) const { return w.engine->zoneRects()[n]; }
    void setLastScreenGeometry(const QRect &g) { w.engine->lightOf(1)->setSpanBounds(g); }
    MoodLamp &mood() { return w.engine->mood; }
    QGroupBox *colorsGroupBox() const { return w.colors->groupBox(); }
    QGroupBox *advancedGroupBox() const { return w.advanced->groupBox(); }
    QLabel *rate() const { return w.advanced->rateLabel; }
    ColorsPanel *colors() const { return w.colors; }
    AdvancedPanel *advanced() const { return w.advanced; }
    HardwarePanel *hardware() const { return w.hardware; }
    AreaPanel *area() const { return w.area; }
    QPushButton *advancedApply() const { return w.applyButton; }
    const Settings &settings() const { return w.settings; }
    Settings &editSettings() { return w.settings; }
    RunControl::Lights lights() const { return w.engine->lights(); }
    void switchOnWithoutPort() { w.engine->applyLights(RunControl::switchedOn(w.engine->lights())); }
    bool runPending() const { return w.engine->runTimer->isActive(); }
    bool idlePreviewRunning() const { return w.engine->idlePreviewRunning(); }
    bool outputOpen() const { return w.engine->output()->isOpen(); }
    // As if `ms` had gone by since the preview's last picture (negative: the
    // next one held off).
    void agePreview(qint64 ms)
    {
        w.engine->lastPreviewGrabMs -= ms;
        w.engine->lastComposeMs -= ms;
        w.engine->lastShownRunMs -= ms;
    }

    // Brightness, Saturation, Hue red, Hue green, Hue blue, Threshold.
    QList<QSlider *> sliders() const
    {
        return {w.colors->brightnessSlider, w.colors->saturationSlider, w.colors->redSlider, w.colors->greenSlider, w.colors->blueSlider,
                w.colors->thresholdSlider};
    }
    QList<QLabel *> valueLabels() const
    {
        return w.colors->valueLabels();
    }
    void setColours(int bri, int sat, int hr, int hg, int hb, int threshold)
    {
        const int v[] = {bri, sat, hr, hg, hb, threshold};
        const QList<QSlider *> s = sliders();
        for (int i = 0; i < 6; ++i)
            s[i]->setValue(v[i]);
    }
    void setZone(int n, int left, int top, int width, int height, int brightness = 100)
    {
        const int v[] = {left, top, width, height, brightness};
        for (int c = 0; c < 5; ++c)
            w.area->zoneModel->setData(w.area->zoneModel->index(n, c), v[c]);
    }
};

// Hands out a fixed picture. A grab of the zones alone copies only their
// rectangles and leaves the rest a loud magenta, so sampling outside them shows.
class PictureCapture : public ScreenCapture
{
public:
    explicit PictureCapture(QImage picture) : picture(std::move(picture)) {}

    bool grabScreen(int, const QRect &, QImage &out) override
    {
        ++wholeGrabs;
        out = picture;
        return !out.isNull();
    }
    bool grabRects(int, const QRect &, const QVector<QRect> &rects, QImage &out) override
    {
        ++rectGrabs;
        lastRects = rects;
        out = QImage(picture.size(), QImage::Format_RGB32);
        out.fill(qRgb(255, 0, 255));
        QPainter p(&out);
        for (const QRect &r : rects)
            p.drawImage(r.topLeft(), picture, r);
        return true;
    }
    const char *name() const override { return "test picture"; }

    QImage picture;
    int wholeGrabs = 0;
    int rectGrabs = 0;
    QVector<QRect> lastRects;
};

// Has no picture to give: one still being set up, or one that failed.
class NoPictureCapture : public ScreenCapture
{
public:
    explicit NoPictureCapture(Status status) : answer(status) {}

    bool grabScreen(int, const QRect &, QImage &out) override
    {
        out = QImage();
        return false;
    }
    Status status() const override { return answer; }
    const char *name() const override { return "no picture"; }

    Status answer;
};

// Four quadrants of distinct colours:
//   top-left (200, 100, 50)   top-right (0, 0, 255)
//   bottom-left (10, 20, 30)  bottom-right (255, 255, 255)
inline QImage quadrantPicture(const QSize &size)
{
    QImage img(size, QImage::Format_RGB32);
    const int w = size.width() / 2, h = size.height() / 2;
    QPainter p(&img);
    p.fillRect(0, 0, w, h, QColor(200, 100, 50));
    p.fillRect(w, 0, size.width() - w, h, QColor(0, 0, 255));
    p.fillRect(0, h, w, size.height() - h, QColor(10, 20, 30));
    p.fillRect(w, h, size.width() - w, size.height() - h, QColor(255, 255, 255));
    return img;
}

// Where a point of a screen of `screen` lies on its small picture of `picture`.
inline QPoint onPicture(const QPoint &at, const QSize &screen, const QSize &picture)
{
    return QPoint(int(qint64(at.x()) * picture.width() / screen.width()),
                  int(qint64(at.y()) * picture.height() / screen.height()));
}

// Runs every test in a folder of its own, with a settings file that never
// names a real port.
class SettingsFolder
{
public:
    SettingsFolder()
    {
        startDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    ~SettingsFolder() { QDir::setCurrent(startDir); }

    void write(const QStringList &lines)
    {
        QFile f(dir.filePath(QStringLiteral("settings.ini")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write settings.ini");
        f.write("[General]\n");
        f.write("ComPort=ttyLumivexAbsent\n");
        for (const QString &l : lines)
            f.write(l.toUtf8() + '\n');
    }

    QTemporaryDir dir;
    QString startDir;
};

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

#endif
