// The program's one dialog, and the place where the program's parts meet.
//
// It loads the settings value (settings/), makes the light engine (engine/)
// that reads it, builds the three tabs from the panels beside it (each binds
// its controls to the settings value and stores through the settings store)
// and the tray icon. The tray and the hot keys drive the engine, as the
// interface on the session bus (app/) does. See docs/architecture.md.
#ifndef LUMIVEX_WINDOW_H
#define LUMIVEX_WINDOW_H

#include "settings/settings.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCloseEvent;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;

class AdvancedPanel;
class StripPanel;
class AreaPanel;
class ColorsPanel;
class HardwarePanel;
class LightChooser;
class LightEngine;
class MainPanel;
class MqttBox;
class PortalShortcuts;
class ProfilePanel;
class SettingsStore;
class Tray;

// Gives tests a way into the window's internals; defined only by tests.
class WindowProbe;

class Window : public QDialog
{
    Q_OBJECT
    friend class WindowProbe;

public:
    static constexpr int ZoneCount = Settings::ZoneCount;

    Window();
    ~Window() override;

    void setVisible(bool visible) override;

    LightEngine *lightEngine() const { return engine; }

    // The two settings a script switches for a film (the bus interface):
    // set as their controls set them and stored at once. `tuned` is told of
    // every change, whether a control or a setter made it.
    int smoothing() const { return settings.smoothing; }
    bool blackBars() const { return settings.blackBars; }
    void setSmoothing(int ms);
    void setBlackBars(bool on);
    // Adds a listener; each is also told of the Brightness slider and of
    // the Backlight colour.
    void onTuningChanged(std::function<void()> tuned) { tuningChanged.push_back(std::move(tuned)); }

    // The Brightness slider and the Backlight colour (the three hue
    // sliders), set as their controls set them, stored as they store.
    const Settings &currentSettings() const { return settings; }
    void setBrightness(int value);
    void setBacklightColour(int red, int green, int blue);

    // The MQTT box of the Advanced tab, and the connection's one line in it
    // and in the tray's tooltip.
    MqttBox *mqttBox() const { return mqtt; }
    void showMqttStatus(const QString &line);
    // Told when the Advanced tab was applied, once its settings are stored.
    void onAdvancedApplied(std::function<void()> applied) { advancedApplied.push_back(std::move(applied)); }

    // The light the Area tab and the output part of the Advanced tab show
    // (1 … 8); each listener given to onLightChosen() hears of every change,
    // for the preview to follow.
    int chosenLight() const { return shownLight; }
    void onLightChosen(std::function<void(int number)> chosen) { lightChosen.push_back(std::move(chosen)); }
    // Every light as the settings have it now, light 1 first; each listener
    // given to onLightsEdited() hears of a light added, removed or renamed.
    QVector<const LightSettings *> lights() const { return settings.allLights(); }
    void onLightsEdited(std::function<void()> edited) { lightsEdited.push_back(std::move(edited)); }

