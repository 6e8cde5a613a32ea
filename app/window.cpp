/*
 * Builds the settings dialog, brings back the saved state and starts the lights, then keeps the
 * program in the tray when the window is closed. The constructor's order carries the logic:
 * controls are made, loadSettings() fills them, registerHotKeys() reads the key texts out of them,
 * the port is opened if the lights are on, and only then are the controls connected to the saving
 * slots. Later runs on runTimer call runProducer() with the mode held in scheduledMode.
 */
#include "app/window.h"

#include "app/debugline.h"
#include "device/abstractserial.h"
#include "engine/capture.h"
#include "hotkeys/globalshortcutmanager.h"
#include "hotkeys/portalshortcuts.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>

namespace {
// Shown on the Advanced page. The text for --version comes from LUMIVEX_VERSION in
// app/commandline.cpp, and nothing here ties the two together.
const char *const VersionString = "1.1.2";
}

Window::Window()
    : QDialog(nullptr)
{
    // 1. zone rectangles start null, the picture empty
    zoneRects.fill(QRect());
    screenshot = QPixmap();

    // 2. the mood lamp draws from the generator seeded with the seconds since midnight
    std::srand(static_cast<unsigned>(QTime(0, 0).secsTo(QTime::currentTime())));

    // 3.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);

    // 4., 5. the port and the settings file live as long as the process
    serialPort = new AbstractSerial;
    // A relative name, so the file is looked for in the folder the program is started from; the
    // first-run test in app/startup.cpp opens the same name.
    settings = new QSettings(QStringLiteral("settings.ini"), QSettings::IniFormat);
    DebugLine().lit(QStringLiteral("Settings file: ")).str(settings->fileName()).debug();

    runTimer = new QTimer(this);
    // Fires once per start. scheduledMode is read when the timer fires, not when it is started, so
    // a change made in between counts.
    runTimer->setSingleShot(true);
    connect(runTimer, &QTimer::timeout, this, [this] { runProducer(scheduledMode); });
    capture = ScreenCapture::createDefault();

    // 6., 7.
    tabWidget = new QTabWidget;
    createHardwareGroupBox();
    createColorsGroupBox();
    createAdvancedGroupBox();
    createTrayIcon();

    // 8. preview and mode
    auto *previewGroupBox = new QGroupBox(tr("Preview"));
    previewLabel = new QLabel;
    previewLabel->setObjectName(QStringLiteral("previewLabel"));
    previewLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    previewLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    previewLabel->setMinimumSize(240, 160);
    auto *previewLayout = new QHBoxLayout;
    previewLayout->addWidget(previewLabel);
    previewGroupBox->setLayout(previewLayout);

    auto *modeGroupBox = new QGroupBox(tr("Mode"));
    modeComboBox = new QComboBox;
    modeComboBox->setObjectName(QStringLiteral("modeComboBox"));
    // The order counts: the index goes to modeChosen() as 0, 1 or 2, and modeName() in
    // app/lightscontrol.cpp numbers the modes the same way.
    modeComboBox->addItem(QIcon(QStringLiteral(":/images/lumivex_icon.png")), tr("Lumivex"));
    modeComboBox->addItem(QIcon(QStringLiteral(":/images/backlight.png")), tr("Backlight"));
    modeComboBox->addItem(QIcon(QStringLiteral(":/images/moodlamp.png")), tr("Mood lamp"));
    auto *modeLayout = new QHBoxLayout;
    modeLayout->addWidget(modeComboBox);
    modeGroupBox->setLayout(modeLayout);

    // 9. Main page
    auto *mainPage = new QWidget;
    auto *mainLayout = new QVBoxLayout;
    mainLayout->addWidget(previewGroupBox);
    mainLayout->addWidget(modeGroupBox);
    mainLayout->addWidget(colorsGroupBox);
    // The preview and mode boxes were made without a parent. This makes them children of the page,
    // which ends up under the dialog and is deleted with it.
    mainPage->setLayout(mainLayout);

    // 10. Advanced page
    auto *advancedPage = new QWidget;
    auto *advancedLayout = new QVBoxLayout;
    advancedLayout->addWidget(hardwareGroupBox);
    advancedLayout->addWidget(advancedGroupBox);
    applyButton = new QPushButton(tr("Apply"));
    applyButton->setObjectName(QStringLiteral("applyButton"));
    advancedLayout->addWidget(applyButton);
    auto *versionLabel = new QLabel(QStringLiteral("%1 v.%2")
                                        .arg(tr("Lumivex ambient light"), QLatin1String(VersionString)));
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    advancedLayout->addWidget(versionLabel, 0, Qt::AlignCenter);
    advancedPage->setLayout(advancedLayout);

    // 11. Area page
    areaPage = new QWidget;
    createAreaPage();

    // 12.
    tabWidget->addTab(mainPage, tr("Main"));
    tabWidget->addTab(areaPage, tr("Area"));
    tabWidget->addTab(advancedPage, tr("Advanced"));
    auto *windowLayout = new QVBoxLayout;
    windowLayout->addWidget(tabWidget);
    setLayout(windowLayout);

    // 13., 14.
    setIcon(1);
    setWindowTitle(tr("Lumivex"));
    setWindowIcon(QIcon(QStringLiteral(":/images/lumivex_icon.ico")));
    resize(400, 300);

    // 15. settings into the controls (no connection exists yet, so nothing is saved)
    loadSettings();

    // 16.
    registerHotKeys();

    // 17., 18.
    setActionsForLights(lightsOn);
    // Stays true with the lights off, so shootScreen() runs then as well; only applyHeldSwitch()
    // can change it.
    bool runNow = true;
    if (lightsOn) {
        // Set before the port is opened, so that a picture chosen during the opening is not
        // overwritten.
        setIcon(2);
        openSerialDevice();
        runNow = applyHeldSwitch();
    } else {
        setIcon(1);
    }

    // 19.
    connect(zoneApplyButton, SIGNAL(clicked()), this, SLOT(zoneSaveSettings()));
    // sliderReleased() comes once, when the mouse lets go, not at each step of a drag. Values set
    // from code do not emit it.
    connect(brightnessSlider, SIGNAL(sliderReleased()), this, SLOT(saveColorSettings()));
    connect(saturationSlider, SIGNAL(sliderReleased()), this, SLOT(saveColorSettings()));
    connect(redSlider, SIGNAL(sliderReleased()), this, SLOT(saveColorSettings()));
    connect(greenSlider, SIGNAL(sliderReleased()), this, SLOT(saveColorSettings()));
    connect(blueSlider, SIGNAL(sliderReleased()), this, SLOT(saveColorSettings()));
    connect(thresholdSlider, SIGNAL(sliderReleased()), this, SLOT(saveColorSettings()));
    connectColourSaving();
    connectSwatchDialog();
    // Direct connections run in the order they were made: one change of mode calls
    // saveColorSettings(), then changeMode(), then modeChosen().
    connect(modeComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(saveColorSettings()));
    connect(modeComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(changeMode()));
    connect(modeComboBox, &QComboBox::currentIndexChanged, this, &Window::modeChosen);
    connect(applyButton, SIGNAL(clicked()), this, SLOT(saveSettings()));
    connect(screenComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(zoneRecalc()));
    connect(trayIcon, SIGNAL(activated(QSystemTrayIcon::ActivationReason)),
            this, SLOT(iconActivated(QSystemTrayIcon::ActivationReason)));

    // 20.-22.
    trayIcon->show();
    // Told only once the tray icon is up; 0 means there is nothing to tell.
    if (settingsProblemOnLoad != 0)
        tellSettingsProblem(true, settingsProblemOnLoad);
    screenshot = QPixmap();
    // Not when a switching-on during the wait has already run the first producer.
    if (runNow)
        shootScreen();

    createControlInterface();
}

