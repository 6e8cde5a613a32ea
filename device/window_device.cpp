// The "Hardware settings" panel, the port dump, and opening and closing the port.
#include "app/window.h"

#include "app/debugline.h"
#include "device/abstractserial.h"
#include "device/devicereport.h"
#include "device/portchoice.h"
#include "device/portfailure.h"
#include "device/serialdeviceenumerator.h"
#include "device/serialnames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

namespace {
void writeLines(const QList<DebugLine> &lines)
{
    for (const DebugLine &line : lines)
        line.debug();
}
} // namespace

void Window::createHardwareGroupBox()
{
    hardwareGroupBox = new QGroupBox(tr("Hardware settings"));
    portLabel = new QLabel(tr("Port:"));
    portComboBox = new QComboBox;
    portComboBox->setObjectName(QStringLiteral("portComboBox"));
    // Whatever makes a port current (the user, settings loading) chooses it;
    // the port lists themselves only follow that choice.
    connect(portComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (portListUpdating)
            return;
        chosenPort = index >= 0 ? portComboBox->itemText(index) : QString();
    });

    // The port object exists from the window's first steps on. When its device
    // goes away the port closes itself; the window then stops the lights.
    connect(serialPort, &AbstractSerial::deviceGone, this, &Window::onSerialDeviceGone);

    deviceEnumerator = new SerialDeviceEnumerator(this);
    connect(deviceEnumerator, SIGNAL(hasChanged(QStringList)), this, SLOT(slotPrintAllDevices(QStringList)));
    deviceEnumerator->setEnabled(true);

    auto *baudRateLabel = new QLabel(tr("Baud Rate"));
    auto *dataBitsLabel = new QLabel(tr("Data Bits"));
    auto *stopBitsLabel = new QLabel(tr("Stop Bits"));
    auto *parityLabel = new QLabel(tr("Parity"));

    baudRateComboBox = new QComboBox;
    baudRateComboBox->setObjectName(QStringLiteral("baudRateComboBox"));
    baudRateComboBox->addItems({tr("300"), tr("600"), tr("1.200"), tr("2.400"), tr("4.800"), tr("9.600"),
                                tr("19.200"), tr("38.400"), tr("57.600"), tr("115.200"), tr("230.400"),
                                tr("460.800"), tr("921.600")});
    dataBitsComboBox = new QComboBox;
    dataBitsComboBox->setObjectName(QStringLiteral("dataBitsComboBox"));
    dataBitsComboBox->addItems({tr("7 bits"), tr("8 bits")});
    stopBitsComboBox = new QComboBox;
    stopBitsComboBox->setObjectName(QStringLiteral("stopBitsComboBox"));
    stopBitsComboBox->addItems({tr("1 bit"), tr("2 bits")});
    parityComboBox = new QComboBox;
    parityComboBox->setObjectName(QStringLiteral("parityComboBox"));
    parityComboBox->addItems({tr("None"), tr("Odd"), tr("Even"), tr("Mark"), tr("Space")});

    auto *flowLabel = new QLabel(tr("Flow Control"));
    auto *rtsLabel = new QLabel(tr("RTS"));
    auto *dtrLabel = new QLabel(tr("DTR"));
    flowControlComboBox = new QComboBox;
    flowControlComboBox->setObjectName(QStringLiteral("flowControlComboBox"));
    flowControlComboBox->addItems({tr("None"), tr("Hardware"), tr("X-On/X-Off")});
    rtsCheckBox = new QCheckBox;
    rtsCheckBox->setObjectName(QStringLiteral("rtsCheckBox"));
    dtrCheckBox = new QCheckBox;
    dtrCheckBox->setObjectName(QStringLiteral("dtrCheckBox"));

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
    hardwareGroupBox->setLayout(grid);
}

