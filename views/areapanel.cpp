#include "views/areapanel.h"

#include "settings/settings.h"
#include "views/messageline.h"
#include "views/spinboxdelegate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>

namespace {
// A new spin box holds 0, which setRange() lifts to the minimum where needed: the LED counts start
// at 0, the depth at 1.
QSpinBox *newCount(const char *objectName, int minimum, int maximum)
{
    auto *spin = new QSpinBox;
    spin->setObjectName(QLatin1String(objectName));
    spin->setRange(minimum, maximum);
    return spin;
}
} // namespace

AreaPanel::AreaPanel(Settings &settings, QWidget *page, QObject *parent)
    : QObject(parent)
    , page(page)
{
    auto *grid = new QGridLayout;
    page->setLayout(grid);

    // Lives as long as the window, like the delegate below.
    zoneModel = new QStandardItemModel(Settings::ZoneCount, Settings::ZoneColumns, parent);
    auto *view = zoneView = new QTableView;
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

    // The strip is described either by the zone table or by its LEDs along
    // the edges; the fields of the other stand disabled.
    zoneLayoutRadioButton = new QRadioButton(tr("Zone table"));
    zoneLayoutRadioButton->setObjectName(QStringLiteral("zoneLayoutRadioButton"));
    edgeLayoutRadioButton = new QRadioButton(tr("LEDs along the edges"));
    edgeLayoutRadioButton->setObjectName(QStringLiteral("edgeLayoutRadioButton"));
    auto *layoutGroup = new QButtonGroup(this);
    layoutGroup->addButton(zoneLayoutRadioButton);
    layoutGroup->addButton(edgeLayoutRadioButton);
    zoneLayoutRadioButton->setChecked(true);

    edgeFields = new QWidget;
    edgeFields->setObjectName(QStringLiteral("edgeFields"));
    ledsTopSpinBox = newCount("ledsTopSpinBox", 0, 500);
    ledsRightSpinBox = newCount("ledsRightSpinBox", 0, 500);
    ledsBottomSpinBox = newCount("ledsBottomSpinBox", 0, 500);
    ledsLeftSpinBox = newCount("ledsLeftSpinBox", 0, 500);
    ledBottomGapSpinBox = newCount("ledBottomGapSpinBox", 0, 500);
    ledDepthSpinBox = newCount("ledDepthSpinBox", 1, 50);
    ledDepthSpinBox->setSuffix(QStringLiteral(" %"));
    ledStartComboBox = new QComboBox;
    ledStartComboBox->setObjectName(QStringLiteral("ledStartComboBox"));
    // In the order of Choices::ledStarts().
    ledStartComboBox->addItems({tr("Bottom left"), tr("Top left"), tr("Top right"), tr("Bottom right")});
    ledDirectionComboBox = new QComboBox;
    ledDirectionComboBox->setObjectName(QStringLiteral("ledDirectionComboBox"));
    // In the order of Choices::ledDirections(), as seen facing the screen.
    ledDirectionComboBox->addItems({tr("Clockwise"), tr("Counterclockwise")});

    auto *edges = new QGridLayout;
    edges->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        QString label;
        QWidget *field;
        int row, column;
    } edgeRows[] = {
        {tr("Top"), ledsTopSpinBox, 0, 0},
        {tr("Right"), ledsRightSpinBox, 0, 2},
        {tr("Bottom"), ledsBottomSpinBox, 1, 0},
        {tr("Left"), ledsLeftSpinBox, 1, 2},
        {tr("Gap at the bottom"), ledBottomGapSpinBox, 2, 0},
        {tr("Depth"), ledDepthSpinBox, 2, 2},
        {tr("Start corner"), ledStartComboBox, 3, 0},
        {tr("Direction"), ledDirectionComboBox, 3, 2},
    };
    for (const auto &r : edgeRows) {
        auto *label = new QLabel(r.label);
        label->setBuddy(r.field);
        edges->addWidget(label, r.row, r.column);
        edges->addWidget(r.field, r.row, r.column + 1);
    }
    edgeFields->setLayout(edges);

    blackBarsCheckBox = new QCheckBox(tr("Place the zones and LEDs inside black bars"));
    blackBarsCheckBox->setObjectName(QStringLiteral("blackBarsCheckBox"));
    // Its place is kept, so that a message moves none of the fields.
    auto *message = new MessageLine({noLedsText(), appliedText()});
    areaMessageLabel = message;
    areaMessageLabel->setObjectName(QStringLiteral("areaMessageLabel"));

    // Nothing of these is stored: they only show.
    showLedEdit = new QLineEdit;
    showLedEdit->setObjectName(QStringLiteral("showLedEdit"));
    showLedEdit->setValidator(new QIntValidator(1, 9999, showLedEdit));
    showLedEdit->setToolTip(tr("While the lights are on, the LED (or area) of this number lights white alone"));
    auto *showLedLabel = new QLabel(tr("Show LED"));
    showLedLabel->setBuddy(showLedEdit);
    testPatternButton = new QPushButton(tr("Test pattern"));
    testPatternButton->setObjectName(QStringLiteral("testPatternButton"));
    testPatternButton->setCheckable(true);
    testPatternButton->setToolTip(
        tr("While the lights are on: top red, right green, bottom blue, left yellow, the first LED white"));
    auto *setupRow = new QHBoxLayout;
    setupRow->addWidget(showLedLabel);
    setupRow->addWidget(showLedEdit);
    setupRow->addWidget(testPatternButton);

    grid->addWidget(zoneLayoutRadioButton, 0, 0, 1, 3);
    grid->addWidget(view, 1, 0, 1, 3);
    grid->addWidget(edgeLayoutRadioButton, 2, 0, 1, 3);
    grid->addWidget(edgeFields, 3, 0, 1, 3);
    grid->addWidget(blackBarsCheckBox, 4, 0, 1, 3);
    grid->addWidget(viewZoneCheckBox, 5, 0, 1, 3);
    grid->addWidget(viewGridCheckBox, 6, 0);
    grid->addWidget(gridStepSpinBox, 6, 1);
    grid->addWidget(percentLabel, 6, 2);
    grid->addWidget(zoneApplyButton, 7, 0, 1, 3);
    grid->addWidget(areaMessageLabel, 8, 0, 1, 3);
    grid->addLayout(setupRow, 9, 0, 1, 3);
    connect(edgeLayoutRadioButton, &QRadioButton::toggled, this, [this] { enableForLayout(); });
    enableForLayout();
    message->clearOnChange(page);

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
                LightSettings &l = shown(settings);
                for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
                    for (int c = topLeft.column(); c <= bottomRight.column(); ++c) {
                        if (r >= 0 && r < Settings::ZoneCount && c >= 0 && c < Settings::ZoneColumns)
                            l.zones[std::size_t(r)][std::size_t(c)] = zoneValue(r, c);
                    }
                }
            });
    connect(viewZoneCheckBox, &QCheckBox::toggled, this, [&settings](bool on) { settings.viewZoneOnPreview = on; });
    connect(viewGridCheckBox, &QCheckBox::toggled, this, [&settings](bool on) { settings.viewGridOnPreview = on; });
    connect(gridStepSpinBox, &QSpinBox::valueChanged, this, [&settings](int v) { settings.stepGrid = v; });
}

