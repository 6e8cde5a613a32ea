#include "views/window.h"

#include "common/debugline.h"
#include "engine/lightengine.h"
#include "hotkeys/globalshortcutmanager.h"
#include "hotkeys/portalshortcuts.h"
#include "engine/runcontrol.h"
#include "settings/choices.h"
#include "settings/profiles.h"
#include "settings/settingsstore.h"
#include "views/advancedpanel.h"
#include "views/strippanel.h"
#include "views/stripsetup.h"
#include "views/areapanel.h"
#include "views/colorspanel.h"
#include "views/hardwarepanel.h"
#include "views/lightchooser.h"
#include "views/mainpanel.h"
#include "views/messageline.h"
#include "views/mqttbox.h"
#include "views/profilepanel.h"
#include "views/tray.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const char *const VersionString = "1.1.2";
}

Window::Window()
    : QDialog(nullptr)
{
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);

    // The settings file, and the engine with its output and capture, live as
    // long as the window, which lives until the process ends.
    store = new SettingsStore(QStringLiteral("settings.ini"), this);
    engine = new LightEngine(settings, this);

    // The panels, in the order their parts start: the port lister dumps the
    // first list of ports before anything is loaded.
    tabWidget = new QTabWidget;
    hardware = new HardwarePanel(settings, this);
    colors = new ColorsPanel(settings, this);
    advanced = new AdvancedPanel(settings, this);
    mqtt = new MqttBox(settings, this);
    tray = new Tray(engine, this);
    mainPanel = new MainPanel(this);
    ProfilePanel::Actions profileActions;
    profileActions.choose = [this](const QString &name) { chooseProfile(name); };
    profileActions.create = [this](const QString &name) { return createProfile(name); };
    profileActions.rename = [this](const QString &from, const QString &to) { return renameProfile(from, to); };
    profileActions.remove = [this](const QString &name) { removeProfile(name); };
    profileActions.rulesEdited = [this](const ProfileRules &rules) { setProfileRules(rules); };
    profilePanel = new ProfilePanel(profileActions, this, this);

    // Main page
    auto *mainPage = new QWidget;
    auto *mainLayout = new QVBoxLayout;
    mainLayout->addWidget(mainPanel->previewGroupBox());
    mainLayout->addWidget(mainPanel->modeGroupBox());
    mainLayout->addWidget(colors->groupBox());
    mainLayout->addWidget(profilePanel->groupBox());
    mainPage->setLayout(mainLayout);

    // Advanced page
    auto *advancedPage = new QWidget;
    auto *advancedLayout = new QVBoxLayout;
    // The output beside the serial line it may use, so that the tab stays
    // no taller than the screens it opens on.
    auto *linkLayout = new QHBoxLayout;
    linkLayout->addWidget(hardware->groupBox());
    linkLayout->addWidget(advanced->outputGroupBox());
    advancedLayout->addLayout(linkLayout);
    auto *tuneLayout = new QHBoxLayout;
    tuneLayout->addWidget(advanced->groupBox());
    tuneLayout->addWidget(mqtt->groupBox());
    advancedLayout->addLayout(tuneLayout);
    applyButton = new QPushButton(tr("Apply"));
    applyButton->setObjectName(QStringLiteral("applyButton"));
    advancedLayout->addWidget(applyButton);
    auto *versionLabel = new QLabel(QStringLiteral("%1 v.%2")
                                        .arg(tr("Lumivex ambient light"), QLatin1String(VersionString)));
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    // What "Apply" did is said at the left of the version's line, which is
    // there anyway: the tab grows by nothing, and nothing on it moves.
    auto *applyMessage = new MessageLine({AreaPanel::appliedText()});
    applyMessageLabel = applyMessage;
    applyMessageLabel->setObjectName(QStringLiteral("applyMessageLabel"));
    auto *lastLine = new QGridLayout;
    lastLine->addWidget(applyMessageLabel, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    lastLine->addWidget(versionLabel, 0, 0, Qt::AlignCenter);
    advancedLayout->addLayout(lastLine);
    // The strip's own tuning beside the rest, at the right of the light's
    // output: the controls on the left keep their places.
    strip = new StripPanel(settings, this);
    auto *advancedColumns = new QHBoxLayout;
    advancedColumns->addLayout(advancedLayout, 1);
    advancedColumns->addWidget(strip->groupBox(), 0);
    advancedPage->setLayout(advancedColumns);
    applyMessage->clearOnChange(advancedPage);

    // Area page
    areaPage = new QWidget;
    area = new AreaPanel(settings, areaPage, this);

    tabWidget->addTab(mainPage, tr("Main"));
    tabWidget->addTab(areaPage, tr("Area"));
    tabWidget->addTab(advancedPage, tr("Advanced"));
    // The light the Area and Advanced tabs show, at their top beside the tab
    // bar, where it moves none of their controls; the Main tab's colours are
    // every light's.
    chooser = new LightChooser;
    tabWidget->setCornerWidget(chooser, Qt::TopRightCorner);
    auto *windowLayout = new QVBoxLayout;
    windowLayout->addWidget(tabWidget);
    chooser->setVisible(false);
    connect(tabWidget, &QTabWidget::currentChanged, this,
            [this](int tab) { chooser->setVisible(tabWidget->widget(tab) != tabWidget->widget(0)); });
    setLayout(windowLayout);

    tray->setIcon(1);
    setWindowTitle(tr("Lumivex"));
    setWindowIcon(QIcon(QStringLiteral(":/images/lumivex_icon.ico")));
    resize(400, 300);

    // Which LED is which, and the test pattern, on the light the tabs show.
    auto *setup = new StripSetup(engine, area, mainPanel, tabWidget, [this] { return shownLight; }, this);
    onLightChosen([setup](int) { setup->lightChosen(); });

    // How often the power limit dimmed the light shown, about once a second
    // while the window is shown (setVisible()): hidden, nobody reads it, and
    // a program that waits in the tray wakes for nothing.
    limitTimer = new QTimer(this);
    limitTimer->setInterval(1000);
    connect(limitTimer, &QTimer::timeout, this, &Window::showLimited);

    // What the engine shows.
    connect(engine, &LightEngine::rateChanged, advanced->rateLabel, &QLabel::setText);
    connect(engine, &LightEngine::previewChanged, this,
            [this](const QPixmap &p, int grid) { mainPanel->showPreview(p, grid); });
    connect(engine, &LightEngine::swatchChanged, this, [this](const QPixmap &p) { mainPanel->showSwatch(p); });
    // The window's own repainting is no change for the preview.
    engine->setViewFrame([this] { return frameGeometry(); });
    // The preview is made at the size it is shown at.
    engine->setPreviewSize([this] { return mainPanel->previewLabel->size(); });

    // The settings into the value and the controls. Nothing that saves is
    // connected yet, so the file stays as it was.
    settings = store->load();
    mainPanel->modeComboBox->setCurrentIndex(settings.workMode);
    advanced->show(settings);
    strip->show(settings);
    mqtt->show(settings);
    showModeControls(settings.workMode);
    colors->show(settings);
    area->show(settings);
    hardware->show(settings);
    // A port the program offered and the lights came on with is kept.
    connect(engine, &LightEngine::trayIconChanged, hardware, [this](int icon) {
        if (icon == RunControl::TrayOn)
            hardware->keepOfferedPort();
    });
    showOutputControls();
    showLayoutControls();
    chooser->show(settings, shownLight);
    profilePanel->show(settings);
    handProfile = Profiles::current(settings);
    tray->showProfiles(Profiles::names(settings), Profiles::current(settings));
    tray->onProfileChosen([this](const QString &name) { chooseProfile(name); });
    engine->zoneRecalc();

    registerHotKeys();

    const bool runNow = engine->startLights();

    connect(area->zoneApplyButton, &QPushButton::clicked, this, &Window::zoneSaveSettings);
    colors->storeWith([this] { saveColorSettings(); });
    for (QSlider *slider : {colors->smoothingSlider, colors->brightnessSlider, colors->redSlider, colors->greenSlider,
                            colors->blueSlider})
        connect(slider, &QSlider::valueChanged, this, [this] { tell(); });
    connectSwatchDialog();
    connect(mainPanel->modeComboBox, &QComboBox::currentIndexChanged, engine, &LightEngine::setMode);
    connect(engine, &LightEngine::modeChanged, this, &Window::modeChanged);
    connect(applyButton, &QPushButton::clicked, this, &Window::saveSettings);
    connect(advanced->screenComboBox, &QComboBox::currentIndexChanged, engine, &LightEngine::zoneRecalc);
    // Each of these changes the settings first (its panel connected it
    // earlier), then the output's controls and the line's note follow.
    connect(advanced->outputComboBox, &QComboBox::currentIndexChanged, this, &Window::showOutputControls);
    for (QComboBox *line : {hardware->baudRateComboBox, hardware->dataBitsComboBox, hardware->stopBitsComboBox,
                            hardware->parityComboBox})
        connect(line, &QComboBox::currentIndexChanged, hardware, &HardwarePanel::showLineNote);
    connect(advanced->delaySpinBox, &QSpinBox::valueChanged, hardware, &HardwarePanel::showLineNote);
    connect(advanced->channelsSpinBox, &QSpinBox::valueChanged, hardware, &HardwarePanel::showLineNote);
    // The line's note comes and goes with them.
    for (QComboBox *line : {hardware->baudRateComboBox, hardware->dataBitsComboBox, hardware->stopBitsComboBox,
                            hardware->parityComboBox})
        connect(line, &QComboBox::currentIndexChanged, this, [this] { fitToFields(); });
    connect(advanced->delaySpinBox, &QSpinBox::valueChanged, this, [this] { fitToFields(); });
    connect(advanced->channelsSpinBox, &QSpinBox::valueChanged, this, [this] { fitToFields(); });
    connect(chooser, &LightChooser::chosen, this, &Window::showLight);
    connect(chooser, &LightChooser::addClicked, this, &Window::addLight);
    connect(chooser, &LightChooser::removeClicked, this, &Window::removeLight);
    connect(chooser, &LightChooser::renamed, this, &Window::renameLight);
    connect(tray->trayIcon, &QSystemTrayIcon::activated, tray, &Tray::iconActivated);
    connect(store, &SettingsStore::problem, tray, &Tray::tellSettingsProblem);

    tray->trayIcon->show();
    store->tellLoadProblem();
    tray->tellAdjusted(store->adjusted());
    // Not when a switching-on during the wait has already run the first producer.
    if (runNow)
        engine->firstRun();
}

