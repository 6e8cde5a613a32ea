// The "Colors settings" and "Advanced settings" panels: texts, ranges,
// layouts, and which sliders each light mode enables.
#include "enginefixture.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QGroupBox>
#include <QLineEdit>
#include <QScreen>

namespace {
QWidget *at(QGridLayout *grid, int row, int column)
{
    QLayoutItem *item = grid->itemAtPosition(row, column);
    return item ? item->widget() : nullptr;
}

QString textAt(QGridLayout *grid, int row, int column)
{
    if (auto *label = qobject_cast<QLabel *>(at(grid, row, column)))
        return label->text();
    if (auto *box = qobject_cast<QCheckBox *>(at(grid, row, column)))
        return box->text();
    return QStringLiteral("<none>");
}

// Row, column, row span and column span of a widget in a grid.
QList<int> cell(QGridLayout *grid, QWidget *w)
{
    const int i = grid->indexOf(w);
    if (i < 0)
        return {};
    int r, c, rs, cs;
    grid->getItemPosition(i, &r, &c, &rs, &cs);
    return {r, c, rs, cs};
}
} // namespace

class TestPanels : public QObject
{
    Q_OBJECT

    SettingsFolder folder;

private slots:
    void initTestCase() { folder.write({}); }

    void colorsPanel()
    {
        Window w;
        WindowProbe p(w);
        QCOMPARE(p.colorsGroupBox()->title(), QStringLiteral("Colors settings"));
        auto *grid = qobject_cast<QGridLayout *>(p.colorsGroupBox()->layout());
        QVERIFY(grid);
        const QStringList names{QStringLiteral("Brightness"), QStringLiteral("Saturation"),
                                QStringLiteral("Hue red"), QStringLiteral("Hue green"),
                                QStringLiteral("Hue blue"), QStringLiteral("Threshold")};
        const int rows[] = {0, 1, 2, 3, 4, 6};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(textAt(grid, rows[i], 0), names[i]);
            QCOMPARE(at(grid, rows[i], 1), static_cast<QWidget *>(p.sliders()[i]));
            QCOMPARE(at(grid, rows[i], 2), static_cast<QWidget *>(p.valueLabels()[i]));
            QCOMPARE(p.sliders()[i]->orientation(), Qt::Horizontal);
            QCOMPARE(p.sliders()[i]->minimum(), 0);
            QCOMPARE(p.sliders()[i]->maximum(), 255);
        }
        // Row 5 stands empty so that the threshold stands apart.
        QVERIFY(!grid->itemAtPosition(5, 0) && !grid->itemAtPosition(5, 1));
        QCOMPARE(grid->columnMinimumWidth(2), 20);
    }

    void valueLabelsFollowSliders()
    {
        Window w;
        WindowProbe p(w);
        for (int i = 0; i < 6; ++i) {
            p.sliders()[i]->setValue(17 + i);
            QCOMPARE(p.valueLabels()[i]->text(), QString::number(17 + i));
            p.sliders()[i]->setValue(255);
            QCOMPARE(p.valueLabels()[i]->text(), QStringLiteral("255"));
        }
    }

    void changeModeEnables_data()
    {
        QTest::addColumn<int>("mode");
        // Brightness, Saturation, Hue red, Hue green, Hue blue, Threshold
        QTest::addColumn<QList<bool>>("enabled");
        QTest::newRow("Lumivex") << 0 << QList<bool>{true, true, true, true, true, true};
        QTest::newRow("Backlight") << 1 << QList<bool>{true, true, true, true, true, false};
        QTest::newRow("Mood lamp") << 2 << QList<bool>{true, true, false, false, false, false};
    }

    void changeModeEnables()
    {
        QFETCH(int, mode);
        QFETCH(QList<bool>, enabled);
        Window w;
        WindowProbe p(w);
        p.setColours(11, 22, 33, 44, 55, 66);
        p.modes()->setCurrentIndex(mode); // connected to changeMode()
        for (int i = 0; i < 6; ++i)
            QCOMPARE(p.sliders()[i]->isEnabled(), enabled[i]);

        // No current item: the sliders stay as they are.
        p.modes()->setCurrentIndex(-1);
        p.changeMode();
        for (int i = 0; i < 6; ++i)
            QCOMPARE(p.sliders()[i]->isEnabled(), enabled[i]);

        // Back in the screen mode all six are enabled, their values kept.
        p.modes()->setCurrentIndex(0);
        const int values[] = {11, 22, 33, 44, 55, 66};
        for (int i = 0; i < 6; ++i) {
            QVERIFY(p.sliders()[i]->isEnabled());
            QCOMPARE(p.sliders()[i]->value(), values[i]);
        }
    }

    // In the Backlight mode a click on the swatch opens the colour dialog on
    // the colour of the hue sliders; its choice sets them, and each stores
    // itself as a slider step does. Cancelling changes nothing, and in the
    // other modes the preview is no swatch and a click opens nothing.
    void swatchOpensColourDialog_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QList<int>>("hues");  // the sliders afterwards
        QTest::newRow("Backlight, chosen") << 1 << true << QList<int>{10, 128, 64};
        QTest::newRow("Backlight, cancelled") << 1 << false << QList<int>{40, 50, 60};
        QTest::newRow("screen mode: no dialog") << 0 << true << QList<int>{40, 50, 60};
        QTest::newRow("mood lamp: no dialog") << 2 << true << QList<int>{40, 50, 60};
    }

    void swatchOpensColourDialog()
    {
        QFETCH(int, mode);
        QFETCH(bool, accept);
        QFETCH(QList<int>, hues);
        folder.write({QStringLiteral("Red=40"), QStringLiteral("Green=50"), QStringLiteral("Blue=60"),
                      QStringLiteral("StartMode=3"), QStringLiteral("WorkMode=%1").arg(mode)});
        Window w;
        WindowProbe p(w);
        QCOMPARE(p.modes()->currentIndex(), mode);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(p.preview()->cursor().shape(), mode == 1 ? Qt::PointingHandCursor : Qt::ArrowCursor);

        QTest::mouseClick(p.preview(), Qt::LeftButton, {}, p.preview()->rect().center());
        if (mode != 1) {
            QTest::qWait(100);
            QVERIFY(w.findChildren<QColorDialog *>().isEmpty());
            QCOMPARE(QApplication::activeModalWidget(), nullptr);
        } else {
            QPointer<QColorDialog> dialog;
            QTRY_VERIFY((dialog = w.findChild<QColorDialog *>()) && dialog->isVisible());
            QCOMPARE(dialog->currentColor(), QColor(40, 50, 60));
            // A second click finds the open dialog.
            QTest::mouseClick(p.preview(), Qt::LeftButton, {}, p.preview()->rect().center());
            QCOMPARE(w.findChildren<QColorDialog *>().size(), 1);

            // Typed into the dialog's own HTML field, as a user would.
            QLineEdit *html = nullptr;
            for (QLineEdit *edit : dialog->findChildren<QLineEdit *>()) {
                if (edit->text().startsWith(QLatin1Char('#')))
                    html = edit;
            }
            QVERIFY(html);
            html->setFocus();
            html->selectAll();
            QTest::keyClicks(html, QStringLiteral("#0a8040"));
            QCOMPARE(dialog->currentColor(), QColor(10, 128, 64));
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            QVERIFY(buttons);
            QPushButton *button = buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
            QTRY_VERIFY(!dialog || !dialog->isVisible());
        }
        const QList<QSlider *> s = p.sliders();
        QCOMPARE((QList<int>{s[2]->value(), s[3]->value(), s[4]->value()}), hues);
        // The file holds what the sliders show.
        const QSettings stored(folder.dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        QCOMPARE((QList<int>{stored.value("Red").toInt(), stored.value("Green").toInt(),
                             stored.value("Blue").toInt()}),
                 hues);
        folder.write({});
    }

    void advancedPanel()
    {
        Window w;
        WindowProbe p(w);
        QGroupBox *box = p.advancedGroupBox();
        QCOMPARE(box->title(), QStringLiteral("Advanced settings"));
        auto *grid = qobject_cast<QGridLayout *>(box->layout());
        QVERIFY(grid);

        QCOMPARE(textAt(grid, 0, 0), QStringLiteral("On lumivex with start"));
        QCOMPARE(textAt(grid, 1, 0), QStringLiteral("Screen"));
        QCOMPARE(textAt(grid, 2, 0), QStringLiteral("Refresh lumivex delay"));
        QCOMPARE(textAt(grid, 2, 2), QStringLiteral("ms"));
        QCOMPARE(textAt(grid, 3, 0), QStringLiteral("Channel:"));
        QCOMPARE(textAt(grid, 4, 0), QStringLiteral("Refresh lumivex"));
        QCOMPARE(textAt(grid, 4, 2), QStringLiteral("Hz"));
        QCOMPARE(textAt(grid, 5, 0), QStringLiteral("Hotkey on/off"));
        QCOMPARE(textAt(grid, 6, 0), QStringLiteral("Hotkey switch mode"));

        auto *startMode = qobject_cast<QComboBox *>(at(grid, 0, 1));
        QVERIFY(startMode);
        QCOMPARE(startMode->count(), 4);
        const QStringList modes{QStringLiteral("Lumivex"), QStringLiteral("Backlight"),
                                QStringLiteral("Mood lamp"), QStringLiteral("Last mode")};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(startMode->itemText(i), modes[i]);
            QVERIFY(!startMode->itemIcon(i).isNull());
        }
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(p.modes()->itemText(i), startMode->itemText(i));
            QCOMPARE(p.modes()->itemIcon(i).pixmap(16).toImage(), startMode->itemIcon(i).pixmap(16).toImage());
        }

        QCOMPARE(at(grid, 1, 1), static_cast<QWidget *>(p.screens()));
        QCOMPARE(p.screens()->count(), int(QGuiApplication::screens().size()));
        for (int i = 0; i < p.screens()->count(); ++i) {
            QCOMPARE(p.screens()->itemText(i), QString::number(i));
            QVERIFY(!p.screens()->itemIcon(i).isNull());
        }

        auto *delay = qobject_cast<QSpinBox *>(at(grid, 2, 1));
        QVERIFY(delay);
        QCOMPARE(delay->minimum(), 1);
        QCOMPARE(delay->maximum(), 2000);
        QCOMPARE(delay->singleStep(), 1);
        QCOMPARE(at(grid, 3, 1), static_cast<QWidget *>(p.channels()));
        QCOMPARE(p.channels()->minimum(), 1);
        QCOMPARE(p.channels()->maximum(), 42);
        QCOMPARE(at(grid, 4, 1), static_cast<QWidget *>(p.rate()));
        QVERIFY(qobject_cast<QLineEdit *>(at(grid, 5, 1)));
        QVERIFY(qobject_cast<QLineEdit *>(at(grid, 6, 1)));
        QVERIFY(qobject_cast<QLineEdit *>(at(grid, 5, 1))->validator() == nullptr);
        QVERIFY(qobject_cast<QLineEdit *>(at(grid, 5, 1))->inputMask().isEmpty());

        // "(need restart)" beside both hot keys.
        auto *restart = qobject_cast<QLabel *>(at(grid, 5, 2));
        QVERIFY(restart);
        QCOMPARE(restart->text(), QStringLiteral("(need restart)"));
        QCOMPARE(cell(grid, restart), (QList<int>{5, 2, 2, 1}));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestPanels test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_panels.moc"
