// The "Colors settings", "Advanced settings" and "Output" panels: texts,
// ranges, layouts, which sliders each light mode enables, which fields each
// output shows, what reaches the settings file, and the note on a slow line.
#include "enginefixture.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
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

// The settings file's lines, as the program wrote them.
QStringList fileLines(const SettingsFolder &folder)
{
    QFile f(folder.dir.filePath(QStringLiteral("settings.ini")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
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

        // Below the colours: the settling time and the gamma curve.
        QCOMPARE(textAt(grid, 7, 0), QStringLiteral("Smoothing"));
        QSlider *smoothing = p.colors()->smoothingSlider;
        QCOMPARE(at(grid, 7, 1), static_cast<QWidget *>(smoothing));
        QCOMPARE(smoothing->objectName(), QStringLiteral("smoothingSlider"));
        QCOMPARE(smoothing->orientation(), Qt::Horizontal);
        QCOMPARE(smoothing->minimum(), 0);
        QCOMPARE(smoothing->maximum(), 2000);
        QCOMPARE(textAt(grid, 7, 3), QStringLiteral("ms"));
        QCOMPARE(textAt(grid, 8, 0), QStringLiteral("Gamma"));
        QDoubleSpinBox *gamma = p.colors()->gammaSpinBox;
        QCOMPARE(at(grid, 8, 1), static_cast<QWidget *>(gamma));
        QCOMPARE(gamma->objectName(), QStringLiteral("gammaSpinBox"));
        QCOMPARE(gamma->minimum(), 0.5);
        QCOMPARE(gamma->maximum(), 3.0);
        QCOMPARE(gamma->singleStep(), 0.05);
        QCOMPARE(gamma->decimals(), 2);
        QCOMPARE(gamma->value(), 1.0);
    }

    // Smoothing and gamma load from the file and are stored as they change,
    // as the colour sliders are: a held slider only when it is let go. They
    // act in every mode.
    void smoothingAndGammaStoredOnChange()
    {
        folder.write({QStringLiteral("Smoothing=600"), QStringLiteral("Gamma=2.2"), QStringLiteral("StartMode=3"),
                      QStringLiteral("WorkMode=2")});
        Window w;
        WindowProbe p(w);
        QSlider *smoothing = p.colors()->smoothingSlider;
        QDoubleSpinBox *gamma = p.colors()->gammaSpinBox;
        QCOMPARE(smoothing->value(), 600);
        QCOMPARE(p.colors()->smoothingValueLabel->text(), QStringLiteral("600"));
        QCOMPARE(gamma->text(), QStringLiteral("2.20"));
        QVERIFY(smoothing->isEnabled() && gamma->isEnabled());
        const QString file = folder.dir.filePath(QStringLiteral("settings.ini"));
        const auto stored = [&file](const char *key) {
            return QSettings(file, QSettings::IniFormat).value(QLatin1String(key)).toString();
        };

        QTest::keyClick(smoothing, Qt::Key_Right);
        QCOMPARE(p.settings().smoothing, 650);
        QCOMPARE(stored("Smoothing"), QStringLiteral("650"));

        smoothing->setSliderDown(true);
        smoothing->setValue(1500);
        QCOMPARE(p.settings().smoothing, 1500);
        QCOMPARE(stored("Smoothing"), QStringLiteral("650"));
        smoothing->setSliderDown(false);
        QCOMPARE(stored("Smoothing"), QStringLiteral("1500"));

        QTest::keyClick(gamma, Qt::Key_Up);
        QCOMPARE(p.settings().gamma, 2.25);
        QCOMPARE(stored("Gamma").toDouble(), 2.25);
        gamma->setValue(0.5);
        QCOMPARE(stored("Gamma").toDouble(), 0.5);
        folder.write({});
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
        // Each screen by its name and size (and, with several, every screen
        // and the rows side by side).
        QCOMPARE(p.screens()->count(), int(ScreenChoices::choices(ScreenSpan::desktopScreens()).size()));
        for (int i = 0; i < p.screens()->count(); ++i) {
            QCOMPARE(p.screens()->itemText(i), ScreenChoices::choices(ScreenSpan::desktopScreens()).at(i).label);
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
        QCOMPARE(at(grid, 7, 1)->objectName(), QStringLiteral("hotkeyProfileLineEdit"));
        QVERIFY(qobject_cast<QLineEdit *>(at(grid, 5, 1))->validator() == nullptr);
        QVERIFY(qobject_cast<QLineEdit *>(at(grid, 5, 1))->inputMask().isEmpty());

        // "(need restart)" beside the three hot keys.
        auto *restart = qobject_cast<QLabel *>(at(grid, 5, 2));
        QVERIFY(restart);
        QCOMPARE(restart->text(), QStringLiteral("(need restart)"));
        QCOMPARE(cell(grid, restart), (QList<int>{5, 2, 3, 1}));
    }

    // Each output shows the fields it needs: host and port for the network
    // outputs (the port the output's own when the file names none), the
    // timeout for WLED, the first universe for E1.31; the colour order and
    // the check boxes for all. The serial line matters for the serial ones.
    void outputFields_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("network");
        QTest::addColumn<int>("port");  // shown; 0: not shown
        QTest::addColumn<bool>("timeout");
        QTest::addColumn<bool>("universe");
        QTest::newRow("serial") << "serial" << 0 << "Serial (0xFF frame)" << false << 0 << false << false;
        QTest::newRow("adalight") << "adalight" << 1 << "Adalight (serial)" << false << 0 << false << false;
        QTest::newRow("wled") << "wled" << 2 << "WLED (UDP)" << true << 21324 << true << false;
        QTest::newRow("ddp") << "ddp" << 3 << "DDP (UDP)" << true << 4048 << false << false;
        QTest::newRow("e131") << "e131" << 4 << "E1.31 / sACN (UDP)" << true << 5568 << false << true;
    }

    void outputFields()
    {
        QFETCH(QString, output);
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(bool, network);
        QFETCH(int, port);
        QFETCH(bool, timeout);
        QFETCH(bool, universe);
        folder.write({QStringLiteral("Output=") + output});
        Window w;
        WindowProbe p(w);
        AdvancedPanel *a = p.advanced();
        QCOMPARE(a->outputGroupBox()->title(), QStringLiteral("Output"));
        QCOMPARE(a->outputComboBox->count(), 5);
        QCOMPARE(a->outputComboBox->currentIndex(), position);
        QCOMPARE(a->outputComboBox->currentText(), name);
        QCOMPARE(p.settings().output, position);

        QCOMPARE(!a->outputHostLineEdit->isHidden(), network);
        QCOMPARE(!a->outputPortSpinBox->isHidden(), network);
        if (network) {
            QCOMPARE(a->outputPortSpinBox->value(), port);
            QCOMPARE(a->outputPortSpinBox->minimum(), 1);
            QCOMPARE(a->outputPortSpinBox->maximum(), 65535);
            // Shown, not chosen: the settings keep "the output's own".
            QCOMPARE(p.settings().outputPort, 0);
        }
        QCOMPARE(!a->wledTimeoutSpinBox->isHidden(), timeout);
        QCOMPARE(!a->e131UniverseSpinBox->isHidden(), universe);
        QVERIFY(!a->colorOrderComboBox->isHidden());
        QVERIFY(!a->darkWhenOffCheckBox->isHidden() && !a->darkWhenLockedCheckBox->isHidden());
        // Only a port can come back; only a port has a serial line.
        QCOMPARE(a->reconnectCheckBox->isEnabled(), !network);
        QCOMPARE(p.hardware()->groupBox()->isEnabled(), !network);

        // Each label stands beside its field.
        auto *grid = qobject_cast<QGridLayout *>(a->outputGroupBox()->layout());
        QVERIFY(grid);
        const QList<QPair<QString, QWidget *>> rows{
            {QStringLiteral("Output"), a->outputComboBox},
            {QStringLiteral("Host"), a->outputHostLineEdit},
            {QStringLiteral("Port"), a->outputPortSpinBox},
            {QStringLiteral("WLED timeout"), a->wledTimeoutSpinBox},
            {QStringLiteral("First universe"), a->e131UniverseSpinBox},
            {QStringLiteral("Colour order"), a->colorOrderComboBox},
        };
        for (const auto &row : rows) {
            const QList<int> c = cell(grid, row.second);
            QVERIFY2(!c.isEmpty(), qPrintable(row.first));
            QCOMPARE(textAt(grid, c[0], 0), row.first);
            QCOMPARE(at(grid, c[0], 0)->isHidden(), row.second->isHidden());
        }
        QCOMPARE(a->colorOrderComboBox->count(), 6);
        QCOMPARE(a->colorOrderComboBox->itemText(1), QStringLiteral("GRB"));
        QCOMPARE(a->wledTimeoutSpinBox->minimum(), 1);
        QCOMPARE(a->wledTimeoutSpinBox->maximum(), 255);
        QCOMPARE(a->e131UniverseSpinBox->minimum(), 1);
        QCOMPARE(a->e131UniverseSpinBox->maximum(), 63999);
        QCOMPARE(a->darkWhenOffCheckBox->text(), QStringLiteral("Dark when switched off"));
        QCOMPARE(a->darkWhenLockedCheckBox->text(), QStringLiteral("Dark while the screen is locked"));
        QCOMPARE(a->reconnectCheckBox->text(), QStringLiteral("Reconnect when the controller returns"));
        folder.write({});
    }

    // A port from the file is shown as it is; another output starts on its
    // own default, which the settings keep as 0 until a port is typed.
    void outputPortFollowsTheOutput()
    {
        folder.write({QStringLiteral("Output=e131"), QStringLiteral("OutputPort=6000")});
        Window w;
        WindowProbe p(w);
        AdvancedPanel *a = p.advanced();
        QCOMPARE(a->outputPortSpinBox->value(), 6000);
        QCOMPARE(p.settings().outputPort, 6000);

        a->outputComboBox->setCurrentIndex(3);  // ddp
        QCOMPARE(a->outputPortSpinBox->value(), 4048);
        QCOMPARE(p.settings().outputPort, 0);
        QCOMPARE(p.settings().output, 3);
        a->outputPortSpinBox->setValue(5000);
        QCOMPARE(p.settings().outputPort, 5000);
        a->outputComboBox->setCurrentIndex(2);  // wled
        QCOMPARE(a->outputPortSpinBox->value(), 21324);
        QCOMPARE(p.settings().outputPort, 0);
        // Back on a serial output the network fields hide; the port waits.
        a->outputComboBox->setCurrentIndex(0);
        QVERIFY(a->outputPortSpinBox->isHidden());
        QCOMPARE(p.settings().outputPort, 0);
        folder.write({});
    }

    // The Advanced tab's "Apply" stores the output's keys with the rest, in
    // the file's own words, and a new window shows them again.
    void outputKeysStoredOnApply()
    {
        folder.write({QStringLiteral("Smoothing=0")});
        {
            Window w;
            WindowProbe p(w);
            AdvancedPanel *a = p.advanced();
            QVERIFY(a->darkWhenOffCheckBox->isChecked());
            QVERIFY(a->darkWhenLockedCheckBox->isChecked());
            QVERIFY(a->reconnectCheckBox->isChecked());
            QCOMPARE(a->colorOrderComboBox->currentText(), QStringLiteral("RGB"));
            a->outputComboBox->setCurrentIndex(2);
            a->outputHostLineEdit->setText(QStringLiteral(" 127.0.0.1 "));
            a->outputPortSpinBox->setValue(21325);
            a->wledTimeoutSpinBox->setValue(7);
            a->e131UniverseSpinBox->setValue(3);
            a->colorOrderComboBox->setCurrentIndex(1);
            a->darkWhenOffCheckBox->setChecked(false);
            a->darkWhenLockedCheckBox->setChecked(false);
            a->reconnectCheckBox->setChecked(false);
            // Nothing is stored before "Apply".
            QVERIFY(!fileLines(folder).contains(QStringLiteral("Output=wled")));
            QTest::mouseClick(p.advancedApply(), Qt::LeftButton);
        }
        const QStringList lines = fileLines(folder);
        for (const char *line : {"Output=wled", "OutputHost=127.0.0.1", "OutputPort=21325", "WledTimeout=7",
                                 "E131Universe=3", "ColorOrder=GRB", "DarkWhenOff=false", "DarkWhenLocked=false",
                                 "Reconnect=false"})
            QVERIFY2(lines.contains(QLatin1String(line)), line);

        Window w;
        WindowProbe p(w);
        AdvancedPanel *a = p.advanced();
        QCOMPARE(a->outputComboBox->currentIndex(), 2);
        QCOMPARE(a->outputHostLineEdit->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(a->outputPortSpinBox->value(), 21325);
        QCOMPARE(a->wledTimeoutSpinBox->value(), 7);
        QCOMPARE(a->e131UniverseSpinBox->value(), 3);
        QCOMPARE(a->colorOrderComboBox->currentText(), QStringLiteral("GRB"));
        QVERIFY(!a->darkWhenOffCheckBox->isChecked());
        QVERIFY(!a->darkWhenLockedCheckBox->isChecked());
        QVERIFY(!a->reconnectCheckBox->isChecked());
        folder.write({});
    }

    // Beside the baud rate, a line too slow for the frames at the refresh
    // rate says how many it carries; it follows the line, the delay, the
    // channels, the applied LEDs and the output.
    void slowLineNote()
    {
        folder.write({QStringLiteral("BaudRate=9.600"), QStringLiteral("DataBits=8 bits"),
                      QStringLiteral("Channels=42"), QStringLiteral("Delay=40")});
        Window w;
        WindowProbe p(w);
        QLabel *note = p.hardware()->lineNoteLabel;
        const QString slow =
            QStringLiteral("This line carries about %1 frames per second; frames that do not fit are dropped.");
        // 14 triplets and the start byte at 9600 baud: 22 of the 25 frames a second.
        QVERIFY(!note->isHidden());
        QCOMPARE(note->text(), slow.arg(22));
        QCOMPARE(p.hardware()->baudRateComboBox->toolTip(), slow.arg(22));
        auto *grid = qobject_cast<QGridLayout *>(p.hardware()->groupBox()->layout());
        QCOMPARE(cell(grid, note), (QList<int>{5, 0, 1, 4}));

        p.advanced()->delaySpinBox->setValue(50);
        QVERIFY(note->isHidden());
        p.channels()->setValue(30);
        p.advanced()->delaySpinBox->setValue(40);
        QVERIFY(note->isHidden());  // 10 triplets: 30 frames a second
        p.channels()->setValue(42);
        QVERIFY(!note->isHidden());
        p.hardware()->baudRateComboBox->setCurrentIndex(9);  // 115.200
        QVERIFY(note->isHidden());
        QVERIFY(note->text().isEmpty());

        // 300 LEDs along the edges, applied: 12 frames a second.
        AreaPanel *area = p.area();
        area->edgeLayoutRadioButton->setChecked(true);
        area->ledsTopSpinBox->setValue(100);
        area->ledsBottomSpinBox->setValue(100);
        area->ledsLeftSpinBox->setValue(50);
        QVERIFY(note->isHidden());  // not yet applied
        area->ledsRightSpinBox->setValue(50);
        QTest::mouseClick(area->zoneApplyButton, Qt::LeftButton);
        QCOMPARE(note->text(), slow.arg(12));
        p.advanced()->outputComboBox->setCurrentIndex(1);  // adalight: 906 bytes, still 12
        QCOMPARE(note->text(), slow.arg(12));
        p.advanced()->outputComboBox->setCurrentIndex(2);  // wled: no line
        QVERIFY(note->isHidden());
        p.advanced()->outputComboBox->setCurrentIndex(0);
        QCOMPARE(note->text(), slow.arg(12));
        p.hardware()->stopBitsComboBox->setCurrentIndex(1);  // 11 bits a byte: 11 frames
        QCOMPARE(note->text(), slow.arg(11));
        folder.write({});
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestPanels test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_panels.moc"
