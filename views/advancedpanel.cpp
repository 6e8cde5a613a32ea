#include "views/advancedpanel.h"

#include "outputs/outputfactory.h"
#include "settings/choices.h"
#include "engine/lightchecks.h"
#include "settings/settings.h"
#include "session/autostart.h"
#include "zones/screenspan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

AdvancedPanel::AdvancedPanel(Settings &settings, QObject *parent)
    : QObject(parent)
    , settings(settings)
{
    box = new QGroupBox(tr("Advanced settings"));

    onWithStartCheckBox = new QCheckBox(tr("On lumivex with start"));
    onWithStartCheckBox->setObjectName(QStringLiteral("onWithStartCheckBox"));

    startModeComboBox = new QComboBox;
    startModeComboBox->setObjectName(QStringLiteral("startModeComboBox"));
    startModeComboBox->addItem(QIcon(QStringLiteral(":/images/lumivex_icon.png")), tr("Lumivex"));
    startModeComboBox->addItem(QIcon(QStringLiteral(":/images/backlight.png")), tr("Backlight"));
    startModeComboBox->addItem(QIcon(QStringLiteral(":/images/moodlamp.png")), tr("Mood lamp"));
    startModeComboBox->addItem(QIcon(QStringLiteral(":/images/settings.png")), tr("Last mode"));

    screenComboBox = new QComboBox;
    screenComboBox->setObjectName(QStringLiteral("screenComboBox"));
    // Where the desktop hands out the screen (GNOME, KDE Plasma), its dialog
    // asks once which monitors may be watched.
    screenComboBox->setToolTip(
        tr("On GNOME and KDE Plasma the desktop asks once which monitors Lumivex may watch: "
           "select every monitor your lights follow in its dialog."));
    showScreens();
    // Monitors come and go while the program runs: the list follows them.
    // Queued: a screen going is still in the toolkit's list while it says so.
    for (auto signal : {&QGuiApplication::screenAdded, &QGuiApplication::screenRemoved})
        connect(qApp, signal, this, [this] { showScreens(); }, Qt::QueuedConnection);

    auto *screenLabel = new QLabel(tr("Screen"));
    auto *delayLabel = new QLabel(tr("Refresh lumivex delay"));
    auto *msLabel = new QLabel(tr("ms"));
    auto *channelsLabel = new QLabel(tr("Channel:"));
    auto *rateTitleLabel = new QLabel(tr("Refresh lumivex"));
    auto *hzLabel = new QLabel(tr("Hz"));
    auto *hotkeyLabel = new QLabel(tr("Hotkey on/off"));
    auto *restartLabel = new QLabel(tr("(need restart)"));
    auto *hotkeyModeLabel = new QLabel(tr("Hotkey switch mode"));
    auto *hotkeyProfileLabel = new QLabel(tr("Hotkey next profile"));
    rateLabel = new QLabel;
    rateLabel->setObjectName(QStringLiteral("rateLabel"));

    delaySpinBox = new QSpinBox;
    delaySpinBox->setObjectName(QStringLiteral("delaySpinBox"));
    delaySpinBox->setRange(1, 2000);
    delaySpinBox->setSingleStep(1);
    channelsSpinBox = new QSpinBox;
    channelsSpinBox->setObjectName(QStringLiteral("channelsSpinBox"));
    channelsSpinBox->setRange(1, 42);

    hotkeyLineEdit = new QLineEdit;
    hotkeyLineEdit->setObjectName(QStringLiteral("hotkeyLineEdit"));
    hotkeyModeLineEdit = new QLineEdit;
    hotkeyModeLineEdit->setObjectName(QStringLiteral("hotkeyModeLineEdit"));
    hotkeyProfileLineEdit = new QLineEdit;
    hotkeyProfileLineEdit->setObjectName(QStringLiteral("hotkeyProfileLineEdit"));

    connect(onWithStartCheckBox, &QCheckBox::toggled, this, [&settings](bool on) { settings.onLumivex = on; });
    connect(startModeComboBox, &QComboBox::currentIndexChanged, this,
            [&settings](int index) { settings.startMode = index; });
    connect(screenComboBox, &QComboBox::currentIndexChanged, this, [this](int index) { chooseScreen(index); });
    // Picking the item shown already also names its screens.
    connect(screenComboBox, &QComboBox::activated, this, [this](int index) { chooseScreen(index); });
    connect(delaySpinBox, &QSpinBox::valueChanged, this, [&settings](int v) { settings.delay = v; });
    connect(channelsSpinBox, &QSpinBox::valueChanged, this, [this](int v) { shown().channels = v; });
    connect(hotkeyLineEdit, &QLineEdit::textChanged, this, [&settings](const QString &t) { settings.hotkey = t; });
    connect(hotkeyModeLineEdit, &QLineEdit::textChanged, this,
            [&settings](const QString &t) { settings.hotkeyMode = t; });
    connect(hotkeyProfileLineEdit, &QLineEdit::textChanged, this,
            [&settings](const QString &t) { settings.hotkeyProfile = t; });

    auto *grid = new QGridLayout;
    grid->addWidget(onWithStartCheckBox, 0, 0);
    grid->addWidget(startModeComboBox, 0, 1);
    grid->addWidget(screenLabel, 1, 0);
    grid->addWidget(screenComboBox, 1, 1);
    grid->addWidget(delayLabel, 2, 0);
    grid->addWidget(delaySpinBox, 2, 1);
    grid->addWidget(msLabel, 2, 2);
    grid->addWidget(channelsLabel, 3, 0);
    grid->addWidget(channelsSpinBox, 3, 1);
    grid->addWidget(rateTitleLabel, 4, 0);
    grid->addWidget(rateLabel, 4, 1);
    grid->addWidget(hzLabel, 4, 2);
    grid->addWidget(hotkeyLabel, 5, 0);
    grid->addWidget(hotkeyLineEdit, 5, 1);
    grid->addWidget(restartLabel, 5, 2, 3, 1);
    grid->addWidget(hotkeyModeLabel, 6, 0);
    grid->addWidget(hotkeyModeLineEdit, 6, 1);
    grid->addWidget(hotkeyProfileLabel, 7, 0);
    grid->addWidget(hotkeyProfileLineEdit, 7, 1);

    startAtLoginCheckBox = new QCheckBox(tr("Start at login"));
    startAtLoginCheckBox->setObjectName(QStringLiteral("startAtLoginCheckBox"));
    startAtLoginLabel = new QLabel;
    startAtLoginLabel->setObjectName(QStringLiteral("startAtLoginLabel"));
    startAtLoginLabel->setWordWrap(true);
    startAtLoginLabel->hide();
    grid->addWidget(startAtLoginCheckBox, 8, 0, 1, 3);
    grid->addWidget(startAtLoginLabel, 9, 0, 1, 3);
    // The entry is the file system's: read again each time the tab is shown,
    // since the desktop's own settings may have changed it meanwhile.
    startAtLoginCheckBox->installEventFilter(this);
    connect(startAtLoginCheckBox, &QCheckBox::toggled, this, &AdvancedPanel::setStartAtLogin);
    box->setLayout(grid);
    if (!Autostart::supported())
        startAtLoginCheckBox->hide();

    // Where the frames go. The serial outputs use the port and line of the
    // hardware panel; the network outputs a host and a port of their own.
    outputBox = new QGroupBox(tr("Output"));
    outputBox->setObjectName(QStringLiteral("outputGroupBox"));
    outputComboBox = new QComboBox;
    outputComboBox->setObjectName(QStringLiteral("outputComboBox"));
    // In the order of Choices::outputs().
    outputComboBox->addItems({tr("Serial (0xFF frame)"), tr("Adalight (serial)"), QStringLiteral("WLED (UDP)"),
                              QStringLiteral("DDP (UDP)"), QStringLiteral("E1.31 / sACN (UDP)")});
    outputHostLineEdit = new QLineEdit;
    outputHostLineEdit->setObjectName(QStringLiteral("outputHostLineEdit"));
    outputPortSpinBox = new QSpinBox;
    outputPortSpinBox->setObjectName(QStringLiteral("outputPortSpinBox"));
    outputPortSpinBox->setRange(1, 65535);
    wledTimeoutSpinBox = new QSpinBox;
    wledTimeoutSpinBox->setObjectName(QStringLiteral("wledTimeoutSpinBox"));
    wledTimeoutSpinBox->setRange(1, 255);
    e131UniverseSpinBox = new QSpinBox;
    e131UniverseSpinBox->setObjectName(QStringLiteral("e131UniverseSpinBox"));
    e131UniverseSpinBox->setRange(1, 63999);
    colorOrderComboBox = new QComboBox;
    colorOrderComboBox->setObjectName(QStringLiteral("colorOrderComboBox"));
    colorOrderComboBox->addItems(Choices::colorOrders());
    darkWhenOffCheckBox = new QCheckBox(tr("Dark when switched off"));
    darkWhenOffCheckBox->setObjectName(QStringLiteral("darkWhenOffCheckBox"));
    darkWhenLockedCheckBox = new QCheckBox(tr("Dark while the screen is locked"));
    darkWhenLockedCheckBox->setObjectName(QStringLiteral("darkWhenLockedCheckBox"));
    reconnectCheckBox = new QCheckBox(tr("Reconnect when the controller returns"));
    reconnectCheckBox->setObjectName(QStringLiteral("reconnectCheckBox"));
    rateNoteLabel = new QLabel;
    rateNoteLabel->setObjectName(QStringLiteral("rateNoteLabel"));
    rateNoteLabel->setWordWrap(true);
    rateNoteLabel->setVisible(false);

    auto *outputLabel = new QLabel(tr("Output"));
    hostLabel = new QLabel(tr("Host"));
    portLabel = new QLabel(tr("Port"));
    timeoutLabel = new QLabel(tr("WLED timeout"));
    secondsLabel = new QLabel(tr("s"));
    universeLabel = new QLabel(tr("First universe"));
    auto *orderLabel = new QLabel(tr("Colour order"));

    auto *outputGrid = new QGridLayout;
    outputGrid->addWidget(outputLabel, 0, 0);
    outputGrid->addWidget(outputComboBox, 0, 1);
    outputGrid->addWidget(hostLabel, 1, 0);
    outputGrid->addWidget(outputHostLineEdit, 1, 1);
    outputGrid->addWidget(portLabel, 2, 0);
    outputGrid->addWidget(outputPortSpinBox, 2, 1);
    outputGrid->addWidget(timeoutLabel, 3, 0);
    outputGrid->addWidget(wledTimeoutSpinBox, 3, 1);
    outputGrid->addWidget(secondsLabel, 3, 2);
    outputGrid->addWidget(universeLabel, 4, 0);
    outputGrid->addWidget(e131UniverseSpinBox, 4, 1);
    outputGrid->addWidget(orderLabel, 5, 0);
    outputGrid->addWidget(colorOrderComboBox, 5, 1);
    outputGrid->addWidget(rateNoteLabel, 6, 0, 1, 3);
    outputGrid->addWidget(darkWhenOffCheckBox, 7, 0, 1, 3);
    outputGrid->addWidget(darkWhenLockedCheckBox, 8, 0, 1, 3);
    outputGrid->addWidget(reconnectCheckBox, 9, 0, 1, 3);
    // Beside the taller serial line the rows stay together at the top.
    outputGrid->setRowStretch(10, 1);
    outputBox->setLayout(outputGrid);

    // Another output starts on its own default port (kept as 0 in the
    // settings, "the output's default") until the user types one.
    connect(outputComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        shown().output = index;
        if (!showingPort)
            shown().outputPort = 0;
        showOutputFields(index);
    });
    connect(outputPortSpinBox, &QSpinBox::valueChanged, this, [this](int v) {
        if (!showingPort)
            shown().outputPort = v;
    });
    connect(outputHostLineEdit, &QLineEdit::textChanged, this,
            [this](const QString &t) { shown().outputHost = t.trimmed(); });
    connect(wledTimeoutSpinBox, &QSpinBox::valueChanged, this, [this](int v) { shown().wledTimeout = v; });
    connect(e131UniverseSpinBox, &QSpinBox::valueChanged, this, [this](int v) { shown().e131Universe = v; });
    connect(colorOrderComboBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { shown().colorOrder = index; });
    connect(darkWhenOffCheckBox, &QCheckBox::toggled, this, [&settings](bool on) { settings.darkWhenOff = on; });
    connect(darkWhenLockedCheckBox, &QCheckBox::toggled, this,
            [&settings](bool on) { settings.darkWhenLocked = on; });
    connect(reconnectCheckBox, &QCheckBox::toggled, this, [&settings](bool on) { settings.reconnect = on; });
    // After the settings took the change (connected above).
    connect(delaySpinBox, &QSpinBox::valueChanged, this, [this] { showRateNote(); });
    showOutputFields(outputComboBox->currentIndex());
}

