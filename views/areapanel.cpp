#include "views/areapanel.h"

#include "settings/settings.h"
#include "views/spinboxdelegate.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>

AreaPanel::AreaPanel(Settings &settings, QWidget *page, QObject *parent)
    : QObject(parent)
    , page(page)
{
    auto *grid = new QGridLayout;
    page->setLayout(grid);

    // Lives as long as the window, like the delegate below.
    zoneModel = new QStandardItemModel(Settings::ZoneCount, Settings::ZoneColumns, parent);
    auto *view = new QTableView;
    view->setObjectName(QStringLiteral("zoneTableView"));
    view->setModel(zoneModel);

    viewZoneCheckBox = new QCheckBox(tr("View area on preview"));
    viewZoneCheckBox->setObjectName(QStringLiteral("viewZoneCheckBox"));
    viewGridCheckBox = new QCheckBox(tr("View grid on preview. Step "));
    viewGridCheckBox->setObjectName(QStringLiteral("viewGridCheckBox"));
    gridStepSpinBox = new QSpinBox;
    gridStepSpinBox->setObjectName(QStringLiteral("gridStepSpinBox"));
    gridStepSpinBox->setRange(1, 100);
    gridStepSpinBox->setSingleStep(1);
    auto *percentLabel = new QLabel(QStringLiteral("%"));
    zoneApplyButton = new QPushButton(tr("Apply"));
    zoneApplyButton->setObjectName(QStringLiteral("zoneApplyButton"));

    grid->addWidget(view, 0, 0, 1, 3);
    grid->addWidget(viewZoneCheckBox, 1, 0, 1, 3);
    grid->addWidget(viewGridCheckBox, 2, 0);
    grid->addWidget(gridStepSpinBox, 2, 1);
    grid->addWidget(percentLabel, 2, 2);
    grid->addWidget(zoneApplyButton, 3, 0, 1, 3);

    view->setItemDelegate(new SpinBoxDelegate(view));

    zoneModel->setHorizontalHeaderLabels(
        {tr("Left"), tr("Top"), tr("Width"), tr("Heigth"), tr("Brightness")});
    QStringList rowLabels;
    for (int n = 0; n < Settings::ZoneCount; ++n)
        rowLabels << QStringLiteral("%1 %2").arg(tr("Area "), QString::number(n + 1));
    zoneModel->setVerticalHeaderLabels(rowLabels);
    // The columns share the width, but none gets narrower than its header
    // text ("Brightness" is the longest), and the table asks for the width
    // that shows all five beside the row labels and the scroll bar.
    QHeaderView *header = view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    int widest = 0;
    for (int c = 0; c < zoneModel->columnCount(); ++c)
        widest = qMax(widest, header->sectionSizeHint(c));
    header->setMinimumSectionSize(widest);
    const int frame = 2 * view->frameWidth();
    const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->setMinimumWidth(view->verticalHeader()->sizeHint().width() + zoneModel->columnCount() * widest + frame
                          + scrollBar);

    // A cell's number reaches the settings as soon as it is edited: the
    // zone brightness counts from the next run, the geometry from the next
    // recalculation of the rectangles ("Apply", another screen).
    connect(zoneModel, &QStandardItemModel::dataChanged, this,
            [this, &settings](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
                    for (int c = topLeft.column(); c <= bottomRight.column(); ++c) {
                        if (r >= 0 && r < Settings::ZoneCount && c >= 0 && c < Settings::ZoneColumns)
                            settings.zones[std::size_t(r)][std::size_t(c)] = zoneValue(r, c);
                    }
                }
            });
    connect(viewZoneCheckBox, &QCheckBox::toggled, this, [&settings](bool on) { settings.viewZoneOnPreview = on; });
    connect(viewGridCheckBox, &QCheckBox::toggled, this, [&settings](bool on) { settings.viewGridOnPreview = on; });
    connect(gridStepSpinBox, &QSpinBox::valueChanged, this, [&settings](int v) { settings.stepGrid = v; });
}

void AreaPanel::show(const Settings &s)
{
    viewZoneCheckBox->setChecked(s.viewZoneOnPreview);
    viewGridCheckBox->setChecked(s.viewGridOnPreview);
    gridStepSpinBox->setValue(s.stepGrid);
    // Zone cells take any integer; the editor's limits apply only to editing.
    const Settings loaded = s;
    for (int r = 0; r < Settings::ZoneCount; ++r) {
        for (int c = 0; c < Settings::ZoneColumns; ++c)
            zoneModel->setData(zoneModel->index(r, c), loaded.zones[std::size_t(r)][std::size_t(c)], Qt::EditRole);
    }
}

int AreaPanel::zoneValue(int row, int column) const
{
    return zoneModel->data(zoneModel->index(row, column), Qt::DisplayRole).toInt();
}
