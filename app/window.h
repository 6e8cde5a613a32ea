// The program's one dialog. It owns every control (the controls hold the live
// settings), the serial port, the settings file, the frame buffer and the tray
// icon, and every slot through which the lights are driven.
//
// The members are defined in the folder of the subsystem they belong to:
//   app/       construction, close behaviour, tray icon and actions, the bus interface
//   engine/    run control, sampling, backlight and mood lamp, preview, colours panel
//   zones/     zone geometry and the Area tab
//   device/    hardware panel, port dump, opening and closing the port
//   settings/  loading and saving, the Advanced settings panel
#ifndef LUMIVEX_WINDOW_H
#define LUMIVEX_WINDOW_H

#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QVector>

#include <array>
#include <memory>

#include "app/trayhost.h"
#include "engine/moodlamp.h"
#include "engine/runcontrol.h"
#include "engine/zonecache.h"

class QAction;
class QByteArray;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSettings;
class QSlider;
class QSpinBox;
class QStandardItemModel;
class QTabWidget;
class QTimer;
class QWidget;

class AbstractSerial;
class LightsControl;
class PortalShortcuts;
class SerialDeviceEnumerator;
class ScreenCapture;

// Gives tests a way into the window's internals; defined only by tests.
class WindowProbe;

class Window : public QDialog
{
    Q_OBJECT
    friend class WindowProbe;

public:
    static constexpr int ZoneCount = 14;

    Window();
    ~Window() override;

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void setIcon(int index);
    void iconActivated(QSystemTrayIcon::ActivationReason reason);
    void on_lumivex();
    void off_lumivex();
    void saveSettings();
    void saveColorSettings();
    void shootScreen();
    void backLight();
    void moodLamp();
    void changeMode();
    void slotPrintAllDevices(QStringList list);
    void zoneSaveSettings();
    void zoneRecalc();
    void switchLumivex();
    void switchMode();

private:
    // app/
    void createActions();
    void createTrayIcon();
    void registerHotKeys();
    void createControlInterface();
    void setActionsForLights(bool on);

    // The lights' state as the tray and the flag show it, and applying a new one.
    RunControl::Lights lights() const;
    void applyLights(const RunControl::Lights &next);

    // engine/
    void sendFrame();
    void updateRefreshRate(double elapsedMs);
    void scheduleNext();
    void runProducer(int mode);
    void modeChosen();
    void createColorsGroupBox();
    void connectColourSaving();
    void connectSwatchDialog();
    // Corrects the zone's average colour, appends its triplet and paints it
    // on the preview's picture when asked to.
    void zoneColor(QRect rect, int zb, ColorMath::Rgb average);
    int thresholdClamp(int v) const;
    // Shows `screenshot` in the preview; `newPicture`: it was just grabbed,
    // and the grid goes on it.
    void updatePreview(bool newPicture);
    // The grid's step on the preview, 0 without the grid.
    int previewGridStep() const;
    // This window's frame in the coordinates of the screen at `screenGeometry`.
    QRect ownArea(const QRect &screenGeometry) const;
    ColorMath::Sliders colourSliders() const;
    void plainColourRun(const QElapsedTimer &stopwatch, ColorMath::Rgb base);
    void showSwatch(ColorMath::Rgb colour);

    // zones/
    void createAreaPage();
    int zoneValue(int row, int column) const;

    // device/
    void createHardwareGroupBox();
    void openSerialDevice();
    void closeSerialDevice();
    void onSerialDeviceGone(const QString &reason);
    // Opening failed: the tray's error state says which port and why.
    void showOpenFailure(const QString &systemError);
    bool applyHeldSwitch();

    // settings/
    void createAdvancedGroupBox();
    void loadSettings();
    void storeSettings();
    void tellSettingsProblem(bool reading, int problem);

    // --- members, in the order the window builds and uses them ---
    SerialDeviceEnumerator *deviceEnumerator = nullptr;
    AbstractSerial *serialPort = nullptr;
    QByteArray *frameBuffer = nullptr;
    bool lightsOn = false;
    std::array<QRect, ZoneCount> zoneRects;
    QRect lastScreenGeometry{0, 0, 0, 0};
    QSettings *settings = nullptr;
    // The settings object keeps the first error it met for good; after a
    // failure the next save goes through a fresh one (see storeSettings()).
    bool settingsStale = false;
    // A problem with the file has been told and no save has succeeded since.
    bool settingsProblemTold = false;
    int settingsProblemOnLoad = 0;  // SettingsCheck::Problem met while loading

    QComboBox *modeComboBox = nullptr;
    QComboBox *startModeComboBox = nullptr;

    QWidget *areaPage = nullptr;
    QStandardItemModel *zoneModel = nullptr;
    QPushButton *zoneApplyButton = nullptr;

    QPushButton *applyButton = nullptr;
    QTabWidget *tabWidget = nullptr;
    QPixmap screenshot;
    QLabel *previewLabel = nullptr;
    QLabel *rateLabel = nullptr;