// Each list is the full, sorted set of ports present. The combo is brought in
// line with it: vanished ports leave, new ones come in at their sorted place,
// the others keep their items. The first list that holds a first-start port
// (a USB adapter before the others, never the console) makes it current; the
// settings then choose the stored port, if any. After that the current item
// is the chosen port when it is listed and none when it is not.
void Window::slotPrintAllDevices(QStringList list)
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
    if (!portComboFilled && chosenPort.isEmpty()) {
        // Only the console listed (or nothing): no port yet; a later list
        // with an adapter in it still offers that.
        const QString offered = PortChoice::firstStart(list, PortChoice::consoleNames());
        if (!offered.isEmpty())
            current = portComboBox->findText(offered, Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    else if (!chosenPort.isEmpty())
        current = portComboBox->findText(chosenPort, Qt::MatchExactly | Qt::MatchCaseSensitive);
    portComboBox->setCurrentIndex(current);
    if (!portComboFilled && current >= 0) {
        chosenPort = portComboBox->itemText(current);
        portComboFilled = true;
    }
    portListUpdating = false;
}

void Window::openSerialDevice()
{
    if (serialPort->isOpen())
        return;
    serialPort->setDeviceName(portComboBox->currentText());
    if (!serialPort->open(QIODevice::WriteOnly)) {
        DeviceReport::openFailed(serialPort->deviceName()).debug();
        showOpenFailure(serialPort->errorString());
        return;
    }
    portFailure.clear();
    DeviceReport::opened(serialPort->deviceName(), serialPort->openModeName()).debug();

    const auto report = [this](const QString &heading) {
        SerialParameters p;
        p.deviceName = serialPort->deviceName();
        p.baudRate = serialPort->baudRateName();
        p.dataBits = serialPort->dataBitsName();
        p.parity = serialPort->parityName();
        p.stopBits = serialPort->stopBitsName();
        p.flow = serialPort->flowControlName();
        p.charIntervalTimeoutMs = serialPort->charIntervalTimeout();
        writeLines(DeviceReport::parameters(heading, p));
    };
    report(QStringLiteral("= Default parameters ="));

    // A combo without a current item gives no value: that parameter is left
    // as the port has it, and the report below shows it.
    qint32 rate;
    if (SerialNames::baudRateAt(baudRateComboBox->currentIndex(), &rate) && !serialPort->setBaudRate(rate))
        DeviceReport::baudRateRefused(rate).debug();
    QSerialPort::DataBits bits;
    if (SerialNames::dataBitsAt(dataBitsComboBox->currentIndex(), &bits) && !serialPort->setDataBits(bits))
        DeviceReport::dataBitsRefused(bits).debug();
    QSerialPort::Parity parity;
    if (SerialNames::parityAt(parityComboBox->currentIndex(), &parity) && !serialPort->setParity(parity))
        DeviceReport::parityRefused(parity).debug();
    QSerialPort::StopBits stopBits;
    if (SerialNames::stopBitsAt(stopBitsComboBox->currentIndex(), &stopBits) && !serialPort->setStopBits(stopBits))
        DeviceReport::stopBitsRefused(stopBits).debug();
    // The flow combo without a current item gives the empty name, which the port refuses.
    const QString flow = SerialNames::flowNameAt(flowControlComboBox->currentIndex());
    if (!serialPort->setFlowControl(flow))
        DeviceReport::flowRefused(flow).debug();
    // Many adapters and every pseudo-terminal refuse these lines; that is no error worth a line.
    serialPort->setDtr(dtrCheckBox->isChecked());
    serialPort->setRts(rtsCheckBox->isChecked());

    report(QStringLiteral("= New parameters ="));

    ++openings;

    // Controllers that reset when the port opens need a moment before the
    // first frame. The event loop keeps running meanwhile, but switching the
    // lights only notes the wish (see on_lumivex()), so this wait never runs
    // inside another. No run of an earlier chain writes into the settling
    // port: the caller starts the chain afresh afterwards.
    runTimer->stop();
    settling = true;
    lightsWanted = lightsOn;
    ++settleDepth;
    deepestSettle = qMax(deepestSettle, settleDepth);
    QEventLoop wait;
    QTimer::singleShot(1000, &wait, &QEventLoop::quit);
    wait.exec();
    --settleDepth;
    settling = false;
}

// After the wait that follows an opening: the lights take the state of the
// last switch made during it. False when that was switching on again after
// the device went away meanwhile; that switching-on has then run everything.
bool Window::applyHeldSwitch()
{
    if (lightsOn && !lightsWanted) {
        off_lumivex();
    } else if (!lightsOn && lightsWanted) {
        on_lumivex();
        return false;
    }
    return true;
}

void Window::closeSerialDevice()
{
    if (serialPort->isOpen())
        serialPort->close();
}

// The port has already closed itself. Stop the lights as a frame that finds
// the port closed does: nothing more is written, "On lumivex" is offered
// again, and the tray shows the error until the lights are next switched.
void Window::onSerialDeviceGone(const QString &reason)
{
    DeviceReport::deviceLost(serialPort->deviceName(), reason).debug();
    portFailure = PortFailure::describe(PortFailure::probe(serialPort->deviceName(), reason, true));
    // The same stop as a frame that finds the port closed.
    applyLights(RunControl::portLost(lights()));
    lightsWanted = false;
}

void Window::showOpenFailure(const QString &systemError)
{
    // With no current item the device name is empty; a chosen port that is
    // not listed (a stored adapter that is unplugged) is still named.
    const QString port = serialPort->deviceName().isEmpty() ? chosenPort : serialPort->deviceName();
    portFailure = PortFailure::describe(PortFailure::probe(port, systemError));
    setIcon(3);
}
