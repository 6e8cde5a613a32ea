// The "Hardware settings" panel, the port dump, and opening and closing the port.
#include "app/window.h"

#include "app/debugline.h"
#include "device/abstractserial.h"
#include "device/serialdeviceenumerator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

void Window::createHardwareGroupBox()
{
    hardwareGroupBox = new QGroupBox(tr("Hardware settings"));
    portLabel = new QLabel(tr("Port:"));
    portComboBox = new QComboBox;
    portComboBox->setObjectName(QStringLiteral("portComboBox"));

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

void Window::slotPrintAllDevices(QStringList list)
{
    DebugLine().lit(QStringLiteral("\n ===> All devices: ")).list(list).debug();
    for (const QString &name : list) {
        deviceEnumerator->setDeviceName(name);
        if (portComboBox->findText(name) < 0)
            portComboBox->addItem(QIcon(QStringLiteral(":/images/cpu.png")), deviceEnumerator->name());
    }
}

void Window::openSerialDevice()
{
    if (serialPort->isOpen())
        return;
    serialPort->setDeviceName(portComboBox->currentText());
    if (!serialPort->openWriteOnly()) {
        DebugLine().lit(QStringLiteral("Error opened serial device ")).str(serialPort->deviceName()).debug();
        setIcon(3);
        return;
    }
    QEventLoop wait;
    QTimer::singleShot(1000, &wait, &QEventLoop::quit);
    wait.exec();
}

void Window::closeSerialDevice()
{
    if (serialPort->isOpen())
        serialPort->close();
}

void Window::onSerialDeviceGone(const QString &reason)
{
    DebugLine().lit(QStringLiteral("Serial device ")).str(serialPort->deviceName())
        .lit(QStringLiteral("lost:")).str(reason).debug();
    serialPort->close();
    setActionsForLights(false);
    if (lightsOn)
        setIcon(3);
    lightsOn = false;
}
