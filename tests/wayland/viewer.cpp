// Puts a known picture on the whole screen, the same on X11 and on Wayland,
// for the capture tests and the benchmark. Each pixel's colour is a fixed
// function of its position, so zone means differ from zone to zone and any
// shifted, scaled or swapped pixel shows.
//   lumivex-test-viewer [--animate] [--shift N]
// --shift N paints the picture as if it started N pixels further right
// (pixel (x, y) shows patternAt(x + N, y)), so that two screens side by side
// show pictures of their own. --rects WxH+X+Y=rrggbb,... paints those
// rectangles, in order, on black instead (the window's own coordinates), the
// picture tests/e2e/leds_expect.py works the LEDs' colours out from.
// --screen N shows it full screen on the toolkit's screen N. --animate repaints a 64 × 64 square in the middle 60 times a second (the
// edge zones stay still), so that the compositor has work on every refresh.
// Prints "ready" once the picture has been painted.
#include "tests/wayland/pattern.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Rect
{
    QRect area;
    QRgb colour;
};

// "WxH+X+Y=rrggbb", comma separated; an item of another form ends the viewer.
std::vector<Rect> parseRects(const QString &text)
{
    static const QRegularExpression item(QStringLiteral("^(\\d+)x(\\d+)\\+(\\d+)\\+(\\d+)=([0-9a-fA-F]{6})$"));
    std::vector<Rect> rects;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const auto m = item.match(part);
        if (!m.hasMatch()) {
            std::fprintf(stderr, "not a rectangle: %s\n", qPrintable(part));
            std::exit(2);
        }
        rects.push_back({QRect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(),
                               m.captured(2).toInt()),
                         0xff000000u | m.captured(5).toUInt(nullptr, 16)});
    }
    return rects;
}

class Viewer : public QWidget
{
public:
    Viewer(bool animate, int shift, std::vector<Rect> rects)
        : animate(animate)
        , shift(shift)
        , rects(std::move(rects))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setCursor(Qt::BlankCursor);
        if (animate) {
            auto *timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, [this] {
                ++tick;
                update(QRect(width() / 2 - 32, height() / 2 - 32, 64, 64));
            });
            timer->start(16);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (picture.size() != size()) {
            picture = QImage(size(), QImage::Format_RGB32);
            if (!rects.empty()) {
                picture.fill(Qt::black);
                QPainter rectPainter(&picture);
                for (const Rect &r : rects)
                    rectPainter.fillRect(r.area, QColor(r.colour));
            } else {
                for (int y = 0; y < picture.height(); ++y) {
                    auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
                    for (int x = 0; x < picture.width(); ++x)
                        line[x] = patternAt(x + shift, y);
                }
            }
        }
        QPainter painter(this);
        painter.drawImage(0, 0, picture);
        if (animate)
            painter.fillRect(width() / 2 - 32, height() / 2 - 32, 64, 64,
                             QColor::fromHsv(tick * 7 % 360, 255, 255));
        if (!said) {
            said = true;
            QTimer::singleShot(300, [] {
                std::printf("ready\n");
                std::fflush(stdout);
            });
        }
    }

private:
    bool animate;
    int shift;
    std::vector<Rect> rects;
    int tick = 0;
    bool said = false;
    QImage picture;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bool animate = false;
    int shift = 0;
    std::vector<Rect> rects;
    int screen = -1;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--animate")
            animate = true;
        else if (QByteArray(argv[i]) == "--shift" && i + 1 < argc)
            shift = QByteArray(argv[++i]).toInt();
        else if (QByteArray(argv[i]) == "--rects" && i + 1 < argc)
            rects = parseRects(QString::fromLocal8Bit(argv[++i]));
        else if (QByteArray(argv[i]) == "--screen" && i + 1 < argc)
            screen = QByteArray(argv[++i]).toInt();
    }
    Viewer viewer(animate, shift, std::move(rects));
    viewer.setWindowTitle(QStringLiteral("lumivex-test-viewer"));
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // No window manager on the test's X server: cover the screen by hand.
        viewer.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        viewer.setGeometry(QGuiApplication::primaryScreen()->geometry());
        viewer.show();
    } else {
        const auto screens = QGuiApplication::screens();
        if (screen >= 0 && screen < screens.size()) {
            viewer.setScreen(screens[screen]);
            viewer.setGeometry(screens[screen]->geometry());
        }
        viewer.showFullScreen();
    }
    return app.exec();
}
