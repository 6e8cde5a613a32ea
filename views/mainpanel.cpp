#include "views/mainpanel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

MainPanel::MainPanel(QObject *parent)
    : QObject(parent)
{
    previewBox = new QGroupBox(tr("Preview"));
    previewLabel = new QLabel;
    previewLabel->setObjectName(QStringLiteral("previewLabel"));
    previewLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    previewLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    previewLabel->setMinimumSize(240, 160);
    auto *previewLayout = new QHBoxLayout;
    previewLayout->addWidget(previewLabel);
    previewBox->setLayout(previewLayout);

    modeBox = new QGroupBox(tr("Mode"));
    modeComboBox = new QComboBox;
    modeComboBox->setObjectName(QStringLiteral("modeComboBox"));
    modeComboBox->addItem(QIcon(QStringLiteral(":/images/lumivex_icon.png")), tr("Lumivex"));
    modeComboBox->addItem(QIcon(QStringLiteral(":/images/backlight.png")), tr("Backlight"));
    modeComboBox->addItem(QIcon(QStringLiteral(":/images/moodlamp.png")), tr("Mood lamp"));
    auto *modeLayout = new QHBoxLayout;
    modeLayout->addWidget(modeComboBox);
    modeBox->setLayout(modeLayout);
}

void MainPanel::showPreview(const QPixmap &picture)
{
    previewLabel->setPixmap(picture.scaled(previewLabel->size(), Qt::KeepAspectRatio,
                                           Qt::SmoothTransformation));
}
