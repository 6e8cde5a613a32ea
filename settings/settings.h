// Every setting of the program as one plain value. Loading fills it
// (settings/settingsstore.h), the controls of the window show it and change it
// at once, the light engine reads it at every run, and saving writes it.
//
// Values are always what a control could show: loading brings numbers into
// the controls' ranges and texts onto the controls' items (settings/choices.h),
// so the engine never meets a value the window would not have let through.
#ifndef LUMIVEX_SETTINGS_H
#define LUMIVEX_SETTINGS_H

#include <QString>

#include <array>

struct Settings
{
    static constexpr int ZoneCount = 14;
    static constexpr int ZoneColumns = 5;  // left, top, width, height (percent), brightness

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

    // Area tab. Zone cells take any integer; the editor's limits apply only
    // to editing.
    std::array<std::array<int, ZoneColumns>, ZoneCount> zones{};
    bool viewZoneOnPreview = false;
    bool viewGridOnPreview = false;
    int stepGrid = 5;

    // Advanced tab.
    bool onLumivex = false;  // the lights start on with the program
    int startMode = 0;
    int screen = 0;          // screen number; -1 none
    int delay = 40;          // ms between runs
    int channels = 24;
    QString hotkey;
    QString hotkeyMode;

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

    // Light that is pleasant to live with: the settling time of the colours
    // (0: frames exactly as captured) and the gamma curve after the colour
    // correction (1: none); both on the Main tab, stored as they change.
    int smoothing = 0;
    double gamma = 1.0;
    // Area tab: zones and LEDs placed inside the black bars of a film.
    bool blackBars = false;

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

    // Advanced tab: where the frames go. Positions in Choices::outputs() and
    // Choices::colorOrders(); the port 0 stands for the output's own default.
    int output = 0;
    QString outputHost;
    int outputPort = 0;
    int wledTimeout = 2;
    int e131Universe = 1;
    QString e131Cid;  // made once, kept in the file
    int colorOrder = 0;

    // Advanced tab: the lamp's life.
    bool darkWhenOff = true;
    bool darkWhenLocked = true;
    bool reconnect = true;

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

    int ledCount() const { return ledsTop + ledsRight + ledsBottom + ledsLeft; }
    int zoneBrightness(int zone) const { return zones[std::size_t(zone)][ZoneColumns - 1]; }
};

#endif