QString AdvancedPanel::rateNote(int output, int delayMs)
{
    const int most = OutputFactory::maxFramesPerSecond(output);
    // The refresh asks for at most one frame per delay.
    if (most <= 0 || delayMs <= 0 || 1000 <= most * delayMs)
        return QString();
    return tr("A network output sends at most %1 frames per second; the latest colours go out at that rate.")
        .arg(most);
}

void AdvancedPanel::showRateNote()
{
    const QString note = rateNote(settings.output, settings.delay);
    rateNoteLabel->setText(note);
    rateNoteLabel->setVisible(!note.isEmpty());
}

// Outputs without a network port give 0. A new network output needs a case here as well as in the
// test in showOutputFields(); otherwise its port field would be hidden, or get a 0 that its range
// turns into 1.
int AdvancedPanel::defaultPort(int output)
{
    switch (output) {
    case Choices::OutputWled:
        return 21324;
    case Choices::OutputDdp:
        return 4048;
    case Choices::OutputE131:
        return 5568;
    default:
        return 0;
    }
}

bool AdvancedPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == startAtLoginCheckBox && event->type() == QEvent::Show)
        showStartAtLogin();
    return QObject::eventFilter(watched, event);
}

void AdvancedPanel::showStartAtLogin()
{
    const QSignalBlocker quiet(startAtLoginCheckBox);
    startAtLoginCheckBox->setChecked(Autostart::isEnabled(Autostart::entryPath()));
    startAtLoginLabel->clear();
    startAtLoginLabel->hide();
}

