// The Area tab and the zones' pixel rectangles.
#include "app/window.h"

#include "zones/spinboxdelegate.h"
#include "zones/zonegeometry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>

// Builds the zone table, one row per zone, and the preview controls under it. areaPage must exist
// before the call, and zoneValue() and zoneRecalc() need the model made here, so they come after
// it.
void Window::createAreaPage()
{
    auto *grid = new QGridLayout;
    // With the layout installed, addWidget() gives the widgets areaPage as their parent, which is
    // why they are created without one.
    areaPage->setLayout(grid);

    // Lives as long as the window, like the delegate below.
    zoneModel = new QStandardItemModel(ZoneCount, 5, this);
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

    // setItemDelegate() takes no ownership, so the view is made the parent. The delegate serves
    // all five columns, Brightness included.
    view->setItemDelegate(new SpinBoxDelegate(view));

    zoneModel->setHorizontalHeaderLabels(
        {tr("Left"), tr("Top"), tr("Width"), tr("Heigth"), tr("Brightness")});
    QStringList rowLabels;
    for (int n = 0; n < ZoneCount; ++n)
        rowLabels << QStringLiteral("%1 %2").arg(tr("Area "), QString::number(n + 1));
    zoneModel->setVerticalHeaderLabels(rowLabels);
    // The columns share the width, but none gets narrower than its header
    // text ("Brightness" is the longest), and the table asks for the width
    // that shows all five beside the row labels and the scroll bar.
    QHeaderView *header = view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    int widest = 0;
    // The size hints measure the header texts, so the labels have to be set before this loop.
    for (int c = 0; c < zoneModel->columnCount(); ++c)
        widest = qMax(widest, header->sectionSizeHint(c));
    header->setMinimumSectionSize(widest);
    const int frame = 2 * view->frameWidth();
    const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    // With row labels of 50 pixels, a widest header of 70, a frame of 2 in all and a scroll bar of
    // 15, the minimum is 50 + 5 · 70 + 2 + 15 = 417.
    view->setMinimumWidth(view->verticalHeader()->sizeHint().width() + zoneModel->columnCount() * widest + frame
                          + scrollBar);
}

// Columns run from 0: left, top, width, height, brightness. An empty cell or text that is no
// number reads as 0. A standard item keeps one value for the display and edit roles, so this sees
// what the delegate wrote.
int Window::zoneValue(int row, int column) const
{
    return zoneModel->data(zoneModel->index(row, column), Qt::DisplayRole).toInt();
}

// Takes its numbers from the table as it stands, so an edited cell reaches zoneRects only with the
// next call, as does another choice of screen.
void Window::zoneRecalc()
{
    const QRect g = ZoneGeometry::screenGeometry(screenComboBox->currentIndex());
    // Remembers the geometry that the rectangles below are computed from.
    lastScreenGeometry = g;
    for (int n = 0; n < ZoneCount; ++n) {
        // Only the screen's size goes in, not its position on the desktop, and brightness (column
        // 4) has no part in the rectangle.
        zoneRects[n] = ZoneGeometry::zoneRect(g.width(), g.height(), zoneValue(n, 0), zoneValue(n, 1),
                                              zoneValue(n, 2), zoneValue(n, 3));
    }
}
