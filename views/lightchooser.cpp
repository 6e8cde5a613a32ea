#include "views/lightchooser.h"

#include "settings/settings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

LightChooser::LightChooser(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("lightChooser"));
    auto *label = new QLabel(QCoreApplication::translate("Window", "Light"));
    lightComboBox = new QComboBox;
    lightComboBox->setObjectName(QStringLiteral("lightComboBox"));
    label->setBuddy(lightComboBox);
    nameLineEdit = new QLineEdit;
    nameLineEdit->setObjectName(QStringLiteral("lightNameLineEdit"));
    nameLineEdit->setPlaceholderText(QCoreApplication::translate("Window", "Name"));
    nameLineEdit->setToolTip(QCoreApplication::translate("Window", "The light's name, as the tray and the bus tell it"));
    addButton = new QPushButton(QCoreApplication::translate("Window", "Add light"));
    addButton->setObjectName(QStringLiteral("addLightButton"));
    removeButton = new QPushButton(QCoreApplication::translate("Window", "Remove light"));
    removeButton->setObjectName(QStringLiteral("removeLightButton"));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    row->addWidget(lightComboBox);
    row->addWidget(nameLineEdit, 1);
    row->addWidget(addButton);
    row->addWidget(removeButton);
    setLayout(row);

    connect(lightComboBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!showing)
            emit chosen(number());
    });
    connect(nameLineEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
        // The list says at once what the light is called now.
        const int at = lightComboBox->currentIndex();
        const QString name = text.trimmed();
        if (at >= 0)
            lightComboBox->setItemText(at, name.isEmpty() ? Settings::defaultName(number()) : name);
        emit renamed(number(), name);
    });
    connect(addButton, &QPushButton::clicked, this, [this] { emit addClicked(); });
    connect(removeButton, &QPushButton::clicked, this, [this] {
        if (number() > 1)
            emit removeClicked(number());
    });
}

void LightChooser::show(const Settings &s, int number)
{
    showing = true;
    lightComboBox->clear();
    for (const LightSettings *l : s.allLights()) {
        lightComboBox->addItem(l->name.isEmpty() ? Settings::defaultName(l->number) : l->name, l->number);
        if (l->number == number)
            lightComboBox->setCurrentIndex(lightComboBox->count() - 1);
    }
    if (lightComboBox->currentIndex() < 0)
        lightComboBox->setCurrentIndex(0);
    const LightSettings *current = s.light(this->number());
    nameLineEdit->setText(current ? current->name : QString());
    addButton->setEnabled(s.freeLightNumber() != 0);
    removeButton->setEnabled(this->number() > 1);
    showing = false;
}

int LightChooser::number() const
{
    const int n = lightComboBox->currentData().toInt();
    return n > 0 ? n : 1;
}
