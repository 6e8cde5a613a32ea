// The row at the top of the Area and Advanced tabs (in the tab bar's corner,
// where it moves none of their controls) that chooses which light they
// show: the "Light" list, the light's name, "Add light" and "Remove light".
// It only shows and asks; the window changes the settings value and the file.
#ifndef LUMIVEX_LIGHTCHOOSER_H
#define LUMIVEX_LIGHTCHOOSER_H

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
struct Settings;

class LightChooser : public QWidget
{
    Q_OBJECT

public:
    explicit LightChooser(QWidget *parent = nullptr);

    // The lights of `s`, light 1 first, with light `number` current; "Add
    // light" only while there is room for one more, "Remove light" never
    // for light 1.
    void show(const Settings &s, int number);
    // The light current in the list (1 with none).
    int number() const;

    QComboBox *lightComboBox = nullptr;  // each item's data is its light's number
    QLineEdit *nameLineEdit = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *removeButton = nullptr;

signals:
    // The user chose another light in the list.
    void chosen(int number);
    // The user edited the current light's name.
    void renamed(int number, const QString &name);
    void addClicked();
    void removeClicked(int number);

private:
    bool showing = false;  // the list is being filled, not chosen from
};

#endif
