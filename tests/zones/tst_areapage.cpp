// The Area tab: the zone table with its headers and spin-box editor, the
// LEDs along the edges, black bars, the preview switches, and the rectangles
// that "Apply" and the screen rebuild.
#include "views/window.h"
#include "engine/lightengine.h"
#include "outputs/serialoutput.h"
#include "views/advancedpanel.h"
#include "views/areapanel.h"
#include "views/colorspanel.h"
#include "views/hardwarepanel.h"
#include "views/mainpanel.h"
#include "views/tray.h"
#include "views/spinboxdelegate.h"
#include "zones/zonegeometry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

class WindowProbe
{
public:
    explicit WindowProbe(Window &w) : w(w) {}
    // Borrowed, not owned: the window must outlive its probe. The tests declare the Window first
    // and the probe second, so the probe is destroyed first.
    Window &w;

    QWidget *areaPage() const { return w.areaPage; }
    QStandardItemModel *zones() const { return w.area->zoneModel; }
    QTableView *view() const { return w.areaPage->findChild<QTableView *>(); }
    QPushButton *apply() const { return w.area->zoneApplyButton; }
    QCheckBox *viewZones() const { return w.area->viewZoneCheckBox; }
    QCheckBox *viewGrid() const { return w.area->viewGridCheckBox; }
    QSpinBox *gridStep() const { return w.area->gridStepSpinBox; }
    QTabWidget *tabs() const { return w.tabWidget; }
    QRect zoneRect(int n) const { return w.engine->zoneRects()[n]; }
    QRect lastScreenGeometry() const { return w.engine->lightOf(1)->span().bounds; }
    int zoneValue(int row, int column) const { return w.area->zoneValue(row, column); }
    void zoneRecalc() { w.engine->zoneRecalc(); }
    AreaPanel *area() const { return w.area; }
    const Settings &settings() const { return w.settings; }
};

