// A window of an application of the tests' own, with the app_id (Wayland)
// or the WM_CLASS instance (X11) given on the command line:
//   lumivex-test-appwindow APP_ID
// Prints "ready" once the window is shown.
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>

#include <cstdio>

namespace {

class Plain : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(QRect(QPoint(0, 0), size()), Qt::darkCyan); }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: lumivex-test-appwindow APP_ID\n");
        return 2;
    }
    const QByteArray id = argv[1];
    // The toolkit's app_id on Wayland; its WM_CLASS instance on X11.
    qputenv("RESOURCE_NAME", id);
    QGuiApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QString::fromUtf8(id));
    Plain window;
    window.setTitle(QString::fromUtf8(id));
    window.resize(320, 240);
    window.show();
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return app.exec();
}