Window::~Window() = default;

void Window::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    // The engine keeps and paints the whole picture only while someone looks.
    if (engine)
        engine->setViewShown(!isHidden());
    if (!limitTimer)
        return;
    if (isHidden()) {
        limitTimer->stop();
    } else if (!limitTimer->isActive()) {
        showLimited();
        limitTimer->start();
    }
}

void Window::showLimited()
{
    strip->showLimited(engine->lightsOn(), engine->powerLimited(shownLight));
}

void Window::closeEvent(QCloseEvent *event)
{
    if (tray->trayIcon && tray->trayIcon->isVisible()) {
        setVisible(false);
        event->ignore();
    }
}

void Window::modeChanged(int mode)
{
    mainPanel->modeComboBox->setCurrentIndex(mode);
    saveColorSettings();
    showModeControls(mode);
}

// Which sliders act in the mode, and whether the preview is the Backlight's
// swatch; no mode changes neither.
void Window::showModeControls(int mode)
{
    if (mode < 0 || mode >= Choices::ModeCount)
        return;
    colors->enableForMode(mode);
    mainPanel->showSwatchHint(mode == RunControl::ModeBacklight);
}

// In the Backlight mode the preview is the colour's swatch, and a click on it
// offers a colour dialog. Its choice goes into the three hue sliders, which
// are the Backlight's colour; they store themselves as any slider step does.
void Window::connectSwatchDialog()
{
    mainPanel->onPreviewClicked([this] {
        if (settings.workMode != RunControl::ModeBacklight)
            return;
        // One dialog at a time: a second click finds the open one.
        for (QColorDialog *shown : findChildren<QColorDialog *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (shown->isVisible()) {
                shown->raise();
                shown->activateWindow();
                return;
            }
        }
        auto *dialog = new QColorDialog(QColor(settings.red, settings.green, settings.blue), this);
        // The toolkit's own dialog on every desktop: it keeps to this
        // window's stacking and answers the same everywhere.
        dialog->setOption(QColorDialog::DontUseNativeDialog);
        dialog->setWindowTitle(tr("Backlight colour"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QColorDialog::colorSelected, this, [this](const QColor &colour) {
            if (!colour.isValid())
                return;
            colors->redSlider->setValue(colour.red());
            colors->greenSlider->setValue(colour.green());
            colors->blueSlider->setValue(colour.blue());
        });
        dialog->open();
    });
}

void Window::saveColorSettings()
{
    if (switchingProfile)
        return;
    store->saveColours(settings);
}

void Window::saveSettings()
{
    store->saveAdvanced(settings, shownLight);
    // Another output, port, host or line takes over now, not at the next switching-on.
    engine->applyOutput();
    applyMessageLabel->setText(AreaPanel::appliedText());
    for (const auto &applied : advancedApplied)
        applied();
}

void Window::setBrightness(int value)
{
    colors->brightnessSlider->setValue(value);
}

// As the colour dialog chooses it.
void Window::setBacklightColour(int red, int green, int blue)
{
    colors->redSlider->setValue(red);
    colors->greenSlider->setValue(green);
    colors->blueSlider->setValue(blue);
}

void Window::showMqttStatus(const QString &line)
{
    mqtt->showStatus(line);
    tray->setStatusLine(line);
}

void Window::showLight(int number)
{
    // The non-const look-up gives the value a list of lights of its own,
    // so the references the panels take below stay good.
    if (!settings.light(number))
        number = 1;
    shownLight = number;
    area->setLight(number);
    advanced->setLight(number);
    strip->setLight(number);
    hardware->setLight(number);
    area->show(settings);
    advanced->show(settings);
    strip->show(settings);
    hardware->show(*settings.light(number));
    showOutputControls();
    chooser->show(settings, number);
    // The preview shows the light the tabs show.
    engine->setPreviewLight(number);
    for (const auto &chosen : lightChosen)
        chosen(number);
}

// A light comes with the values of a first start and goes to the file at
// once, so that it is there after a restart even before its first "Apply".
void Window::addLight()
{
    const int number = settings.freeLightNumber();
    if (number == 0)
        return;
    settings.putLight(SettingsStore::firstStartLight(number));
    store->saveLight(settings, number);
    showLight(number);
    tellLightsEdited();
}

void Window::removeLight(int number)
{
    if (number < 2 || !settings.light(number))
        return;
    settings.removeLight(number);
    store->removeLight(number);
    showLight(1);
    tellLightsEdited();
}

// Takes effect at once, as every control does; "Apply" stores it.
void Window::renameLight(int number, const QString &name)
{
    LightSettings *l = settings.light(number);
    if (!l)
        return;
    l->name = name.isEmpty() ? LightSettings::defaultName(number) : name;
    tellLightsEdited();
}

void Window::setSmoothing(int ms)
{
    // The slider stores and tells, as a step made with the keyboard does.
    colors->smoothingSlider->setValue(ms);
}

void Window::setBlackBars(bool on)
{
    if (settings.blackBars == on)
        return;
    settings.blackBars = on;
    area->blackBarsCheckBox->setChecked(on);
    store->saveZones(settings);
    tell();
}

void Window::zoneSaveSettings()
{
    const bool bars = settings.blackBars;
    if (!area->takeInto(settings))
        return;
    store->saveZones(settings, shownLight);
    if (settings.blackBars != bars)
        tell();
    engine->zoneRecalc();
    hardware->showLineNote();
    showLayoutControls();
    area->tellApplied();
}

// The channel count drives the zone table only; along the edges the LEDs
// are counted on the Area tab.
void Window::showLayoutControls()
{
    advanced->channelsSpinBox->setEnabled(!settings.ledEdges);
    advanced->channelsSpinBox->setToolTip(
        settings.ledEdges ? tr("The LEDs along the edges are counted on the Area tab.") : QString());
}

// The serial line's fields matter only to the outputs on a serial port.
void Window::showOutputControls()
{
    const bool serial = settings.output == Choices::OutputSerial || settings.output == Choices::OutputAdalight;
    hardware->groupBox()->setEnabled(serial);
    hardware->showLineNote();
    fitToFields();
}

void Window::fitToFields()
{
    // A size other than the last one given here is the user's (or the first one).
    if (size() != fittedSize)
        userSize = size();
    // The layouts take in the fields that came or went now, rather than
    // when the event loop next runs (and grows the window behind our back).
    // Each pass brings the news one layout further out: from the group box
    // through the page, the tabs and the window, a few passes in all.
    for (int pass = 0; pass < 8; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    fittedSize = userSize.expandedTo(minimumSizeHint());
    if (size() != fittedSize)
        resize(fittedSize);
}

void Window::registerHotKeys()
{
    // A Wayland session grabs no keys for the whole desktop: there the desktop
    // portal is asked for the two shortcuts instead, once, at start.
    if (PortalShortcuts::wanted(QGuiApplication::platformName())) {
        portalShortcuts = new PortalShortcuts(this);
        portalShortcuts->add(QStringLiteral("lights-on-off"), tr("Switch the lights on or off"),
                             settings.hotkey, engine, SLOT(switchLumivex()));
        portalShortcuts->add(QStringLiteral("next-mode"), tr("Switch to the next light mode"),
                             settings.hotkeyMode, engine, SLOT(switchMode()));
        portalShortcuts->add(QStringLiteral("next-profile"), tr("Switch to the next profile"),
                             settings.hotkeyProfile, this, SLOT(nextProfile()));
        portalShortcuts->bind();
        return;
    }
    GlobalShortcutManager::connect(QKeySequence(settings.hotkey), engine, SLOT(switchLumivex()));
    GlobalShortcutManager::connect(QKeySequence(settings.hotkeyMode), engine, SLOT(switchMode()));
    GlobalShortcutManager::connect(QKeySequence(settings.hotkeyProfile), this, SLOT(nextProfile()));
}

QStringList Window::profileNames() const
{
    return Profiles::names(settings);
}

QString Window::currentProfile() const
{
    return Profiles::current(settings);
}

bool Window::chooseProfile(const QString &name)
{
    if (Profiles::find(settings, name) < 0)
        return false;
    handProfile = name;
    for (const auto &chosen : profileChosenByHand)
        chosen(name);
    return switchProfile(name);
}

void Window::nextProfile()
{
    chooseProfile(Profiles::next(settings));
}

bool Window::switchProfile(const QString &name)
{
    if (Profiles::find(settings, name) < 0)
        return false;
    if (name != Profiles::current(settings)) {
        const int shownMode = settings.workMode;
        Profiles::switchTo(settings, name);
        const int mode = settings.workMode;
        // The engine takes the new mode on through its slot, as from the list.
        settings.workMode = shownMode;
        showProfileValues(mode);
        store->saveProfiles(settings, handProfile);
        DebugLine().lit(QStringLiteral("Profile")).str(name).debug();
    }
    tellProfiles();
    return true;
}

void Window::showProfileValues(int mode)
{
    switchingProfile = true;
    colors->show(settings);
    advanced->delaySpinBox->setValue(settings.delay);
    area->blackBarsCheckBox->setChecked(settings.blackBars);
    if (mode >= 0 && mode < Choices::ModeCount)
        mainPanel->modeComboBox->setCurrentIndex(mode);
    else
        settings.workMode = mode;
    switchingProfile = false;
    // The engine reads the black bars at its next run, as after the bus's setter.
    tell();
}

void Window::tellProfiles()
{
    profilePanel->show(settings);
    tray->showProfiles(Profiles::names(settings), Profiles::current(settings));
    for (const auto &changed : profilesChanged)
        changed();
}

QString Window::nameProblemText(int problem, const QString &name)
{
    switch (Profiles::NameProblem(problem)) {
    case Profiles::NameProblem::None:
        return QString();
    case Profiles::NameProblem::Empty:
        return tr("A profile needs a name.");
    case Profiles::NameProblem::Taken:
        return tr("There is a profile called %1 already.").arg(name.trimmed());
    case Profiles::NameProblem::Separator:
        return tr("A profile's name cannot hold \",\" or \"=\", which the rules use.");
    case Profiles::NameProblem::NoRoom:
        return tr("There is room for no more profiles.");
    case Profiles::NameProblem::NoSuchProfile:
        return tr("There is no profile called %1.").arg(name);
    case Profiles::NameProblem::IsDefault:
        return tr("Default keeps its name.");
    }
    return QString();
}

QString Window::createProfile(const QString &name)
{
    const Profiles::NameProblem problem = Profiles::create(settings, name);
    if (problem != Profiles::NameProblem::None)
        return nameProblemText(int(problem), name);
    handProfile = Profiles::current(settings);
    store->saveProfiles(settings, handProfile);
    // The new one is current with the values in effect: chosen by hand.
    for (const auto &chosen : profileChosenByHand)
        chosen(Profiles::current(settings));
    tellProfiles();
    return QString();
}

QString Window::renameProfile(const QString &from, const QString &to)
{
    const Profiles::NameProblem problem = Profiles::rename(settings, from, to);
    if (problem != Profiles::NameProblem::None)
        return nameProblemText(int(problem), problem == Profiles::NameProblem::NoSuchProfile ? from : to);
    if (handProfile == from)
        handProfile = to.trimmed();
    store->saveProfiles(settings, handProfile);
    store->saveProfileRules(settings);
    tellProfiles();
    for (const auto &changed : rulesChanged)
        changed();
    return QString();
}

bool Window::removeProfile(const QString &name)
{
    const int at = Profiles::find(settings, name);
    if (at < 0 || settings.profiles.list.at(at).isDefault())
        return false;
    // Its values leave the controls first, as a switch to Default does.
    if (name == Profiles::current(settings))
        chooseProfile(settings.profiles.list.first().name);
    const ProfileRules before = settings.profileRules;
    Profiles::remove(settings, name);
    if (handProfile == name)
        handProfile = Profiles::current(settings);
    store->saveProfiles(settings, handProfile);
    if (!(settings.profileRules == before))
        store->saveProfileRules(settings);
    tellProfiles();
    for (const auto &changed : rulesChanged)
        changed();
    return true;
}

void Window::setProfileRules(const ProfileRules &rules)
{
    ProfileRules kept = rules;
    kept.keepNaming(Profiles::names(settings));
    if (kept == settings.profileRules)
        return;
    settings.profileRules = kept;
    store->saveProfileRules(settings);
    for (const auto &changed : rulesChanged)
        changed();
}

void Window::showRulesNote(const QString &reason)
{
    profilePanel->showRulesNote(reason);
}

void Window::showProfileLine(const QString &line)
{
    tray->setProfileLine(line);
}
