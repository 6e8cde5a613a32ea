// The Area tab: the zone table, the preview's zone and grid options, and
// "Apply", which stores them.
#ifndef LUMIVEX_AREAPANEL_H
#define LUMIVEX_AREAPANEL_H

#include <QCoreApplication>
#include <QObject>

class QCheckBox;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QWidget;
struct Settings;

class AreaPanel : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(Window)

public:
    // Builds into `page`; the table and options change `settings` at once.
    AreaPanel(Settings &settings, QWidget *page, QObject *parent);

    void show(const Settings &s);
    // The number shown in a cell of the zone table.
    int zoneValue(int row, int column) const;

    QWidget *page = nullptr;
    QStandardItemModel *zoneModel = nullptr;
    QPushButton *zoneApplyButton = nullptr;
    QCheckBox *viewZoneCheckBox = nullptr;
    QCheckBox *viewGridCheckBox = nullptr;
    QSpinBox *gridStepSpinBox = nullptr;
};

#endif
