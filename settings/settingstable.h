// Every key of "settings.ini" with its type, its default and its range.
// Loading and the three saves take key names and defaults only from here, so the two
// directions cannot drift apart.
//
// All keys are top-level; the INI format of the toolkit files them under
// [General], which is its top level.
#ifndef LUMIVEX_SETTINGSTABLE_H
#define LUMIVEX_SETTINGSTABLE_H

#include <QMetaType>
#include <QString>
#include <QVariant>

class QSettings;

namespace SettingsTable {

// In the order in which loading reads them.
enum Key {
    WorkMode,
    StartMode,
    Brightness,
    Saturation,
    Red,
    Green,
    Blue,
    Threshold,
    OnLumivex,
    Delay,
    Channels,
    ViewZoneOnPreview,
    ViewGridOnPreview,
    StepGrid,
    Hotkey,
    HotkeyMode,
    // the zone keys come here, see zoneKey()
    ComPort,
    BaudRate,
    DataBits,
    StopBits,
    Parity,
    FlowControl,
    Screen,
    DTR,
    RTS,
    // Not read by loading: the screen capture through the desktop portal
    // reads and writes it itself (capture/capture_portal.cpp). The portal's
    // token for the monitor chosen last, so its selection dialog is not
    // shown again at every start.
    ScreenCastToken,
    // The strip along the edges, its output and the lamp's life. Words are
    // the untranslated ones of settings/choices.h; an unknown word gives the
    // default.
    LedLayoutKey,
    LedsTop,
    LedsRight,
    LedsBottom,
    LedsLeft,
    LedBottomGap,
    LedStart,
    LedDirection,
    LedDepth,
    Output,
    OutputHost,
    OutputPort,
    WledTimeout,
    E131Universe,
    E131Cid,
    ColorOrderKey,
    DarkWhenOff,
    DarkWhenLocked,
    Reconnect,
    Smoothing,
    Gamma,
    BlackBars,
    // The MQTT client (homeauto/).
    MqttHost,
    MqttPort,
    MqttTls,
    MqttCaFile,
    MqttUser,
    MqttTopic,
    MqttDiscovery,
    MqttPasswordFile,
    MqttId,
    KeyCount
};

struct Entry
{
    const char *name;
    QMetaType::Type type;  // Int, Bool, Double or QString
    // The value of an absent key. Invalid for the text combos: theirs is the
    // text the combo shows when loading starts.
    QVariant fallback;
    // Integers: the range of the control that shows the value. A value
    // outside is brought to the nearer end, or, for the positions of a list
    // (`outsideIsNone`), becomes -1: no item, as a combo given a position it
    // does not have.
    int low = 0;
    int high = -1;  // below `low`: no range
    bool outsideIsNone = false;
};

// `value` as the control of `key` would take it (see Entry).
int bounded(Key key, int value);

const Entry &entry(Key key);

constexpr int ZoneRows = 14;
constexpr int ZoneColumns = 5;          // left, top, width, height, brightness
constexpr int ZoneBrightnessColumn = 4;

// "Zone_%1_%2" for the four geometry columns, "Zone_%1_Brightness" for the last.
QString zoneKey(int row, int column);
int zoneFallback(int column);

// A first start: no settings file at all, or one that holds nothing but what
// the program stores before the user applies a tab (the Main tab's sliders
// and mode, which are stored as they change, and the desktop portal's
// token). Such a file has neither zones nor Channels, and the program shows
// its window again at the next start as on the first. A file that cannot be
// read is no first start: it is somebody's file.
bool isFirstStart(const QSettings &settings);

// What a first start shows in the zone table: 14 zones along the screen's
// edges, clockwise from the bottom-left corner, each at brightness 100; and
// the Channel count that gives every one of them a triplet.
int firstStartZone(int row, int column);
constexpr int FirstStartChannels = 3 * ZoneRows;

// Integers through the variant's conversion (text that is no number gives
// 0), brought into the key's range.
int readInt(const QSettings &settings, Key key);
bool readBool(const QSettings &settings, Key key);
// Numbers through the variant's conversion (none gives the default),
// brought into `low` … `high`.
double readDouble(const QSettings &settings, Key key, double low, double high);
// The position of the stored word among `items`; the default's position for
// an absent key or a word not among them.
int readWord(const QSettings &settings, Key key, const QStringList &items);
// `shownText` is the default of the keys that have none of their own.
QString readText(const QSettings &settings, Key key, const QString &shownText = QString());
int readZone(const QSettings &settings, int row, int column);

void write(QSettings &settings, Key key, const QVariant &value);
void writeZone(QSettings &settings, int row, int column, const QVariant &value);

} // namespace SettingsTable

#endif