class TestAreaPage : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Kept so that cleanupTestCase() can leave the temporary directory before dir's destructor
    // removes it; some platforms refuse to delete a directory that is still current.
    QString startDir;

    // Replaces the whole file, so nothing of an earlier test's keys remains. The given lines
    // follow the [General] header, and QSettings reads keys of that section without a prefix:
    // "LedsTop=7" comes back as plain LedsTop. The port line is written even for an empty list,
    // which is the case fileWithoutZoneKeys() needs.
    void writeSettings(const QStringList &lines)
    {
        // The file closes when this function returns, so its text is written out before the caller
        // builds a Window.
        QFile f(dir.filePath(QStringLiteral("settings.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[General]\nComPort=ttyLumivexAbsent\n");
        for (const QString &l : lines)
            f.write(l.toUtf8() + '\n');
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the tests, so none of them runs against a settings.ini
        // in the real working directory.
        QVERIFY(dir.isValid());
        startDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void cleanupTestCase() { QDir::setCurrent(startDir); }
    void init()
    {
        // The settings object of an earlier window lives on (as in the
        // program) and writes what "Apply" stored when events next run: let
        // it do so now, before this test writes its own file.
        QCoreApplication::processEvents();
        // The starting point is a file with a port and nothing else; tests that need other keys
        // overwrite it before they build their window.
        writeSettings({});
    }

    void layoutAndHeaders()
    {
        Window w;
        WindowProbe p(w);
        auto *grid = qobject_cast<QGridLayout *>(p.areaPage()->layout());
        QVERIFY(grid);
        // Gives row, column, row span and column span, in that order: {6, 1, 1, 1} is one cell in
        // the second column of row 6. The widget must be a direct item of this grid.
        const auto cell = [grid](QWidget *widget) {
            int r, c, rs, cs;
            grid->getItemPosition(grid->indexOf(widget), &r, &c, &rs, &cs);
            return QList<int>{r, c, rs, cs};
        };
        AreaPanel *a = p.area();
        QCOMPARE(cell(a->zoneLayoutRadioButton), (QList<int>{0, 0, 1, 3}));
        QCOMPARE(cell(p.view()), (QList<int>{1, 0, 1, 3}));
        QCOMPARE(cell(a->edgeLayoutRadioButton), (QList<int>{2, 0, 1, 3}));
        QCOMPARE(cell(a->edgeFields), (QList<int>{3, 0, 1, 3}));
        QCOMPARE(cell(a->blackBarsCheckBox), (QList<int>{4, 0, 1, 3}));
        QCOMPARE(cell(p.viewZones()), (QList<int>{5, 0, 1, 3}));
        // Row 6 is the reason the grid has three columns: check box, step field and percent label
        // stand side by side there, while the other rows checked here span all three.
        QCOMPARE(cell(p.viewGrid()), (QList<int>{6, 0, 1, 1}));
        QCOMPARE(cell(p.gridStep()), (QList<int>{6, 1, 1, 1}));
        QCOMPARE(cell(p.apply()), (QList<int>{7, 0, 1, 3}));
        QCOMPARE(cell(a->areaMessageLabel), (QList<int>{8, 0, 1, 3}));
        QCOMPARE(a->zoneLayoutRadioButton->text(), QStringLiteral("Zone table"));
        QCOMPARE(a->edgeLayoutRadioButton->text(), QStringLiteral("LEDs along the edges"));
        QCOMPARE(a->blackBarsCheckBox->text(), QStringLiteral("Place the zones and LEDs inside black bars"));

        // The LED fields, each beside its label.
        auto *edges = qobject_cast<QGridLayout *>(a->edgeFields->layout());
        QVERIFY(edges);
        // The ranges agree with what LedLayout::rects() works with: tst_ledlayout.cpp expects
        // counts cut to 500 and a depth held between 1 and 50 percent.
        const struct
        {
            const char *label;
            QSpinBox *spin;
            int minimum, maximum;
        } counts[] = {
            {"Top", a->ledsTopSpinBox, 0, 500},
            {"Right", a->ledsRightSpinBox, 0, 500},
            {"Bottom", a->ledsBottomSpinBox, 0, 500},
            {"Left", a->ledsLeftSpinBox, 0, 500},
            {"Gap at the bottom", a->ledBottomGapSpinBox, 0, 500},
            {"Depth", a->ledDepthSpinBox, 1, 50},
        };
        // Looks one column to the left in the same row, so a field must not stand in column 0. If
        // the neighbour is some other widget, the empty string makes the comparison fail.
        const auto labelBeside = [edges](QWidget *field) {
            int r, c, rs, cs;
            edges->getItemPosition(edges->indexOf(field), &r, &c, &rs, &cs);
            auto *label = qobject_cast<QLabel *>(edges->itemAtPosition(r, c - 1)->widget());
            return label ? label->text() : QString();
        };
        for (const auto &count : counts) {
            QCOMPARE(labelBeside(count.spin), QLatin1String(count.label));
            QCOMPARE(count.spin->minimum(), count.minimum);
            QCOMPARE(count.spin->maximum(), count.maximum);
        }
        QCOMPARE(labelBeside(a->ledStartComboBox), QStringLiteral("Start corner"));
        QCOMPARE(labelBeside(a->ledDirectionComboBox), QStringLiteral("Direction"));
        // The position in this list is also the value kept in the settings, as
        // edgeFieldsStoredOnApply() checks, so reordering the entries would change what a stored
        // corner means.
        QCOMPARE(a->ledStartComboBox->count(), 4);
        QCOMPARE(a->ledStartComboBox->itemText(0), QStringLiteral("Bottom left"));
        QCOMPARE(a->ledStartComboBox->itemText(2), QStringLiteral("Top right"));
        QCOMPARE(a->ledDirectionComboBox->count(), 2);
        QCOMPARE(a->ledDirectionComboBox->itemText(1), QStringLiteral("Counterclockwise"));
        // The probe has no accessor for this label, so it is found by its place in the grid, right
        // of the step field.
        auto *percent = qobject_cast<QLabel *>(grid->itemAtPosition(6, 2)->widget());
        QVERIFY(percent);
        QCOMPARE(percent->text(), QStringLiteral("%"));

        QCOMPARE(p.viewZones()->text(), QStringLiteral("View area on preview"));
        QCOMPARE(p.viewGrid()->text(), QStringLiteral("View grid on preview. Step "));
        QCOMPARE(p.apply()->text(), QStringLiteral("Apply"));
        QCOMPARE(p.gridStep()->minimum(), 1);
        QCOMPARE(p.gridStep()->maximum(), 100);
        QCOMPARE(p.gridStep()->singleStep(), 1);

        QCOMPARE(p.zones()->rowCount(), 14);
        QCOMPARE(p.zones()->columnCount(), 5);
        const QStringList columns{QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Width"),
                                  QStringLiteral("Heigth"), QStringLiteral("Brightness")};
        for (int c = 0; c < 5; ++c)
            QCOMPARE(p.zones()->headerData(c, Qt::Horizontal).toString(), columns[c]);
        // The label counts from one while the model's rows count from zero: row 9 reads 10 and row
        // 13 reads 14.
        QCOMPARE(p.zones()->headerData(0, Qt::Vertical).toString(), QStringLiteral("Area  1"));
        QCOMPARE(p.zones()->headerData(9, Qt::Vertical).toString(), QStringLiteral("Area  10"));
        QCOMPARE(p.zones()->headerData(13, Qt::Vertical).toString(), QStringLiteral("Area  14"));

        QVERIFY(qobject_cast<SpinBoxDelegate *>(p.view()->itemDelegate()));
        // Stretch shares the table's width among the five columns; headersNotClipped() checks that
        // the shares are wide enough for the texts.
        for (int c = 0; c < 5; ++c)
            QCOMPARE(p.view()->horizontalHeader()->sectionResizeMode(c), QHeaderView::Stretch);
        // Fixes the tab's position, which editorRangeAndCommit() relies on when it selects tab 1.
        QCOMPARE(p.tabs()->widget(1), p.areaPage());
    }

    // No settings file: the zones along the edges, clockwise from the
    // bottom-left corner, already as rectangles on the screen.
    void defaultsWithoutSettings()
    {
        // init() has just written a file with a port in it, and such a file gives zones of size 0.
        // It has to go for the built-in zones to appear.
        QFile::remove(dir.filePath(QStringLiteral("settings.ini")));
        Window w;
        WindowProbe p(w);
        // Left, top, width and height in percent. Three zones share a side's height, and since 3 ×
        // 33 is only 99, the lowest takes 34; the top and bottom have four zones of 25 each.
        const int table[14][4] = {
            {0, 66, 10, 34}, {0, 33, 10, 33}, {0, 0, 10, 33},
            {0, 0, 25, 10}, {25, 0, 25, 10}, {50, 0, 25, 10}, {75, 0, 25, 10},
            {90, 0, 10, 33}, {90, 33, 10, 33}, {90, 66, 10, 34},
            {75, 90, 25, 10}, {50, 90, 25, 10}, {25, 90, 25, 10}, {0, 90, 25, 10},
        };
        const QRect g = QGuiApplication::primaryScreen()->geometry();
        for (int r = 0; r < 14; ++r) {
            for (int c = 0; c < 4; ++c)
                QCOMPARE(p.zones()->data(p.zones()->index(r, c)).toString(), QString::number(table[r][c]));
            QCOMPARE(p.zones()->data(p.zones()->index(r, 4)).toString(), QStringLiteral("100"));
            // The expected value comes from ZoneGeometry, whose arithmetic has its own test. What
            // is checked here is that the table's numbers and the primary screen's size reach the
            // engine without "Apply".
            QCOMPARE(p.zoneRect(r), ZoneGeometry::zoneRect(g.width(), g.height(), table[r][0], table[r][1],
                                                           table[r][2], table[r][3]));
            QVERIFY(!p.zoneRect(r).isEmpty());
        }
        // The first zone sits on the bottom-left corner, the last zone beside it.
        QCOMPARE(p.zoneRect(0).bottomLeft(), QPoint(0, g.height() - 1));
        QCOMPARE(p.zoneRect(13).bottomLeft(), QPoint(0, g.height() - 1));
    }

    // A file that names a port but no zones is somebody's file: its zones
    // stay 0 × 0 as they always were, and each averages the whole screen.
    void fileWithoutZoneKeys()
    {
        Window w;
        WindowProbe p(w);
        for (int r = 0; r < 14; ++r) {
            for (int c = 0; c < 4; ++c)
                QCOMPARE(p.zones()->data(p.zones()->index(r, c)).toString(), QStringLiteral("0"));
            QCOMPARE(p.zones()->data(p.zones()->index(r, 4)).toString(), QStringLiteral("100"));
            // A width of 0 puts the right edge one pixel left of the left edge, which QRect
            // reports as empty.
            QVERIFY(p.zoneRect(r).isEmpty());
        }
    }

    // Every header reads whole on the window as it first opens: no column
    // is narrower than its header's text, and all five lie inside the table.
    void headersNotClipped()
    {
        Window w;
        WindowProbe p(w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A tab widget hides the pages that are not current, so the header gets its real size only
        // after this switch; the check below therefore waits until it is visible.
        p.tabs()->setCurrentWidget(p.areaPage());
        QHeaderView *header = p.view()->horizontalHeader();
        QTRY_VERIFY(header->isVisible());
        const QFontMetrics metrics(header->font());
        for (int c = 0; c < 5; ++c) {
            const QString text = p.zones()->headerData(c, Qt::Horizontal).toString();
            // The size hint includes the style's margins, while the next check measures the bare
            // text, so a hint that came out too small would still be caught.
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c), qPrintable(text));
            QVERIFY2(header->sectionSize(c) > metrics.horizontalAdvance(text), qPrintable(text));
            QVERIFY2(header->sectionViewportPosition(c) >= 0, qPrintable(text));
            // The right end of a column must lie inside the viewport. With 400 pixels and five
            // equal columns, the last one starts at 320 and ends at 400, which just passes.
            QVERIFY2(header->sectionViewportPosition(c) + header->sectionSize(c) <= header->viewport()->width(),
                     qPrintable(text));
        }
    }

    // The cells are changed without "Apply", so the values can come only from the table itself and
    // not from the settings.
    void zoneValueReadsCells()
    {
        Window w;
        WindowProbe p(w);
        QStandardItemModel *m = p.zones();
        m->setData(m->index(2, 1), 37);
        QCOMPARE(p.zoneValue(2, 1), 37);
        // Text that is no number reads as 0, and so does an empty cell below; a caller gets a
        // usable number and no sign of an error.
        m->setData(m->index(2, 1), QStringLiteral("not a number"));
        QCOMPARE(p.zoneValue(2, 1), 0);
        m->setData(m->index(2, 1), QVariant());
        QCOMPARE(p.zoneValue(2, 1), 0);
        // Unlike the editor, which holds values between 0 and 200, reading a cell does not limit
        // them.
        m->setData(m->index(2, 4), -40); // from a hand-edited file
        QCOMPARE(p.zoneValue(2, 4), -40);
    }

    void recalcFollowsScreenAndTable()
    {
        // The key is Zone_, the row counted from 0, and the column: this is left 0, top 90, width
        // 50 and height 10 for the fourth row.
        writeSettings({QStringLiteral("Zone_3_0=0"), QStringLiteral("Zone_3_1=90"), QStringLiteral("Zone_3_2=50"),
                       QStringLiteral("Zone_3_3=10")});
        Window w;
        WindowProbe p(w);
        const QRect g = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(p.lastScreenGeometry(), g);
        QCOMPARE(p.zoneRect(3), ZoneGeometry::zoneRect(g.width(), g.height(), 0, 90, 50, 10));
        // Top and height are truncated separately before they are added. On a screen 768 high that
        // is 691 + 76 - 1 = 766, one short of the last row, 767; taking 100 percent in one step
        // would give a different answer.
        QCOMPARE(p.zoneRect(3).bottom(), g.height() * 90 / 100 + g.height() * 10 / 100 - 1);

        // An edit waits in the table until "Apply" rebuilds the rectangles.
        p.zones()->setData(p.zones()->index(3, 2), 100);
        // Still the width from the file: the cell already says 100, but the engine has not been
        // told.
        QCOMPARE(p.zoneRect(3).width(), g.width() / 2);
        QTest::mouseClick(p.apply(), Qt::LeftButton);
        QCOMPARE(p.zoneRect(3).width(), g.width());
        // All fourteen are rebuilt, whatever the channel count.
        QCOMPARE(p.zoneRect(13), QRect(QPoint(0, 0), QPoint(-1, -1)));
    }

    void editorRangeAndCommit()
    {
        QCoreApplication::processEvents();
        // Above the editor's limit on purpose, so that the loaded value, the value shown in the
        // editor and the committed value can be told apart.
        writeSettings({QStringLiteral("Zone_0_Brightness=250")});
        Window w;
        WindowProbe p(w);
        w.show();
        p.tabs()->setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView *view = p.view();
        const QModelIndex cell = p.zones()->index(0, 4);
        // A loaded value above 200 is shown as it is.
        QCOMPARE(p.zones()->data(cell, Qt::DisplayRole).toString(), QStringLiteral("250"));

        // Returns the open editor of the cell, or null if the delegate made something other than a
        // spin box. The pointer is good only until that editor closes, so each edit below fetches
        // a new one.
        const auto openEditor = [view](const QModelIndex &index) {
            view->setCurrentIndex(index);
            view->edit(index);
            return qobject_cast<QSpinBox *>(view->indexWidget(index));
        };
        auto *editor = openEditor(cell);
        QVERIFY(editor);
        QCOMPARE(editor->minimum(), 0);
        QCOMPARE(editor->maximum(), 200);
        // The spin box pulls the cell's 250 down to its own maximum; the model still holds 250
        // until the editor commits.
        QCOMPARE(editor->value(), 200);
        QCOMPARE(editor->geometry(), view->visualRect(cell));

        // Escape keeps the loaded value.
        QTest::keyClick(editor, Qt::Key_Escape);
        // A closed editor is destroyed only once events run, so this waits for it to go before the
        // cell is opened again.
        QTRY_VERIFY(!view->indexWidget(cell));
        QCOMPARE(p.zones()->data(cell, Qt::EditRole).toInt(), 250);

        // Leaving it any other way stores what the editor holds.
        editor = openEditor(cell);
        QVERIFY(editor);
        QCOMPARE(editor->value(), 200);
        QTest::keyClick(editor, Qt::Key_Return);
        // The commit may arrive after the key press has returned, hence the polling. The cell
        // drops from 250 to 200 although nothing was typed.
        QTRY_COMPARE(p.zones()->data(cell, Qt::EditRole).toInt(), 200);

        // Typed text is taken even without stepping; nothing above 200 gets in.
        const QModelIndex left = p.zones()->index(1, 0);
        editor = openEditor(left);
        QVERIFY(editor);
        // Without the selection the digits would join the 0 already in the field instead of
        // replacing it.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("37"));
        QTest::keyClick(editor, Qt::Key_Tab);
        QTRY_COMPARE(p.zones()->data(left, Qt::EditRole).toInt(), 37);
        // The delegate must store a number, not the typed text, for the model to keep one type in
        // its edited cells.
        QCOMPARE(p.zones()->data(left, Qt::EditRole).typeId(), QMetaType::Int);

        const QModelIndex top = p.zones()->index(1, 1);
        editor = openEditor(top);
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("999"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The spin box refuses the third digit: 99 is stored.
        QTRY_COMPARE(p.zones()->data(top, Qt::EditRole).toInt(), 99);
    }

    // The file's layout chooses the radio button, and the other layout's
    // fields stand disabled; choosing the other one swaps them.
    void layoutChoiceEnablesItsFields_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("edges");
        QTest::newRow("zones") << "zones" << false;
        QTest::newRow("edges") << "edges" << true;
        // A word the program does not know must still leave one layout chosen, so that exactly one
        // set of fields is enabled.
        QTest::newRow("unknown word: zones") << "spiral" << false;
    }

    void layoutChoiceEnablesItsFields()
    {
        QFETCH(QString, layout);
        QFETCH(bool, edges);
        writeSettings({QStringLiteral("LedLayout=") + layout});
        Window w;
        WindowProbe p(w);
        AreaPanel *a = p.area();
        // Both buttons are checked, so a state with neither or both chosen would fail too.
        QCOMPARE(a->edgeLayoutRadioButton->isChecked(), edges);
        QCOMPARE(a->zoneLayoutRadioButton->isChecked(), !edges);
        QCOMPARE(p.view()->isEnabled(), !edges);
        QCOMPARE(a->ledsTopSpinBox->isEnabled(), edges);
        QCOMPARE(a->ledStartComboBox->isEnabled(), edges);
        (edges ? a->zoneLayoutRadioButton : a->edgeLayoutRadioButton)->click();
        // The expectations are now swapped: in the "edges" row the click chose the zone table, so
        // the table must be enabled.
        QCOMPARE(p.view()->isEnabled(), edges);
        QCOMPARE(a->ledsTopSpinBox->isEnabled(), !edges);
        // Both stay usable whatever is chosen.
        QVERIFY(a->blackBarsCheckBox->isEnabled() && p.apply()->isEnabled());
    }

    // The LED fields and black bars load from the file, wait in the fields
    // until "Apply", and then reach the settings and the file in its words.
    void edgeFieldsStoredOnApply_data()
    {
        // Each row pairs a list position with the word the file must hold, and together the four
        // rows cover all four corners and both directions.
        QTest::addColumn<int>("start");      // position in the corner list
        QTest::addColumn<QString>("startWord");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("directionWord");
        QTest::newRow("top-right, counterclockwise") << 2 << "top-right" << 1 << "counterclockwise";
        QTest::newRow("bottom-left, clockwise") << 0 << "bottom-left" << 0 << "clockwise";
        QTest::newRow("top-left, clockwise") << 1 << "top-left" << 0 << "clockwise";
        QTest::newRow("bottom-right, counterclockwise") << 3 << "bottom-right" << 1 << "counterclockwise";
    }

    void edgeFieldsStoredOnApply()
    {
        QFETCH(int, start);
        QFETCH(QString, startWord);
        QFETCH(int, direction);
        QFETCH(QString, directionWord);
        writeSettings({QStringLiteral("LedsTop=7"), QStringLiteral("LedStart=bottom-right"),
                       QStringLiteral("LedDirection=counterclockwise"), QStringLiteral("LedDepth=12"),
                       QStringLiteral("BlackBars=true")});
        {
            Window w;
            WindowProbe p(w);
            AreaPanel *a = p.area();
            QCOMPARE(a->ledsTopSpinBox->value(), 7);
            QCOMPARE(a->ledStartComboBox->currentText(), QStringLiteral("Bottom right"));
            QCOMPARE(a->ledDirectionComboBox->currentText(), QStringLiteral("Counterclockwise"));
            QCOMPARE(a->ledDepthSpinBox->value(), 12);
            QVERIFY(a->blackBarsCheckBox->isChecked());
            QVERIFY(a->zoneLayoutRadioButton->isChecked());

            a->edgeLayoutRadioButton->click();
            a->ledsTopSpinBox->setValue(100);
            a->ledsRightSpinBox->setValue(50);
            a->ledsBottomSpinBox->setValue(98);
            a->ledsLeftSpinBox->setValue(52);
            a->ledBottomGapSpinBox->setValue(6);
            a->ledStartComboBox->setCurrentIndex(start);
            a->ledDirectionComboBox->setCurrentIndex(direction);
            a->ledDepthSpinBox->setValue(5);
            a->blackBarsCheckBox->setChecked(false);
            // Not in the settings before "Apply".
            QVERIFY(!p.settings().ledEdges);
            QCOMPARE(p.settings().ledsTop, 7);
            QVERIFY(p.settings().blackBars);

            QTest::mouseClick(p.apply(), Qt::LeftButton);
            const Settings &s = p.settings();
            QVERIFY(s.ledEdges);
            QCOMPARE((QList<int>{s.ledsTop, s.ledsRight, s.ledsBottom, s.ledsLeft, s.ledBottomGap, s.ledDepth}),
                     (QList<int>{100, 50, 98, 52, 6, 5}));
            QCOMPARE(s.ledStart, start);
            QCOMPARE(s.ledDirection, direction);
            QVERIFY(!s.blackBars);
            QCOMPARE(a->areaMessageLabel->text(), QStringLiteral("Applied."));
        }
        const QSettings stored(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        QCOMPARE(stored.value("LedLayout").toString(), QStringLiteral("edges"));
        QCOMPARE(stored.value("LedsTop").toInt(), 100);
        QCOMPARE(stored.value("LedsRight").toInt(), 50);
        QCOMPARE(stored.value("LedsBottom").toInt(), 98);
        QCOMPARE(stored.value("LedsLeft").toInt(), 52);
        QCOMPARE(stored.value("LedBottomGap").toInt(), 6);
        QCOMPARE(stored.value("LedStart").toString(), startWord);
        QCOMPARE(stored.value("LedDirection").toString(), directionWord);
        QCOMPARE(stored.value("LedDepth").toInt(), 5);
        QCOMPARE(stored.value("BlackBars").toString(), QStringLiteral("false"));

        // A new window shows what was applied.
        Window w;
        WindowProbe p(w);
        QVERIFY(p.area()->edgeLayoutRadioButton->isChecked());
        QCOMPARE(p.area()->ledStartComboBox->currentIndex(), start);
        QCOMPARE(p.area()->ledDirectionComboBox->currentIndex(), direction);
        QCOMPARE(p.area()->ledsLeftSpinBox->value(), 52);
    }

    // Along the edges, "Apply" with no LED at all is refused: the tab says
    // why, and neither the settings nor the file change; the zone layout
    // needs no LEDs, and one LED is enough.
    void applyRefusesNoLeds()
    {
        writeSettings({QStringLiteral("LedsTop=4")});
        Window w;
        WindowProbe p(w);
        AreaPanel *a = p.area();
        const QString file = dir.filePath(QStringLiteral("settings.ini"));
        a->ledsTopSpinBox->setValue(0);
        a->blackBarsCheckBox->setChecked(true);
        a->edgeLayoutRadioButton->click();
        QTest::mouseClick(p.apply(), Qt::LeftButton);
        QVERIFY(!a->areaMessageLabel->isHidden());
        QCOMPARE(a->areaMessageLabel->text(),
                 QStringLiteral("Nothing was applied: a strip along the edges needs at least 1 LED on one of the edges."));
        QVERIFY(!p.settings().ledEdges);
        QCOMPARE(p.settings().ledsTop, 4);
        QVERIFY(!p.settings().blackBars);
        {
            const QSettings stored(file, QSettings::IniFormat);
            QVERIFY(!stored.contains("LedLayout"));
            QVERIFY(!stored.contains("BlackBars"));
            QCOMPARE(stored.value("LedsTop").toInt(), 4);
        }

        // The zone table with no LEDs is fine.
        a->zoneLayoutRadioButton->click();
        QTest::mouseClick(p.apply(), Qt::LeftButton);
        QCOMPARE(a->areaMessageLabel->text(), QStringLiteral("Applied."));
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("LedLayout").toString(), QStringLiteral("zones"));

        // One LED on one edge is enough.
        a->edgeLayoutRadioButton->click();
        a->ledsLeftSpinBox->setValue(1);
        QTest::mouseClick(p.apply(), Qt::LeftButton);
        QCOMPARE(a->areaMessageLabel->text(), QStringLiteral("Applied."));
        QVERIFY(p.settings().ledEdges);
        QCOMPARE(p.settings().ledCount(), 1);
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("LedLayout").toString(), QStringLiteral("edges"));
    }

    // The message line keeps its place: the fields stay where they are while
    // it says why "Apply" was refused, that it applied, or nothing (the next
    // change empties it). Along the edges the zone table is drawn greyed.
    void messageLineKeepsItsPlace()
    {
        writeSettings({QStringLiteral("LedsTop=0")});
        Window w;
        WindowProbe p(w);
        AreaPanel *a = p.area();
        p.tabs()->setCurrentWidget(p.areaPage());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QList<QWidget *> fields{a->zoneLayoutRadioButton, p.view(), a->edgeLayoutRadioButton, a->edgeFields,
                                      a->blackBarsCheckBox, p.viewZones(), p.apply()};
        const auto places = [&] {
            QCoreApplication::processEvents();
            QList<QRect> r;
            for (QWidget *f : fields)
                r << f->geometry();
            return r;
        };
        const QList<QRect> before = places();
        const QSize size = w.size();
        QVERIFY(a->areaMessageLabel->text().isEmpty());

        a->edgeLayoutRadioButton->click();
        QTest::mouseClick(p.apply(), Qt::LeftButton);
        QVERIFY(a->areaMessageLabel->text().startsWith(QStringLiteral("Nothing was applied")));
        QCOMPARE(places(), before);
        // The refusal is whole, not cut off; and on a narrow line, where it
        // wraps, the empty line is as tall as the refusal.
        QLabel *line = a->areaMessageLabel;
        QVERIFY(line->height() >= line->heightForWidth(line->width()));
        const int wrapped = line->heightForWidth(120);
        QVERIFY2(wrapped >= 3 * line->fontMetrics().height(), qPrintable(QString::number(wrapped)));

        a->ledsTopSpinBox->setValue(3);
        QVERIFY(a->areaMessageLabel->text().isEmpty());
        QCOMPARE(line->heightForWidth(120), wrapped);
        QCOMPARE(places(), before);
        QTest::mouseClick(p.apply(), Qt::LeftButton);
        QCOMPARE(a->areaMessageLabel->text(), QStringLiteral("Applied."));
        QCOMPARE(places(), before);
        QCOMPARE(w.size(), size);

        // Greyed: the darkest pixel of the table (its numbers) is lighter than
        // with the zone table chosen.
        const auto darkest = [&] {
            const QImage image = p.view()->grab().toImage();
            int least = 255;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    least = qMin(least, qGray(image.pixel(x, y)));
            }
            return least;
        };
        QVERIFY(!p.view()->isEnabled());
        const int greyed = darkest();
        a->zoneLayoutRadioButton->click();
        QVERIFY(p.view()->isEnabled());
        const int usable = darkest();
        QVERIFY2(greyed > usable + 40, qPrintable(QStringLiteral("%1 against %2").arg(greyed).arg(usable)));
    }
};

// Widgets need a QApplication, and it must exist before the first Window and outlast the last.
// qExec() returns the number of failures, so the process ends with 0 only when the tests pass.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestAreaPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_areapage.moc"
