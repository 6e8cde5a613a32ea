#include "views/profilepanel.h"

#include "settings/profiles.h"
#include "settings/settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

ProfilePanel::ProfilePanel(const Actions &actions, QWidget *dialogParent, QObject *parent)
    : QObject(parent)
    , actions(actions)
    , dialogParent(dialogParent)
{
    box = new QGroupBox(tr("Profiles"));
    box->setObjectName(QStringLiteral("profilesBox"));

    profileList = new QListWidget;
    profileList->setObjectName(QStringLiteral("profileList"));
    profileList->setMaximumHeight(110);
    newButton = new QPushButton(tr("New"));
    newButton->setObjectName(QStringLiteral("newProfileButton"));
    renameButton = new QPushButton(tr("Rename"));
    renameButton->setObjectName(QStringLiteral("renameProfileButton"));
    removeButton = new QPushButton(tr("Remove"));
    removeButton->setObjectName(QStringLiteral("removeProfileButton"));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(newButton);
    buttons->addWidget(renameButton);
    buttons->addWidget(removeButton);
    buttons->addStretch();

    rulesTable = new QTableWidget(0, 2);
    rulesTable->setObjectName(QStringLiteral("rulesTable"));
    rulesTable->setHorizontalHeaderLabels({tr("Application"), tr("Profile")});
    rulesTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    rulesTable->verticalHeader()->setVisible(false);
    rulesTable->setMaximumHeight(110);
    rulesTable->setToolTip(tr("While an application named here is in front its profile is in effect; "
                              "\"*\" stands for any characters, the first rule that matches wins."));
    addRuleButton = new QPushButton(tr("Add rule"));
    addRuleButton->setObjectName(QStringLiteral("addRuleButton"));
    removeRuleButton = new QPushButton(tr("Remove rule"));
    removeRuleButton->setObjectName(QStringLiteral("removeRuleButton"));
    auto *ruleButtons = new QVBoxLayout;
    ruleButtons->addWidget(addRuleButton);
    ruleButtons->addWidget(removeRuleButton);
    ruleButtons->addStretch();

    rulesNote = new QLabel;
    rulesNote->setObjectName(QStringLiteral("rulesNote"));
    rulesNote->setWordWrap(true);
    rulesNote->hide();
    messageLabel = new QLabel;
    messageLabel->setObjectName(QStringLiteral("profileMessageLabel"));
    messageLabel->setWordWrap(true);
    messageLabel->hide();

    auto *grid = new QGridLayout;
    grid->addWidget(profileList, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->addWidget(rulesTable, 0, 2);
    grid->addLayout(ruleButtons, 0, 3);
    grid->addWidget(messageLabel, 1, 0, 1, 2);
    grid->addWidget(rulesNote, 1, 2, 1, 2);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(2, 3);
    box->setLayout(grid);

    connect(profileList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (!filling && item && this->actions.choose)
            this->actions.choose(item->text());
    });
    connect(profileList, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    connect(newButton, &QPushButton::clicked, this, &ProfilePanel::askNew);
    connect(renameButton, &QPushButton::clicked, this, &ProfilePanel::askRename);
    connect(removeButton, &QPushButton::clicked, this, [this] {
        const QListWidgetItem *item = profileList->currentItem();
        if (item && this->actions.remove)
            this->actions.remove(item->text());
    });
    connect(rulesTable, &QTableWidget::itemChanged, this, [this] { rulesChanged(); });
    connect(addRuleButton, &QPushButton::clicked, this, [this] {
        addRuleRow({QString(), names.value(0)});
        rulesTable->setCurrentCell(rulesTable->rowCount() - 1, 0);
        rulesTable->editItem(rulesTable->item(rulesTable->rowCount() - 1, 0));
    });
    connect(removeRuleButton, &QPushButton::clicked, this, [this] {
        const int row = rulesTable->currentRow();
        if (row < 0)
            return;
        rulesTable->removeRow(row);
        rulesChanged();
    });
}

void ProfilePanel::show(const Settings &s)
{
    filling = true;
    const QStringList before = names;
    names = Profiles::names(s);
    if (names != before) {
        profileList->clear();
        profileList->addItems(names);
    }
    profileList->setCurrentRow(s.profiles.current);
    // A switch leaves a table being edited alone.
    if (names == before && s.profileRules == rulesShown()) {
        filling = false;
        updateButtons();
        return;
    }
    // Rows still being written (no application yet) stay where they are.
    QVector<ProfileRule> unfinished;
    for (int row = 0; row < rulesTable->rowCount(); ++row) {
        const QTableWidgetItem *app = rulesTable->item(row, 0);
        if (!app || app->text().trimmed().isEmpty())
            unfinished << ProfileRule{QString(), QString()};
    }
    rulesTable->setRowCount(0);
    for (const ProfileRule &rule : s.profileRules.rules)
        addRuleRow(rule);
    for (const ProfileRule &rule : unfinished)
        addRuleRow({rule.application, names.value(0)});
    filling = false;
    updateButtons();
}

void ProfilePanel::showRulesNote(const QString &reason)
{
    rulesNote->setText(reason);
    rulesNote->setVisible(!reason.isEmpty());
}

ProfileRules ProfilePanel::rulesShown() const
{
    ProfileRules out;
    for (int row = 0; row < rulesTable->rowCount(); ++row) {
        const QTableWidgetItem *app = rulesTable->item(row, 0);
        const auto *profile = qobject_cast<QComboBox *>(rulesTable->cellWidget(row, 1));
        const QString application = app ? app->text().trimmed() : QString();
        // The pairs' separators cannot stand in a pattern.
        if (application.isEmpty() || !profile || application.contains(QLatin1Char(','))
            || application.contains(QLatin1Char('=')))
            continue;
        out.rules << ProfileRule{application, profile->currentText()};
    }
    return out;
}

void ProfilePanel::addRuleRow(const ProfileRule &rule)
{
    const bool wasFilling = filling;
    filling = true;
    const int row = rulesTable->rowCount();
    rulesTable->insertRow(row);
    rulesTable->setItem(row, 0, new QTableWidgetItem(rule.application));
    auto *profile = new QComboBox;
    profile->addItems(names);
    profile->setCurrentIndex(qMax(0, names.indexOf(rule.profile)));
    rulesTable->setCellWidget(row, 1, profile);
    connect(profile, &QComboBox::currentIndexChanged, this, [this] { rulesChanged(); });
    filling = wasFilling;
}

void ProfilePanel::rulesChanged()
{
    if (filling || !actions.rulesEdited)
        return;
    actions.rulesEdited(rulesShown());
}

void ProfilePanel::askNew()
{
    bool ok = false;
    const QString name = QInputDialog::getText(dialogParent, tr("New profile"),
                                               tr("The new profile takes the values in effect. Its name:"),
                                               QLineEdit::Normal, QString(), &ok);
    if (!ok || !actions.create)
        return;
    const QString why = actions.create(name);
    messageLabel->setText(why);
    messageLabel->setVisible(!why.isEmpty());
}

void ProfilePanel::askRename()
{
    const QListWidgetItem *item = profileList->currentItem();
    if (!item || !actions.rename)
        return;
    const QString from = item->text();
    bool ok = false;
    const QString to = QInputDialog::getText(dialogParent, tr("Rename profile"), tr("New name of %1:").arg(from),
                                             QLineEdit::Normal, from, &ok);
    if (!ok)
        return;
    const QString why = actions.rename(from, to);
    messageLabel->setText(why);
    messageLabel->setVisible(!why.isEmpty());
}

// "Default" keeps its name and stays.
void ProfilePanel::updateButtons()
{
    const bool other = profileList->currentRow() > 0;
    renameButton->setEnabled(other);
    removeButton->setEnabled(other);
}
