#include "views/advancedpanel.h"

#include "settings/choices.h"
#include "settings/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

AdvancedPanel::AdvancedPanel(Settings &settings, QObject *parent)
    : QObject(parent)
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
    for (const QString &screen : Choices::screens())
        screenComboBox->addItem(QIcon(QStringLiteral(":/images/tv.png")), screen);

    auto *screenLabel = new QLabel(tr("Screen"));
    auto *delayLabel = new QLabel(tr("Refresh lumivex delay"));
    auto *msLabel = new QLabel(tr("ms"));
    auto *channelsLabel = new QLabel(tr("Channel:"));
    auto *rateTitleLabel = new QLabel(tr("Refresh lumivex"));
    auto *hzLabel = new QLabel(tr("Hz"));
    auto *hotkeyLabel = new QLabel(tr("Hotkey on/off"));
    auto *restartLabel = new QLabel(tr("(need restart)"));
    auto *hotkeyModeLabel = new QLabel(tr("Hotkey switch mode"));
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

    connect(onWithStartCheckBox, &QCheckBox::toggled, this, [&settings](bool on) { settings.onLumivex = on; });
    connect(startModeComboBox, &QComboBox::currentIndexChanged, this,
            [&settings](int index) { settings.startMode = index; });
    connect(screenComboBox, &QComboBox::currentIndexChanged, this,
            [&settings](int index) { settings.screen = index; });
    connect(delaySpinBox, &QSpinBox::valueChanged, this, [&settings](int v) { settings.delay = v; });
    connect(channelsSpinBox, &QSpinBox::valueChanged, this, [&settings](int v) { settings.channels = v; });
    connect(hotkeyLineEdit, &QLineEdit::textChanged, this, [&settings](const QString &t) { settings.hotkey = t; });
    connect(hotkeyModeLineEdit, &QLineEdit::textChanged, this,
            [&settings](const QString &t) { settings.hotkeyMode = t; });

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
    grid->addWidget(restartLabel, 5, 2, 2, 1);
    grid->addWidget(hotkeyModeLabel, 6, 0);
    grid->addWidget(hotkeyModeLineEdit, 6, 1);
    box->setLayout(grid);
}

void AdvancedPanel::show(const Settings &s)
{
    const Settings loaded = s;
    startModeComboBox->setCurrentIndex(loaded.startMode);
    onWithStartCheckBox->setChecked(loaded.onLumivex);
    delaySpinBox->setValue(loaded.delay);
    channelsSpinBox->setValue(loaded.channels);
    hotkeyLineEdit->setText(loaded.hotkey);
    hotkeyModeLineEdit->setText(loaded.hotkeyMode);
    screenComboBox->setCurrentIndex(loaded.screen);
}
