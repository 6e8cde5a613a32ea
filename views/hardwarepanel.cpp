#include "views/hardwarepanel.h"

#include "device/devicereport.h"
#include "device/linerate.h"
#include "device/portchoice.h"
#include "device/portdetails.h"
#include "device/serialdeviceenumerator.h"
#include "settings/choices.h"
#include "settings/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>

#include <functional>
#include <utility>

namespace {
void writeLines(const QList<DebugLine> &lines)
{
    for (const DebugLine &line : lines)
        line.debug();
}

QComboBox *newChoice(const char *objectName, const QStringList &items, int LightSettings::*setting,
                     std::function<LightSettings &()> light, QObject *context)
{
    auto *combo = new QComboBox;
    combo->setObjectName(QLatin1String(objectName));
    combo->addItems(items);
    QObject::connect(combo, &QComboBox::currentIndexChanged, context,
                     [light, setting](int index) { light().*setting = index; });
    return combo;
}
} // namespace

HardwarePanel::HardwarePanel(Settings &settings, QObject *parent)
    : QObject(parent)
    , settings(settings)
{
    box = new QGroupBox(tr("Hardware settings"));
    portLabel = new QLabel(tr("Port:"));
    portComboBox = new QComboBox;
    portComboBox->setObjectName(QStringLiteral("portComboBox"));
    // Whatever makes a port current (the user, settings loading) chooses it;
    // the port lists themselves only follow that choice.
    connect(portComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        shown().currentPort = index >= 0 ? portComboBox->itemText(index) : QString();
        if (portListUpdating)
            return;
        chosenPort = index >= 0 ? portComboBox->itemText(index) : QString();
        shown().comPort = chosenPort;
        // The port a first start offers is light 1's.
        if (shownLight == 1)
            offering = false;
    });

    deviceEnumerator = new SerialDeviceEnumerator(this);
    connect(deviceEnumerator, &SerialDeviceEnumerator::hasChanged, this, &HardwarePanel::slotPrintAllDevices);
    deviceEnumerator->setEnabled(true);

    auto *baudRateLabel = new QLabel(tr("Baud Rate"));
    auto *dataBitsLabel = new QLabel(tr("Data Bits"));
    auto *stopBitsLabel = new QLabel(tr("Stop Bits"));
    auto *parityLabel = new QLabel(tr("Parity"));

    const auto light = [this]() -> LightSettings & { return shown(); };
    baudRateComboBox = newChoice("baudRateComboBox", Choices::baudRates(), &LightSettings::baudRate, light, this);
    dataBitsComboBox = newChoice("dataBitsComboBox", Choices::dataBits(), &LightSettings::dataBits, light, this);
    stopBitsComboBox = newChoice("stopBitsComboBox", Choices::stopBits(), &LightSettings::stopBits, light, this);
    parityComboBox = newChoice("parityComboBox", Choices::parities(), &LightSettings::parity, light, this);

    auto *flowLabel = new QLabel(tr("Flow Control"));
    auto *rtsLabel = new QLabel(tr("RTS"));
    auto *dtrLabel = new QLabel(tr("DTR"));
    flowControlComboBox =
        newChoice("flowControlComboBox", Choices::flowControls(), &LightSettings::flowControl, light, this);
    rtsCheckBox = new QCheckBox;
    rtsCheckBox->setObjectName(QStringLiteral("rtsCheckBox"));
    connect(rtsCheckBox, &QCheckBox::toggled, this, [this](bool on) { shown().rts = on; });
    dtrCheckBox = new QCheckBox;
    dtrCheckBox->setObjectName(QStringLiteral("dtrCheckBox"));
    connect(dtrCheckBox, &QCheckBox::toggled, this, [this](bool on) { shown().dtr = on; });

    auto *grid = new QGridLayout;
    grid->addWidget(portLabel, 0, 0);
    grid->addWidget(portComboBox, 0, 1, 1, 3);
    grid->addWidget(baudRateLabel, 1, 0);
    grid->addWidget(baudRateComboBox, 1, 1);
    grid->addWidget(flowLabel, 1, 2, Qt::AlignRight);
    grid->addWidget(flowControlComboBox, 1, 3);
    grid->addWidget(dataBitsLabel, 2, 0);
    grid->addWidget(dataBitsComboBox, 2, 1);
    grid->addWidget(rtsLabel, 2, 2, Qt::AlignRight);
    grid->addWidget(rtsCheckBox, 2, 3);
    grid->addWidget(stopBitsLabel, 3, 0);
    grid->addWidget(stopBitsComboBox, 3, 1);
    grid->addWidget(dtrLabel, 3, 2, Qt::AlignRight);
    grid->addWidget(dtrCheckBox, 3, 3);
    grid->addWidget(parityLabel, 4, 0);
    grid->addWidget(parityComboBox, 4, 1);
    lineNoteLabel = new QLabel;
    lineNoteLabel->setObjectName(QStringLiteral("lineNoteLabel"));
    lineNoteLabel->setWordWrap(true);
    lineNoteLabel->setVisible(false);
    grid->addWidget(lineNoteLabel, 5, 0, 1, 4);
    box->setLayout(grid);
}

