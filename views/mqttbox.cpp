#include "views/mqttbox.h"

#include "homeauto/mqttpayloads.h"
#include "settings/settings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

MqttBox::MqttBox(Settings &settings, QObject *parent)
    : QObject(parent)
{
    box = new QGroupBox(tr("Home automation (MQTT)"));
    box->setObjectName(QStringLiteral("mqttGroupBox"));

    hostLineEdit = new QLineEdit;
    hostLineEdit->setObjectName(QStringLiteral("mqttHostLineEdit"));
    hostLineEdit->setPlaceholderText(tr("empty: no MQTT"));
    portSpinBox = new QSpinBox;
    portSpinBox->setObjectName(QStringLiteral("mqttPortSpinBox"));
    portSpinBox->setRange(0, 65535);
    portSpinBox->setSpecialValueText(tr("default"));
    tlsCheckBox = new QCheckBox(tr("TLS"));
    tlsCheckBox->setObjectName(QStringLiteral("mqttTlsCheckBox"));
    caFileLineEdit = new QLineEdit;
    caFileLineEdit->setObjectName(QStringLiteral("mqttCaFileLineEdit"));
    caFileLineEdit->setPlaceholderText(tr("empty: the system's CAs"));
    userLineEdit = new QLineEdit;
    userLineEdit->setObjectName(QStringLiteral("mqttUserLineEdit"));
    userLineEdit->setPlaceholderText(tr("empty: none"));
    passwordLineEdit = new QLineEdit;
    passwordLineEdit->setObjectName(QStringLiteral("mqttPasswordLineEdit"));
    passwordLineEdit->setEchoMode(QLineEdit::Password);
    passwordLineEdit->setPlaceholderText(tr("Password"));
    passwordLineEdit->setToolTip(tr("kept in the secret store at Apply"));
    passwordFileLineEdit = new QLineEdit;
    passwordFileLineEdit->setObjectName(QStringLiteral("mqttPasswordFileLineEdit"));
    passwordFileLineEdit->setPlaceholderText(tr("where no secret store answers"));
    topicLineEdit = new QLineEdit;
    topicLineEdit->setObjectName(QStringLiteral("mqttTopicLineEdit"));
    topicLineEdit->setPlaceholderText(MqttPayloads::defaultBase(QHostInfo::localHostName()));
    discoveryCheckBox = new QCheckBox(tr("Announce to Home Assistant"));
    discoveryCheckBox->setObjectName(QStringLiteral("mqttDiscoveryCheckBox"));
    statusLabel = new QLabel;
    statusLabel->setObjectName(QStringLiteral("mqttStatusLabel"));
    statusLabel->setWordWrap(true);
    passwordLabel = new QLabel;
    passwordLabel->setObjectName(QStringLiteral("mqttPasswordLabel"));
    passwordLabel->setWordWrap(true);

    // As many rows as the box beside it has, so that the tab grows no taller.
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Broker")), 0, 0);
    grid->addWidget(hostLineEdit, 0, 1);
    grid->addWidget(portSpinBox, 0, 2);
    grid->addWidget(tlsCheckBox, 1, 0);
    grid->addWidget(caFileLineEdit, 1, 1, 1, 2);
    grid->addWidget(new QLabel(tr("User")), 2, 0);
    grid->addWidget(userLineEdit, 2, 1);
    grid->addWidget(passwordLineEdit, 2, 2);
    grid->addWidget(new QLabel(tr("Password file")), 3, 0);
    grid->addWidget(passwordFileLineEdit, 3, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Topic")), 4, 0);
    grid->addWidget(topicLineEdit, 4, 1, 1, 2);
    grid->addWidget(discoveryCheckBox, 5, 0, 1, 3);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(0);
    lines->addWidget(statusLabel);
    lines->addWidget(passwordLabel);
    grid->addLayout(lines, 6, 0, 1, 3);
    grid->setRowStretch(7, 1);
    box->setLayout(grid);

    connect(hostLineEdit, &QLineEdit::textChanged, this, [&settings](const QString &t) { settings.mqttHost = t.trimmed(); });
    connect(portSpinBox, &QSpinBox::valueChanged, this, [&settings](int v) { settings.mqttPort = v; });
    connect(tlsCheckBox, &QCheckBox::toggled, this, [&settings](bool on) { settings.mqttTls = on; });
    connect(caFileLineEdit, &QLineEdit::textChanged, this, [&settings](const QString &t) { settings.mqttCaFile = t.trimmed(); });
    connect(userLineEdit, &QLineEdit::textChanged, this, [&settings](const QString &t) { settings.mqttUser = t; });
    connect(passwordFileLineEdit, &QLineEdit::textChanged, this,
            [&settings](const QString &t) { settings.mqttPasswordFile = t.trimmed(); });
    connect(topicLineEdit, &QLineEdit::textChanged, this, [&settings](const QString &t) { settings.mqttTopic = t.trimmed(); });
    connect(discoveryCheckBox, &QCheckBox::toggled, this, [&settings](bool on) { settings.mqttDiscovery = on; });
}

void MqttBox::show(const Settings &s)
{
    const Settings loaded = s;
    hostLineEdit->setText(loaded.mqttHost);
    portSpinBox->setValue(loaded.mqttPort);
    tlsCheckBox->setChecked(loaded.mqttTls);
    caFileLineEdit->setText(loaded.mqttCaFile);
    userLineEdit->setText(loaded.mqttUser);
    passwordFileLineEdit->setText(loaded.mqttPasswordFile);
    topicLineEdit->setText(loaded.mqttTopic);
    discoveryCheckBox->setChecked(loaded.mqttDiscovery);
}

QString MqttBox::takePassword()
{
    const QString typed = passwordLineEdit->text();
    passwordLineEdit->clear();
    return typed;
}

void MqttBox::showStatus(const QString &text)
{
    statusLabel->setText(text.isEmpty() ? tr("MQTT: off") : text);
}

void MqttBox::showPasswordSource(const QString &text)
{
    passwordLabel->setText(text);
    passwordLabel->setVisible(!text.isEmpty());
}
