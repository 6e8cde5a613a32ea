// The Area tab: the zone table or the LEDs counted along the edges, black
// bars, the preview's zone and grid options, and "Apply", which stores them.
#ifndef LUMIVEX_AREAPANEL_H
#define LUMIVEX_AREAPANEL_H

#include <QCoreApplication>
#include <QObject>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QWidget;
struct LightSettings;
struct Settings;

class AreaPanel : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(Window)

public:
    // Builds into `page`; the table and the preview options change `settings`
    // at once, the layout, its LEDs and the black bars on "Apply" (takeInto).
    AreaPanel(Settings &settings, QWidget *page, QObject *parent);

    // The shared options, and the layout of the light shown.
    void show(const Settings &s);
    // Which light the table and the LED fields show and change (1 … 8);
    // show() then shows it.
    void setLight(int number) { shownLight = number; }
    int light() const { return shownLight; }
    // The number shown in a cell of the zone table.
    int zoneValue(int row, int column) const;
    // "Apply": the layout and the LED fields into the light shown, the black
    // bars into `s`. A strip
    // along the edges without a single LED is refused: `s` stays as it was,
    // the tab says why, and the answer is false.
    bool takeInto(Settings &s);
    // After the values were stored: the message line says so.
    void tellApplied();
    // What "Apply" says when it has applied (every tab with an "Apply" says the same).
    static QString appliedText();

    QWidget *page = nullptr;
    QStandardItemModel *zoneModel = nullptr;
    QTableView *zoneView = nullptr;
    QPushButton *zoneApplyButton = nullptr;
    QCheckBox *viewZoneCheckBox = nullptr;
    QCheckBox *viewGridCheckBox = nullptr;
    QSpinBox *gridStepSpinBox = nullptr;

    QRadioButton *zoneLayoutRadioButton = nullptr;
    QRadioButton *edgeLayoutRadioButton = nullptr;
    QWidget *edgeFields = nullptr;  // holds the LED fields below
    QSpinBox *ledsTopSpinBox = nullptr;
    QSpinBox *ledsRightSpinBox = nullptr;
    QSpinBox *ledsBottomSpinBox = nullptr;
    QSpinBox *ledsLeftSpinBox = nullptr;
    QSpinBox *ledBottomGapSpinBox = nullptr;
    QComboBox *ledStartComboBox = nullptr;      // positions of Choices::ledStarts()
    QComboBox *ledDirectionComboBox = nullptr;  // positions of Choices::ledDirections()
    QSpinBox *ledDepthSpinBox = nullptr;
    QCheckBox *blackBarsCheckBox = nullptr;
    // Setting the strip up by looking at it (views/stripsetup.h): the LED
    // (or zone) shown alone, counted from 1, and the test pattern.
    QLineEdit *showLedEdit = nullptr;
    QPushButton *testPatternButton = nullptr;
    // Why "Apply" was refused, or that it applied; empty after any change.
    QLabel *areaMessageLabel = nullptr;

private:
    void enableForLayout();
    static QString noLedsText();
    // The light shown in `s` (light 1 should it be gone).
    LightSettings &shown(Settings &s) const;
    const LightSettings &shown(const Settings &s) const;

    int shownLight = 1;
};

#endif
