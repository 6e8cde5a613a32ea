// Every setting of the program as one plain value. Loading fills it
// (settings/settingsstore.h), the controls of the window show it and change it
// at once, the light engine reads it at every run, and saving writes it.
//
// Values are always what a control could show: loading brings numbers into
// the controls' ranges and texts onto the controls' items (settings/choices.h),
// so the engine never meets a value the window would not have let through.
#ifndef LUMIVEX_SETTINGS_H
#define LUMIVEX_SETTINGS_H

#include "settings/lighttuning.h"
#include "settings/profile.h"
#include "settings/profilerules.h"
#include "settings/screenselection.h"

#include <QString>
#include <QVector>

#include <array>

// What may differ from one light to the next: which screens it follows, its
// layout and its output. Light 1 is the top-level keys of the file (the part
// of `Settings` below), lights 2 to 8 are the groups [Light2] … [Light8].
struct LightSettings
{
    static constexpr int ZoneCount = 14;
    static constexpr int ZoneColumns = 5;  // left, top, width, height (percent), brightness

    int number = 1;          // 1 … 8
    QString name;            // "Light N" unless the user named it
    bool enabled = true;

    // The screens it follows. `screen` is the window's list of single
    // screens (its position, -1 for none); `screens` is what the file says,
    // which may also be every screen or a list. `screenName` is the toolkit's
    // name of each screen chosen, joined by commas; it wins over the
    // numbers while a screen of that name exists.
    int screen = 0;
    ScreenSelection screens = ScreenSelection::one(0);
    QString screenName;

    // Area tab. Zone cells take any integer; the editor's limits apply only
    // to editing.
    std::array<std::array<int, ZoneColumns>, ZoneCount> zones{};
    int channels = 24;

    // Area tab: the zone table (false) or LEDs counted along the edges.
    bool ledEdges = false;
    int ledsTop = 0;
    int ledsRight = 0;
    int ledsBottom = 0;
    int ledsLeft = 0;
    int ledBottomGap = 0;
    int ledStart = 0;      // position in Choices::ledStarts(): bottom-left, top-left, ...
    int ledDirection = 0;  // position in Choices::ledDirections(): clockwise, counterclockwise
    int ledDepth = 10;     // percent of the screen's height (top, bottom) or width (sides)

    // Hardware panel. The port chosen (by the user or the file): it stays
    // chosen while it is unplugged, and is what saving stores.
    QString comPort;
    // Not stored: the chosen port while the port list (or the user) offers
    // it, empty otherwise. Switching on opens this one.
    QString currentPort;
    // Positions in the lists of settings/choices.h; -1 for none (the port
    // then keeps its own value, and the flow control is refused).
    int baudRate = -1;
    int dataBits = -1;
    int stopBits = -1;
    int parity = -1;
    int flowControl = -1;
    bool dtr = false;
    bool rts = false;

    // Advanced tab: where the frames go. Positions in Choices::outputs() and
    // Choices::colorOrders(); the port 0 stands for the output's own default.
    int output = 0;
    QString outputHost;
    int outputPort = 0;
    int wledTimeout = 2;
    int e131Universe = 1;
    QString e131Cid;  // made once, kept in the file
    int colorOrder = 0;

    // The gamma curve after the colour correction (1: none).
    double gamma = 1.0;
    // Advanced tab: the power limit, output delay and white balance of the light.
    LightTuning tuning;

    int ledCount() const { return ledsTop + ledsRight + ledsBottom + ledsLeft; }
    int zoneBrightness(int zone) const { return zones[std::size_t(zone)][ZoneColumns - 1]; }
    // The screens the light follows: the one of the window's list while it
    // shows one, else what the file said.
    ScreenSelection screenSelection() const { return screen >= 0 ? ScreenSelection::one(screen) : screens; }
    // "Light N": the name of a light nobody named.
    static QString defaultName(int number);
};

// Light 1 is the value itself (the base part); what all lights share is
// around it, and the other lights are in `lights`.
struct Settings : LightSettings
{
    static constexpr int MaxLights = 8;

    // Main tab. Light mode and start mode are item positions: 0 the
    // screen-following mode, 1 Backlight, 2 Mood lamp (start mode 3: the last
    // mode); -1 for none, as a combo without a current item.
    int workMode = 0;
    int brightness = 192;
    int saturation = 96;
    int red = 128;
    int green = 128;
    int blue = 128;
    int threshold = 0;

    // Area tab.
    bool viewZoneOnPreview = false;
    bool viewGridOnPreview = false;
    int stepGrid = 5;

    // Advanced tab.
    bool onLumivex = false;  // the lights start on with the program
    int startMode = 0;
    int delay = 40;          // ms between runs
    QString hotkey;
    QString hotkeyMode;
    QString hotkeyProfile;  // the next profile

    // Light that is pleasant to live with: the settling time of the colours
    // (0: frames exactly as captured); on the Main tab, stored as it changes.
    int smoothing = 0;
    // Area tab: zones and LEDs placed inside the black bars of a film.
    bool blackBars = false;

    // Advanced tab: the lamp's life.
    bool darkWhenOff = true;
    bool darkWhenLocked = true;
    bool reconnect = true;

    // Lights 2 … 8 in the order of their numbers; numbers may leave gaps.
    QVector<LightSettings> lights;

    // The named sets of the shared values above (mode, sliders, threshold,
    // smoothing, black bars, delay) and of each light's gamma. The values in
    // effect are the current profile's: switching copies a profile's values
    // into this value (settings/profiles.h).
    ProfileList profiles;
    // Which application in front brings which profile.
    ProfileRules profileRules;

    // Light `number` (1 for this value's own part); null for none.
    const LightSettings *light(int number) const;
    LightSettings *light(int number);
    // Light `number`, or light 1 (this value's own part) when there is none.
    const LightSettings &lightOrFirst(int number) const;
    LightSettings &lightOrFirst(int number);
    // Every light, light 1 first.
    QVector<const LightSettings *> allLights() const;
    // The lowest number 2 … 8 that no light has; 0 when all eight are there.
    int freeLightNumber() const;
    // Puts `light` among the others in the order of the numbers, in place
    // of one with its number. False for a number outside 2 … 8.
    bool putLight(const LightSettings &light);
    // Light 1 stays.
    void removeLight(int number);

    // Advanced tab: the MQTT broker of a home-automation system. No host: no
    // MQTT at all. The port 0 stands for MQTT's own (1883, 8883 with TLS);
    // an empty topic for "lumivex/<host name>". The password is never here:
    // it lives in the desktop's secret store, or in the file named.
    QString mqttHost;
    int mqttPort = 0;
    bool mqttTls = false;
    QString mqttCaFile;
    QString mqttUser;
    QString mqttTopic;
    bool mqttDiscovery = true;
    QString mqttPasswordFile;
    QString mqttId;  // made once, kept in the file
};

#endif