LightSettings &HardwarePanel::shown()
{
    return settings.lightOrFirst(shownLight);
}

void HardwarePanel::show(LightSettings &s)
{
    // A file that names no port (no key, or an empty one, saved while no port
    // was listed) keeps the port a first start offers; another light has
    // none until one is chosen for it.
    const QString stored = s.comPort;
    if (s.number > 1 && stored.isEmpty()) {
        chosenPort.clear();
        portComboBox->setCurrentIndex(-1);
        s.comPort.clear();
        s.currentPort.clear();
    }
    if (s.number == 1 && offering) {
        // Back on light 1 while its port is still offered: the offer shows.
        portListUpdating = true;
        portComboBox->setCurrentIndex(
            offeredPort.isEmpty() ? -1 : portComboBox->findText(offeredPort, Qt::MatchExactly | Qt::MatchCaseSensitive));
        portListUpdating = false;
        s.comPort = offeredPort;
    } else {
        s.comPort = chosenPort;
    }
    s.currentPort = portComboBox->currentText();
    if (!stored.isEmpty()) {
        // The stored port is the chosen one, whether the list offered it
        // already (the combo's item does not change then, and tells nothing)
        // or not. One that is not plugged in now stays chosen: it becomes
        // current when it appears, and saving keeps its name instead of losing it.
        if (s.number == 1)
            offering = false;
        portComboBox->setCurrentIndex(portComboBox->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive));
        chosenPort = stored;
        s.comPort = stored;
        s.currentPort = portComboBox->currentIndex() >= 0 ? stored : QString();
    }
    const int baudRate = s.baudRate, dataBits = s.dataBits, stopBits = s.stopBits, parity = s.parity,
              flow = s.flowControl;
    const bool dtr = s.dtr, rts = s.rts;
    baudRateComboBox->setCurrentIndex(baudRate);
    dataBitsComboBox->setCurrentIndex(dataBits);
    stopBitsComboBox->setCurrentIndex(stopBits);
    parityComboBox->setCurrentIndex(parity);
    flowControlComboBox->setCurrentIndex(flow);
    dtrCheckBox->setChecked(dtr);
    rtsCheckBox->setChecked(rts);
    followOtherLights();
}

void HardwarePanel::showLineNote()
{
    // The shown light's line and layout at the shared refresh delay.
    Settings line;
    static_cast<LightSettings &>(line) = std::as_const(settings).lightOrFirst(shownLight);
    line.delay = settings.delay;
    const int frames = LineRate::slowLineFrames(line);
    QString note;
    if (frames == 0)
        note = tr("This line carries less than one frame per second; frames that do not fit are dropped.");
    else if (frames > 0)
        note = tr("This line carries about %1 frames per second; frames that do not fit are dropped.").arg(frames);
    lineNoteLabel->setText(note);
    lineNoteLabel->setVisible(!note.isEmpty());
    baudRateComboBox->setToolTip(note);
}