void AdvancedPanel::setStartAtLogin(bool on)
{
    const QString path = Autostart::entryPath();
    const Autostart::Result result =
        on ? Autostart::enable(path, Autostart::entryText(Autostart::startScript(Autostart::startScriptFolders())))
           : Autostart::disable(path);
    if (result.ok()) {
        startAtLoginLabel->clear();
        startAtLoginLabel->hide();
        return;
    }
    // The box shows what is there, not what was wished for.
    {
        const QSignalBlocker quiet(startAtLoginCheckBox);
        startAtLoginCheckBox->setChecked(Autostart::isEnabled(path));
    }
    startAtLoginLabel->setText(startAtLoginProblem(result, on));
    startAtLoginLabel->show();
}

QString AdvancedPanel::startAtLoginProblem(const Autostart::Result &result, bool writing)
{
    QString why;
    switch (result.problem) {
    case Autostart::NoProblem:
        return QString();
    case Autostart::NoConfigFolder:
        return tr("Cannot start at login: neither XDG_CONFIG_HOME nor HOME is set.");
    case Autostart::NotAFolder:
        why = tr("%1 is not a folder").arg(result.where);
        break;
    case Autostart::FolderNotWritable:
        why = tr("the folder %1 may not be written").arg(result.where);
        break;
    case Autostart::EntryIsFolder:
        why = tr("a folder is in its place");
        break;
    case Autostart::SystemError:
        why = result.detail;
        break;
    }
    const QString entry = Autostart::entryPath();
    return writing ? tr("Could not write %1: %2").arg(entry, why) : tr("Could not remove %1: %2").arg(entry, why);
}

