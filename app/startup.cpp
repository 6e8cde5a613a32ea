#include "app/startup.h"

#include "app/commandline.h"
#include "app/homecontrol.h"
#include "app/lamplife.h"
#include "app/lightscontrol.h"
#include "app/profilefollow.h"
#include "app/quitsignals.h"
#include "app/singleinstance.h"
#include "common/debugline.h"
#include "focus/focuswatcher.h"
#include "views/window.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTranslator>

#include <cstdio>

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

namespace {

// What to install when there is no tray; the box's own texts stay as they are.
QString trayHelp()
{
    return QStringLiteral(
        "Lumivex lives in the system tray. Start it on a desktop with one: on X11 a panel "
        "with a notification area (Xfce, MATE, LXQt) or the package trayer; on Wayland and "
        "KDE a StatusNotifierItem host (KDE Plasma, waybar); on GNOME install the package "
        "gnome-shell-extension-appindicator, enable the extension and log in again.");
}

} // namespace

int run(int argc, char **argv)
{
    // Answered before the toolkit starts: they need no desktop, and must not
    // start a second Lumivex beside a running one.
    switch (CommandLine::parse(argc, argv)) {
    case CommandLine::Request::Help:
        std::fputs(CommandLine::helpText().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Request::Version:
        std::fputs(CommandLine::versionText().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Request::Run:
        break;
    }

    const QByteArray platform = platformRequest(
        qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);

    // The toolkit aborts (and dumps core) when its platform finds no display.
    QByteArray platformSpec = CommandLine::toolkitOption(argc, argv, "platform");
    if (platformSpec.isEmpty())
        platformSpec = qgetenv("QT_QPA_PLATFORM");
    QByteArray display = CommandLine::toolkitOption(argc, argv, "display");
    if (display.isEmpty())
        display = qgetenv("DISPLAY");
    const QString noDisplay = CommandLine::displayProblem(platformSpec, display, qgetenv("WAYLAND_DISPLAY"));
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "%s\n", noDisplay.toLocal8Bit().constData());
        return 1;
    }

    QApplication app(argc, argv);
    // Signals and the toolkit's quit requests end the run as "&Quit" does.
    QuitSignals quitSignals(&app);

    // One Lumivex per user and display: a later start shows the running
    // one's window instead of a second icon.
    const QString displayKey = SingleInstance::displayKey(QGuiApplication::platformName(), display,
                                                          qgetenv("WAYLAND_DISPLAY"));
    SingleInstance instance(displayKey, QDBusConnection::sessionBus(),
                            QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    switch (instance.claim()) {
    case SingleInstance::Outcome::First:
        break;
    case SingleInstance::Outcome::Shown:
        std::fprintf(stderr, "lumivex: Lumivex already runs on this desktop (%s); its window is shown.\n",
                     displayKey.toLocal8Bit().constData());
        return 0;
    case SingleInstance::Outcome::NoAnswer:
        std::fprintf(stderr, "lumivex: Lumivex already runs on this desktop (%s) but did not answer: %s\n",
                     displayKey.toLocal8Bit().constData(), instance.problem().toLocal8Bit().constData());
        return 1;
    }

    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        std::fprintf(stderr, "lumivex: no system tray. %s\n", trayHelp().toLocal8Bit().constData());
        QMessageBox box(QMessageBox::Critical, QObject::tr("Systray"),
                        QObject::tr("I couldn't detect any system tray on this system."),
                        QMessageBox::Ok);
        box.setInformativeText(trayHelp());
        box.setDefaultButton(QMessageBox::NoButton);
        box.exec();
        return 1;
    }
    QApplication::setQuitOnLastWindowClosed(false);

    installTranslation(app, QLocale::system().name());

    Window window;
    QObject::connect(&instance, &SingleInstance::showRequested, &window, [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    // Scripts drive the engine over the session bus as the tray and the hot
    // keys do. Without a session bus, or with the name held by another
    // instance, the program runs on without the interface, as it runs
    // without hot keys.
    LightsControl control(window.lightEngine());
    control.attach(&window);
    control.publish();
    // Dark while the machine sleeps or the screen is locked, back after.
    LampLife life(window.lightEngine(), QDBusConnection::systemBus(), QDBusConnection::sessionBus());
    // A home-automation system drives it over MQTT the same way, when a
    // broker is named; the lights never wait for the broker.
    HomeControl home(&window);
    home.start();
    // The profile follows the application in front where the desktop tells it.
    ProfileFollow follow(&window, FocusWatcher::create());
    QSettings firstRun(QStringLiteral("settings.ini"), QSettings::IniFormat);
    if (firstRun.value(QStringLiteral("Channels"), -1).toInt() == -1)
        window.setVisible(true);

    return app.exec();
}

} // namespace Startup
