// lumivex-viewer: shows the tests' known picture over the whole screen, pixel
// for pixel, on X11 or as a Wayland client, so that every capture path can be
// compared on the same picture.
//
// usage: lumivex-viewer [--animate]
//   The picture: four quadrants of different colours, each pixel varied by a
//   fixed pseudo-random pattern (the same on every run and machine), so a
//   zone's mean depends on every pixel it covers.
//   --animate  repaints a 64 x 64 square in the middle 60 times a second (the
//              edge zones never see it), keeping the compositor busy.
// Prints "ready" once the picture has been painted.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

QImage knownPicture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    quint32 state = 0x2545f491u;
    const QRgb bases[4] = {qRgb(200, 100, 50), qRgb(0, 40, 220), qRgb(10, 20, 30), qRgb(150, 200, 120)};
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const QRgb base = bases[(y * 2 / size.height()) * 2 + x * 2 / size.width()];
            line[x] = qRgb(qBound(0, qRed(base) + int(state & 31) - 16, 255),
                           qBound(0, qGreen(base) + int((state >> 5) & 31) - 16, 255),
                           qBound(0, qBlue(base) + int((state >> 10) & 31) - 16, 255));
        }
    }
    return image;
}

class Viewer : public QWidget
{
public:
    explicit Viewer(bool animate)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setWindowFlag(Qt::FramelessWindowHint);
        if (animate) {
            auto *timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, [this] {
                ++tick;
                update(square());
            });
            timer->start(16);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (picture.size() != size())
            picture = knownPicture(size());
        QPainter painter(this);
        painter.drawImage(0, 0, picture);
        if (tick > 0)
            painter.fillRect(square(), QColor::fromHsv(tick * 7 % 360, 255, 255));
        if (!announced) {
            announced = true;
            std::printf("ready %dx%d\n", width(), height());
            std::fflush(stdout);
        }
    }

private:
    QRect square() const { return QRect(width() / 2 - 32, height() / 2 - 32, 64, 64); }

    QImage picture;
    int tick = 0;
    bool announced = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool animate = app.arguments().contains(QStringLiteral("--animate"));
    Viewer viewer(animate);
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        viewer.showFullScreen();
    } else {
        // No window manager on the tests' X displays: place it by hand.
        viewer.setGeometry(QGuiApplication::primaryScreen()->geometry());
        viewer.show();
    }
    return app.exec();
}