    // The profiles (settings/profiles.h). A switch puts the profile's values
    // into the settings value and every control, and the engine takes them
    // on at its next run; the file stores the current profile's name.
    QStringList profileNames() const;
    QString currentProfile() const;
    // A switch by hand (the tray, the Main tab, the hot key, the bus, MQTT):
    // each listener given to onProfileChosenByHand() hears of it first.
    // False, and nothing changes, for a name no profile has.
    bool chooseProfile(const QString &name);
    // A switch that is not the user's own choice (a rule's).
    bool switchProfile(const QString &name);
    // Each answers why it could not be done, or nothing when it was done
    // and stored. A new profile becomes the current one, as chosen by hand.
    QString createProfile(const QString &name);
    QString renameProfile(const QString &from, const QString &to);
    bool removeProfile(const QString &name);
    // The table's rules, those naming no profile left out; stored.
    void setProfileRules(const ProfileRules &rules);
    // The line under the rule table (why the rules do nothing here) and the
    // profile's line of the tray's tooltip.
    void showRulesNote(const QString &reason);
    void showProfileLine(const QString &line);
    // Told of every switch and every change of the list of profiles.
    void onProfilesChanged(std::function<void()> changed) { profilesChanged.push_back(std::move(changed)); }
    void onProfileChosenByHand(std::function<void(const QString &)> chosen)
    {
        profileChosenByHand.push_back(std::move(chosen));
    }
    // Told when the rules changed.
    void onProfileRulesChanged(std::function<void()> changed) { rulesChanged.push_back(std::move(changed)); }
    // Why a name cannot be given to a profile, for the user.
    static QString nameProblemText(int problem, const QString &name);

public slots:
    // The hot key's: the profile after the current one, as chosen by hand.
    void nextProfile();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void registerHotKeys();
    void saveColorSettings();
    void saveSettings();
    void zoneSaveSettings();
    // Which of the Advanced tab's fields the chosen output uses, and the note
    // on a slow serial line.
    void showOutputControls();
    // Fields that come and go (an output's own, the line's note) change what
    // the window needs: it grows as far as they need, and when they go again
    // it returns to the size it had before, the one the user gave it.
    void fitToFields();
    // The Advanced tab's fields that only the zone table uses.
    void showLayoutControls();
    // The mode as the engine took it on: the list, the stored mode, the sliders.
    void modeChanged(int mode);
    // The Main tab's swatch, in the Backlight mode, opens a colour dialog.
    void connectSwatchDialog();
    void showModeControls(int mode);
    // The tabs show light `number` (light 1 should there be none).
    void showLight(int number);
    void addLight();
    void removeLight(int number);
    void renameLight(int number, const QString &name);
    // The power limit's count of the last minute for the light shown.
    void showLimited();
    QTimer *limitTimer = nullptr;

    void tell() const
    {
        for (const auto &tuned : tuningChanged)
            tuned();
    }
    std::vector<std::function<void()>> tuningChanged;
    std::vector<std::function<void()>> advancedApplied;
    std::vector<std::function<void(int)>> lightChosen;
    std::vector<std::function<void()>> lightsEdited;
    std::vector<std::function<void()>> profilesChanged;
    std::vector<std::function<void(const QString &)>> profileChosenByHand;
    std::vector<std::function<void()>> rulesChanged;
    // The values of the profile now current into the controls, the mode
    // through the engine; nothing is stored meanwhile (saveProfiles() does).
    void showProfileValues(int mode);
    void tellProfiles();
    bool switchingProfile = false;
    // The profile chosen by hand last: the one the file names, also while
    // a rule's is in effect.
    QString handProfile;
    void tellLightsEdited() const
    {
        for (const auto &edited : lightsEdited)
            edited();
    }

    // The live settings: the controls show and change them, the engine reads them.
    Settings settings;
    SettingsStore *store = nullptr;
    LightEngine *engine = nullptr;

    QTabWidget *tabWidget = nullptr;
    QWidget *areaPage = nullptr;
    QPushButton *applyButton = nullptr;
    QLabel *applyMessageLabel = nullptr;  // says that "Apply" applied
    MainPanel *mainPanel = nullptr;
    ProfilePanel *profilePanel = nullptr;
    ColorsPanel *colors = nullptr;
    AreaPanel *area = nullptr;
    HardwarePanel *hardware = nullptr;
    AdvancedPanel *advanced = nullptr;
    StripPanel *strip = nullptr;
    MqttBox *mqtt = nullptr;
    Tray *tray = nullptr;
    QSize userSize;    // the window's size before fields made it grow
    QSize fittedSize;  // the size fitToFields() gave it last
    LightChooser *chooser = nullptr;
    int shownLight = 1;

    // The hot keys of a Wayland session (the X11 ones live in GlobalShortcutManager).
    PortalShortcuts *portalShortcuts = nullptr;
};

#endif