void AdvancedPanel::showOutputFields(int output)
{
    const bool network =
        output == Choices::OutputWled || output == Choices::OutputDdp || output == Choices::OutputE131;
    for (QWidget *w : {static_cast<QWidget *>(hostLabel), static_cast<QWidget *>(outputHostLineEdit),
                       static_cast<QWidget *>(portLabel), static_cast<QWidget *>(outputPortSpinBox)})
        w->setVisible(network);
    for (QWidget *w : {static_cast<QWidget *>(timeoutLabel), static_cast<QWidget *>(wledTimeoutSpinBox),
                       static_cast<QWidget *>(secondsLabel)})
        w->setVisible(output == Choices::OutputWled);
    universeLabel->setVisible(output == Choices::OutputE131);
    e131UniverseSpinBox->setVisible(output == Choices::OutputE131);
    // Without a host, E1.31 goes to each universe's multicast address.
    outputHostLineEdit->setPlaceholderText(output == Choices::OutputE131 ? tr("empty: multicast") : QString());
    // A network output has no port to come back.
    reconnectCheckBox->setEnabled(!network);
    showRateNote();
    if (network) {
        const bool wasShowing = showingPort;
        showingPort = true;
        const int port = shown().outputPort;
        outputPortSpinBox->setValue(port > 0 ? port : defaultPort(output));
        showingPort = wasShowing;
    }
}

