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

namespace {
void writeLines(const QList<DebugLine> &lines)
{
    for (const DebugLine &line : lines)
        line.debug();
}

QComboBox *newChoice(const char *objectName, const QStringList &items, int Settings::*setting,
                     Settings &settings, QObject *context)
{
    auto *combo = new QComboBox;
    combo->setObjectName(QLatin1String(objectName));
    combo->addItems(items);
    QObject::connect(combo, &QComboBox::currentIndexChanged, context,
                     [&settings, setting](int index) { settings.*setting = index; });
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
        this->settings.currentPort = index >= 0 ? portComboBox->itemText(index) : QString();
        if (portListUpdating)
            return;
        chosenPort = index >= 0 ? portComboBox->itemText(index) : QString();
        this->settings.comPort = chosenPort;
        offering = false;
    });

    deviceEnumerator = new SerialDeviceEnumerator(this);
    connect(deviceEnumerator, &SerialDeviceEnumerator::hasChanged, this, &HardwarePanel::slotPrintAllDevices);
    deviceEnumerator->setEnabled(true);

    auto *baudRateLabel = new QLabel(tr("Baud Rate"));
    auto *dataBitsLabel = new QLabel(tr("Data Bits"));
    auto *stopBitsLabel = new QLabel(tr("Stop Bits"));
    auto *parityLabel = new QLabel(tr("Parity"));

    baudRateComboBox = newChoice("baudRateComboBox", Choices::baudRates(), &Settings::baudRate, settings, this);
    dataBitsComboBox = newChoice("dataBitsComboBox", Choices::dataBits(), &Settings::dataBits, settings, this);
    stopBitsComboBox = newChoice("stopBitsComboBox", Choices::stopBits(), &Settings::stopBits, settings, this);
    parityComboBox = newChoice("parityComboBox", Choices::parities(), &Settings::parity, settings, this);

    auto *flowLabel = new QLabel(tr("Flow Control"));
    auto *rtsLabel = new QLabel(tr("RTS"));
    auto *dtrLabel = new QLabel(tr("DTR"));
    flowControlComboBox =
        newChoice("flowControlComboBox", Choices::flowControls(), &Settings::flowControl, settings, this);
    rtsCheckBox = new QCheckBox;
    rtsCheckBox->setObjectName(QStringLiteral("rtsCheckBox"));
    connect(rtsCheckBox, &QCheckBox::toggled, this, [&settings](bool on) { settings.rts = on; });
    dtrCheckBox = new QCheckBox;
    dtrCheckBox->setObjectName(QStringLiteral("dtrCheckBox"));
    connect(dtrCheckBox, &QCheckBox::toggled, this, [&settings](bool on) { settings.dtr = on; });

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

void HardwarePanel::show(Settings &s)
{
    // A file that names no port (no key, or an empty one, saved while no port
    // was listed) keeps the port a first start offers.
    const QString stored = s.comPort;
    s.comPort = offering ? offeredPort : chosenPort;
    s.currentPort = portComboBox->currentText();
    if (!stored.isEmpty()) {
        portComboBox->setCurrentIndex(portComboBox->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive));
        // A saved port that is not plugged in now stays the chosen one: it becomes
        // current when it appears, and saving keeps its name instead of losing it.
        if (portComboBox->currentIndex() < 0) {
            chosenPort = stored;
            s.comPort = stored;
        }
        offering = false;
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
    const int frames = LineRate::slowLineFrames(settings);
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
        if (!offeredPort.isEmpty())
            current = portComboBox->findText(offeredPort, Qt::MatchExactly | Qt::MatchCaseSensitive);
    } else if (!chosenPort.isEmpty()) {
        current = portComboBox->findText(chosenPort, Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    portComboBox->setCurrentIndex(current);
    portListUpdating = false;
    followOtherLights();
}

// The other lights' ports are current while the lists offer them, as light
// 1's is while its combo shows it: switching on opens those, and a light
// waiting for its port opens it again when it is offered.
void HardwarePanel::followOtherLights()
{
    for (LightSettings &l : settings.lights) {
        const QString port = l.comPort.startsWith(QLatin1String("/dev/")) ? l.comPort.mid(5) : l.comPort;
        l.currentPort = !port.isEmpty() && portsListed.contains(port) ? port : QString();
    }
}
