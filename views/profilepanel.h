// The Main tab's "Profiles" box: the list of profiles with "New", "Rename"
// and "Remove", and the table of rules that bring a profile with the
// application in front. It only shows and asks; the window changes the
// settings value and the file (views/window.h).
#ifndef LUMIVEX_PROFILEPANEL_H
#define LUMIVEX_PROFILEPANEL_H

#include "settings/profilerules.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>

#include <functional>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class QWidget;
struct Settings;

class ProfilePanel : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(Window)

public:
    struct Actions
    {
        // The user picked a profile in the list.
        std::function<void(const QString &name)> choose;
        // Each answers why it could not be done, or nothing when it was.
        std::function<QString(const QString &name)> create;
        std::function<QString(const QString &from, const QString &to)> rename;
        std::function<void(const QString &name)> remove;
        // The table as the user left it: its complete rows, in order.
        std::function<void(const ProfileRules &rules)> rulesEdited;
    };

    ProfilePanel(const Actions &actions, QWidget *dialogParent, QObject *parent);

    QGroupBox *groupBox() const { return box; }
    // The profiles and the rules of `s`.
    void show(const Settings &s);
    // The one line under the table: why the rules do nothing here; empty
    // while they work.
    void showRulesNote(const QString &reason);
    // What the table's complete rows say: rows without an application are
    // still being written and count for nothing.
    ProfileRules rulesShown() const;

    QListWidget *profileList = nullptr;
    QPushButton *newButton = nullptr;
    QPushButton *renameButton = nullptr;
    QPushButton *removeButton = nullptr;
    QTableWidget *rulesTable = nullptr;
    QPushButton *addRuleButton = nullptr;
    QPushButton *removeRuleButton = nullptr;
    QLabel *rulesNote = nullptr;
    QLabel *messageLabel = nullptr;

private:
    void addRuleRow(const ProfileRule &rule);
    void rulesChanged();
    void askNew();
    void askRename();
    void updateButtons();

    Actions actions;
    QWidget *dialogParent;
    QGroupBox *box = nullptr;
    QStringList names;
    bool filling = false;  // show() fills the controls: no user's edit
};

#endif