LightSettings &AreaPanel::shown(Settings &s) const
{
    return s.lightOrFirst(shownLight);
}

const LightSettings &AreaPanel::shown(const Settings &s) const
{
    return s.lightOrFirst(shownLight);
}

void AreaPanel::show(const Settings &s)
{
    // A copy: the fields below write into the value as they are set.
    const LightSettings l = shown(s);
    (l.ledEdges ? edgeLayoutRadioButton : zoneLayoutRadioButton)->setChecked(true);
    ledsTopSpinBox->setValue(l.ledsTop);
    ledsRightSpinBox->setValue(l.ledsRight);
    ledsBottomSpinBox->setValue(l.ledsBottom);
    ledsLeftSpinBox->setValue(l.ledsLeft);
    ledBottomGapSpinBox->setValue(l.ledBottomGap);
    ledStartComboBox->setCurrentIndex(l.ledStart);
    ledDirectionComboBox->setCurrentIndex(l.ledDirection);
    ledDepthSpinBox->setValue(l.ledDepth);
    blackBarsCheckBox->setChecked(s.blackBars);
    areaMessageLabel->clear();
    viewZoneCheckBox->setChecked(s.viewZoneOnPreview);
    viewGridCheckBox->setChecked(s.viewGridOnPreview);
    gridStepSpinBox->setValue(s.stepGrid);
    // Zone cells take any integer; the editor's limits apply only to editing.
    for (int r = 0; r < Settings::ZoneCount; ++r) {
        for (int c = 0; c < Settings::ZoneColumns; ++c)
            zoneModel->setData(zoneModel->index(r, c), l.zones[std::size_t(r)][std::size_t(c)], Qt::EditRole);
    }
}

void AreaPanel::tellApplied()
{
    areaMessageLabel->setText(appliedText());
}

QString AreaPanel::noLedsText()
{
    return tr("Nothing was applied: a strip along the edges needs at least 1 LED on one of the edges.");
}

QString AreaPanel::appliedText()
{
    return tr("Applied.");
}

// A standard item keeps one value for display and editing, so this reads back what show() or an
// editor stored. An empty or non-numeric cell gives 0.
int AreaPanel::zoneValue(int row, int column) const
{
    return zoneModel->data(zoneModel->index(row, column), Qt::DisplayRole).toInt();
}

bool AreaPanel::takeInto(Settings &s)
{
    const bool edges = edgeLayoutRadioButton->isChecked();
    const int leds = ledsTopSpinBox->value() + ledsRightSpinBox->value() + ledsBottomSpinBox->value()
                     + ledsLeftSpinBox->value();
    if (edges && leds < 1) {
        areaMessageLabel->setText(noLedsText());
        return false;
    }
    LightSettings &l = shown(s);
    l.ledEdges = edges;
    l.ledsTop = ledsTopSpinBox->value();
    l.ledsRight = ledsRightSpinBox->value();
    l.ledsBottom = ledsBottomSpinBox->value();
    l.ledsLeft = ledsLeftSpinBox->value();
    l.ledBottomGap = ledBottomGapSpinBox->value();
    l.ledStart = qMax(0, ledStartComboBox->currentIndex());
    l.ledDirection = qMax(0, ledDirectionComboBox->currentIndex());
    l.ledDepth = ledDepthSpinBox->value();
    s.blackBars = blackBarsCheckBox->isChecked();
    return true;
}

// Disabled fields keep their values, so switching the layout back and forth loses nothing, and
// takeInto() stores the edge values even while the table is in use.
void AreaPanel::enableForLayout()
{
    const bool edges = edgeLayoutRadioButton->isChecked();
    zoneView->setEnabled(!edges);
    edgeFields->setEnabled(edges);
}