LightSettings &AdvancedPanel::shown()
{
    return settings.lightOrFirst(shownLight);
}

void AdvancedPanel::showScreens()
{
    screenChoices = ScreenChoices::choices(ScreenSpan::desktopScreens());
    showingScreen = true;
    screenComboBox->clear();
    for (const ScreenChoices::Choice &choice : screenChoices)
        screenComboBox->addItem(QIcon(QStringLiteral(":/images/tv.png")), choice.label);
    // The item of the screens the light follows now, its names winning
    // over its numbers; none for screens that are not all there.
    const LightSettings &l = shown();
    const ScreenSpan::Span span = LightChecks::spanOf(l, ScreenSpan::desktopScreens());
    int current = -1;
    for (int i = 0; i < screenChoices.size() && current < 0 && span.ok(); ++i) {
        const ScreenChoices::Choice &c = screenChoices.at(i);
        if (l.screen < 0 && l.screens.all ? c.all : (!c.all && c.numbers == span.indices))
            current = i;
    }
    screenComboBox->setCurrentIndex(current);
    showingScreen = false;
}

void AdvancedPanel::chooseScreen(int index)
{
    if (showingScreen || index < 0 || index >= screenChoices.size())
        return;
    const ScreenChoices::Choice &c = screenChoices.at(index);
    LightSettings &l = shown();
    if (c.all) {
        l.screen = -1;
        l.screens = ScreenSelection::every();
        l.screenName.clear();
        return;
    }
    // A single screen is also the window's own screen number.
    l.screen = c.numbers.size() == 1 ? c.numbers.first() : -1;
    l.screens.all = false;
    l.screens.numbers = c.numbers;
    l.screenName = ScreenSpan::joinNames(c.names);
}

void AdvancedPanel::show(const Settings &s)
{
    const Settings loaded = s;
    const LightSettings &l = loaded.lightOrFirst(shownLight);
    startModeComboBox->setCurrentIndex(loaded.startMode);
    onWithStartCheckBox->setChecked(loaded.onLumivex);
    delaySpinBox->setValue(loaded.delay);
    channelsSpinBox->setValue(l.channels);
    hotkeyLineEdit->setText(loaded.hotkey);
    hotkeyModeLineEdit->setText(loaded.hotkeyMode);
    hotkeyProfileLineEdit->setText(loaded.hotkeyProfile);
    showScreens();

    outputHostLineEdit->setText(l.outputHost);
    wledTimeoutSpinBox->setValue(l.wledTimeout);
    e131UniverseSpinBox->setValue(l.e131Universe);
    colorOrderComboBox->setCurrentIndex(l.colorOrder);
    darkWhenOffCheckBox->setChecked(loaded.darkWhenOff);
    darkWhenLockedCheckBox->setChecked(loaded.darkWhenLocked);
    reconnectCheckBox->setChecked(loaded.reconnect);
    // The output last: its port field shows the loaded port, or the output's
    // default for none.
    showingPort = true;
    shown().outputPort = l.outputPort;
    outputComboBox->setCurrentIndex(l.output);
    showingPort = false;
    showOutputFields(outputComboBox->currentIndex());
}
