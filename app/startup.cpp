#include "app/startup.h"

#include "common/debugline.h"
#include "app/lightscontrol.h"
#include "views/window.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTranslator>

namespace Startup {

QString catalogueBaseName(const QString &localeName)
{
    return QStringLiteral("Lumivex_") + localeName;
}

QTranslator *installTranslation(QCoreApplication &app, const QString &localeName)
{
    const QString baseName = catalogueBaseName(localeName);
    if (localeName == QLatin1String("en_EN")) {
        DebugLine().str(QStringLiteral("Locale: ") + localeName).warning();
        return nullptr;
    }

    // Lives as long as the application object (until the process ends), also
    // when nothing could be loaded.
    auto *translator = new QTranslator(&app);
    const bool loaded = translator->load(baseName)
        || translator->load(baseName, QStringLiteral(":/translate/"));
    if (!loaded) {
        DebugLine().lit(QStringLiteral("Locale:")).str(baseName)
            .lit(QStringLiteral("not found. Using defaults.")).warning();
        return nullptr;
    }
    DebugLine().lit(QStringLiteral("Load translation for locale")).str(localeName).debug();
    app.installTranslator(translator);
    return translator;
}

QByteArray platformRequest(const QByteArray &qpaPlatform, const QByteArray &sessionType,
                           const QByteArray &waylandDisplay)
{
    if (!qpaPlatform.isEmpty())
        return QByteArray();
    if (!waylandDisplay.isEmpty() || sessionType == "wayland")
        return QByteArrayLiteral("wayland;xcb");
    return QByteArray();
}

int run(int argc, char **argv)
{
    const QByteArray platform = platformRequest(
        qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    QApplication app(argc, argv);

    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        QMessageBox box(QMessageBox::Critical, QObject::tr("Systray"),
                        QObject::tr("I couldn't detect any system tray on this system."),
                        QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::NoButton);
        box.exec();
        return 1;
    }
    QApplication::setQuitOnLastWindowClosed(false);

    installTranslation(app, QLocale::system().name());

    Window window;
    // Scripts drive the engine over the session bus as the tray and the hot
    // keys do. Without a session bus, or with the name held by another
    // instance, the program runs on without the interface, as it runs
    // without hot keys.
    LightsControl control(window.lightEngine());
    control.publish();
    QSettings firstRun(QStringLiteral("settings.ini"), QSettings::IniFormat);
    if (firstRun.value(QStringLiteral("Channels"), -1).toInt() == -1)
        window.setVisible(true);

    return app.exec();
}

} // namespace Startup