    QGroupBox *hardwareGroupBox = nullptr;
    QLabel *portLabel = nullptr;
    QComboBox *portComboBox = nullptr;
    QComboBox *baudRateComboBox = nullptr;
    QComboBox *dataBitsComboBox = nullptr;
    QComboBox *stopBitsComboBox = nullptr;
    QComboBox *parityComboBox = nullptr;
    QComboBox *flowControlComboBox = nullptr;
    QCheckBox *rtsCheckBox = nullptr;
    QCheckBox *dtrCheckBox = nullptr;
    // The port the user (or settings loading) chose: it stays current while it
    // is listed and becomes current again when it comes back after vanishing.
    QString chosenPort;
    QStringList portsListed;        // the last list of ports delivered
    bool portComboFilled = false;   // a port list has filled the combo once
    bool portListUpdating = false;  // the combo is being brought in line with a port list
    // Why the port last failed, for the error state's tooltip; empty while
    // nothing has failed since the port last opened.
    QString portFailure;

    QGroupBox *advancedGroupBox = nullptr;
    QComboBox *screenComboBox = nullptr;
    QCheckBox *onWithStartCheckBox = nullptr;
    QSpinBox *delaySpinBox = nullptr;
    QSpinBox *channelsSpinBox = nullptr;

    QSpinBox *gridStepSpinBox = nullptr;
    QCheckBox *viewZoneCheckBox = nullptr;
    QCheckBox *viewGridCheckBox = nullptr;

    QLabel *thresholdValueLabel = nullptr;
    QLabel *brightnessValueLabel = nullptr;
    QLabel *saturationValueLabel = nullptr;
    QLabel *redValueLabel = nullptr;
    QLabel *greenValueLabel = nullptr;
    QLabel *blueValueLabel = nullptr;
    QSlider *thresholdSlider = nullptr;
    QSlider *brightnessSlider = nullptr;
    QSlider *saturationSlider = nullptr;
    QSlider *redSlider = nullptr;
    QSlider *greenSlider = nullptr;
    QSlider *blueSlider = nullptr;

    QLineEdit *hotkeyLineEdit = nullptr;
    QLineEdit *hotkeyModeLineEdit = nullptr;

    QGroupBox *colorsGroupBox = nullptr;

    QAction *onAction = nullptr;
    QAction *offAction = nullptr;
    QAction *settingsAction = nullptr;
    QAction *quitAction = nullptr;
    QSystemTrayIcon *trayIcon = nullptr;
    int trayState = 0;  // the picture setIcon() last showed
    QMenu *trayIconMenu = nullptr;
    // Looked up once, when the icon is made: what a click on it does depends on it.
    TrayHost::Kind trayKind = TrayHost::Kind::XEmbed;

    // The hot keys of a Wayland session (the X11 ones live in GlobalShortcutManager).
    PortalShortcuts *portalShortcuts = nullptr;
    // The program's interface on the session bus.
    LightsControl *control = nullptr;

    // The one timer of the refresh loop. Every scheduling restarts it, so a
    // run started directly (switching on) replaces a pending one: only one
    // chain of runs ever exists.
    QTimer *runTimer = nullptr;
    int scheduledMode = -1;  // producer the pending run calls

    // The second after an opening, when the device settles: switches that
    // come meanwhile only set `lightsWanted`, and the last one is applied when
    // the second is over, so no second opening or wait starts inside it.
    bool settling = false;
    bool lightsWanted = false;
    int settleDepth = 0;    // waits running now; never more than one
    int deepestSettle = 0;  // the most that ever ran at once, for the tests
    int openings = 0;       // successful openings, for the tests

    // Where the screen picture comes from; see engine/capture.h.
    std::unique_ptr<ScreenCapture> capture;
    // The last grab, reused from run to run; zones are sampled (and painted)
    // here and it becomes `screenshot` only while the window is shown.
    QImage grabImage;
    // The zones' rectangles clipped to the screen, for a capture that only
    // needs those while nobody looks at the picture.
    QVector<QRect> grabRectList;
    QVector<QRect> watchedAreaList;  // reused per run: where drawing matters to the run
    // `screenshot` holds the whole screen as it was after the last drawing
    // outside this window, no zone painted on it (the window was shown all
    // along since the last whole grab).
    bool grabWhole = false;
    // What the preview label shows was made from: the picture (its cache
    // key), the label's size and the grid's step on the picture (0: none).
    // The label is drawn again only when the picture or the size changed.
    struct PreviewSource
    {
        qint64 picture = 0;
        QSize size;
        int grid = -1;
        bool operator==(const PreviewSource &o) const
        {
            return picture == o.picture && size == o.size && grid == o.grid;
        }
    } previewShown;
    // The zone means of the last runs, and the clock of its safety net.
    ZoneCache zoneCache;
    QElapsedTimer captureClock;

    // Mood lamp colour, kept across mode changes and switching off and on.
    MoodLamp mood;
};

#endif