// The window lives until the process ends; the port, the settings object and
// the frame buffer go with it, the widgets with the dialog.
Window::~Window()
{
    delete frameBuffer;
    // Made without a parent that would delete it. Its destructor also writes out changes not yet
    // saved.
    delete settings;
    delete serialPort;
}

void Window::setVisible(bool visible)
{
    QDialog::setVisible(visible);
}

void Window::closeEvent(QCloseEvent *event)
{
    // While the tray icon is there, closing only hides the window, and ignore() keeps the dialog
    // from closing. Otherwise the event stays accepted, as it arrives. The program runs on either
    // way, since Startup::run() turned off quitting with the last window.
    if (trayIcon && trayIcon->isVisible()) {
        setVisible(false);
        event->ignore();
    }
}

// Reads the two line edits, so it has to run after loadSettings() has filled them.
void Window::registerHotKeys()
{
    // A Wayland session grabs no keys for the whole desktop: there the desktop
    // portal is asked for the two shortcuts instead, once, at start.
    if (PortalShortcuts::wanted(QGuiApplication::platformName())) {
        portalShortcuts = new PortalShortcuts(this);
        portalShortcuts->add(QStringLiteral("lights-on-off"), tr("Switch the lights on or off"),
                             hotkeyLineEdit->text(), this, SLOT(switchLumivex()));
        portalShortcuts->add(QStringLiteral("next-mode"), tr("Switch to the next light mode"),
                             hotkeyModeLineEdit->text(), this, SLOT(switchMode()));
        // Comes after both add() calls, so that both shortcuts are known when it asks. The return
        // keeps the key grabs below from being made as well.
        portalShortcuts->bind();
        return;
    }
    GlobalShortcutManager::connect(QKeySequence(hotkeyLineEdit->text()), this, SLOT(switchLumivex()));
    GlobalShortcutManager::connect(QKeySequence(hotkeyModeLineEdit->text()), this, SLOT(switchMode()));
}