void HardwarePanel::keepOfferedPort()
{
    if (!offering || offeredPort.isEmpty() || settings.currentPort != offeredPort)
        return;
    chosenPort = offeredPort;
    offering = false;
}

// The combo is brought in line with each list: vanished ports leave, new ones
// come in at their sorted place, the others keep their items. Until a port is
// chosen (by the settings or the user) the current item is the port the
// program offers, which follows the lists: the first list's first-start port
// (a USB adapter before the others), kept while it is listed, and another when
// it goes. Once a port is chosen the current item is that port when it is
// listed and none when it is not.
void HardwarePanel::slotPrintAllDevices(QStringList list)
{
    const QIcon cpuIcon(QStringLiteral(":/images/cpu.png"));
    portListUpdating = true;

    // Only names a list has carried are taken out; an item put in by other
    // means stays.
    for (int i = portComboBox->count() - 1; i >= 0; --i) {
        const QString text = portComboBox->itemText(i);
        if (!list.contains(text) && portsListed.contains(text))
            portComboBox->removeItem(i);
    }

    DeviceReport::allDevices(list).debug();
    for (const QString &name : list) {
        deviceEnumerator->setDeviceName(name);
        const QString listedName = deviceEnumerator->name();
        if (portComboBox->findText(listedName, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
            int at = 0;
            while (at < portComboBox->count() && portComboBox->itemText(at) < listedName)
                ++at;
            portComboBox->insertItem(at, cpuIcon, listedName);
        }

        PortDetails d;
        d.name = listedName;
        d.description = deviceEnumerator->description();
        d.driver = deviceEnumerator->driver();
        d.friendlyName = deviceEnumerator->friendlyName();
        d.hardwareID = deviceEnumerator->hardwareID();
        d.locationInfo = deviceEnumerator->locationInfo();
        d.manufacturer = deviceEnumerator->manufacturer();
        d.productID = deviceEnumerator->productID();
        d.service = deviceEnumerator->service();
        d.shortName = deviceEnumerator->shortName();
        d.subSystem = deviceEnumerator->subSystem();
        d.systemPath = deviceEnumerator->systemPath();
        d.vendorID = deviceEnumerator->vendorID();
        d.revision = deviceEnumerator->revision();
        d.bus = deviceEnumerator->bus();
        d.exists = deviceEnumerator->isExists();
        d.busy = deviceEnumerator->isBusy();
        writeLines(DeviceReport::portInfo(d));
    }
    portsListed = list;

    int current = -1;
    if (offering) {
        // Only the console listed (or nothing): no port yet; a later list
        // with a port in it offers that.
        offeredPort = PortChoice::follow(offeredPort, list, PortChoice::consoleNames());
        settings.comPort = offeredPort;
        if (shownLight == 1 && !offeredPort.isEmpty())
            current = portComboBox->findText(offeredPort, Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    if ((!offering || shownLight != 1) && !chosenPort.isEmpty())
        current = portComboBox->findText(chosenPort, Qt::MatchExactly | Qt::MatchCaseSensitive);
    portComboBox->setCurrentIndex(current);
    // The lights not shown: their port is in use while it is listed.
    QVector<int> others;
    for (const LightSettings *l : settings.allLights()) {
        if (l->number != shownLight)
            others << l->number;
    }
    for (int number : others) {
        LightSettings *other = settings.light(number);
        const bool listed = portComboBox->findText(other->comPort, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
        other->currentPort = listed && !other->comPort.isEmpty() ? other->comPort : QString();
    }
    portListUpdating = false;
}

// The lights not shown have their port current while the last list offered
// it, from the settings' loading on: switching on opens those, and a light
// waiting for its port opens it again when it is offered.
void HardwarePanel::followOtherLights()
{
    for (LightSettings &l : settings.lights) {
        if (l.number == shownLight)
            continue;
        const QString port = l.comPort.startsWith(QLatin1String("/dev/")) ? l.comPort.mid(5) : l.comPort;
        l.currentPort = !port.isEmpty() && portsListed.contains(port) ? port : QString();
    }
}
