// Every key of "settings.ini" with its type, its default and its range.
// Loading and the three saves take key names and defaults only from here, so the two
// directions cannot drift apart.
//
// Light 1 and what all lights share are top-level keys; the INI format of
// the toolkit files them under [General], which is its top level. Lights 2
// to 8 are the groups [Light2] … [Light8], each with the keys of one light
// (lightKeys()); their keys are read and written by the same functions, with
// the settings object inside the group.
#ifndef LUMIVEX_SETTINGSTABLE_H
#define LUMIVEX_SETTINGSTABLE_H

#include "settings/adjustments.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVector>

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
    // Which light is which: light 1's name is the top-level LightName, the
    // others' the Name of their group.
    LightName,
    Name,
    Enabled,
    // The toolkit's names of the screens chosen, joined by commas.
    ScreenName,
    // A light's power limit, output delay and white balance
    // (settings/lighttuning.h). Written only once they differ from their
    // defaults (or are in the file already), so a file without them stays
    // as it was.
    MaxCurrent,
    LedCurrent,
    OutputDelayKey,
    WhiteBalanceKey,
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
    // The current profile's name ("Default": the top-level keys) and the
    // rules that bring a profile with the application in front
    // (settings/profile.h, settings/profilerules.h). Written only once they
    // say something.
    ProfileKey,
    ProfileRulesKey,
    // The hot key that takes the next profile; written once it is set (or
    // in the file already), so that a file from before it keeps its bytes.
    HotkeyProfile,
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
    // does not have; or it gives the default (`outsideIsFallback`), where the
    // nearer end would be a value that works for nothing.
    int low = 0;
    int high = -1;  // below `low`: no range
    bool outsideIsNone = false;
    bool outsideIsFallback = false;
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

// Each reading notes in `adjusted` (if given) a value present in the file
// that it could not take as written, under the key's name in the settings
// object's current group.

// Integers through the variant's conversion (text that is no number gives
// 0), brought into the key's range.
int readInt(const QSettings &settings, Key key, Adjustments *adjusted = nullptr);
// The same with `fallback` for an absent key.
int readInt(const QSettings &settings, Key key, int fallback, Adjustments *adjusted = nullptr);
// Booleans through the variant's conversion; a text other than true, false,
// 1 or 0 is noted with what it gave.
bool readBool(const QSettings &settings, Key key, Adjustments *adjusted = nullptr);
// Numbers through the variant's conversion (none gives the default),
// brought into `low` … `high` and rounded to `decimals`.
double readDouble(const QSettings &settings, Key key, double low, double high, int decimals,
                  Adjustments *adjusted = nullptr);
// The position of the stored word among `items`; the default's position for
// an absent key or a word not among them.
int readWord(const QSettings &settings, Key key, const QStringList &items, Adjustments *adjusted = nullptr);
// `shownText` is the default of the keys that have none of their own. A
// text with commas typed without quotes is read whole. Texts are taken as
// they are: what they name is for the caller to check.
QString readText(const QSettings &settings, Key key, const QString &shownText = QString());
int readZone(const QSettings &settings, int row, int column, Adjustments *adjusted = nullptr);
int readZone(const QSettings &settings, int row, int column, int fallback, Adjustments *adjusted = nullptr);

// The keys that may differ from light to light, besides the zone keys, in
// the order loading reads them. Light 1's name is LightName, the others'
// Name; both are listed.
const QVector<Key> &lightKeys();
// The group of light `number` (2 … 8): "Light2" …
QString lightGroup(int number);
// The light number of a group's name: 2 … 8 for "Light2" … "Light8"; 0 for
// a group that names no light ("Other", "Lights"); -1 for one that names a
// light there is none of ("Light1", "Light0", "Light9", "Light02").
int lightOfGroup(const QString &group);

// The group of profile `number` (2 … 32): "Profile_2" …
QString profileGroup(int number);
// The profile number of a group's name: 2 … 32 for "Profile_2" …
// "Profile_32"; 0 for a group that names no profile; -1 for one that names
// a profile there is no group for ("Profile_1", "Profile_33", "Profile_02").
int profileOfGroup(const QString &group);

// The key's text in the file as the user wrote it (a value the toolkit split
// at its commas joined again); empty for an absent key.
QString writtenText(const QSettings &settings, const QString &name);
// Notes that `name`'s value could not be used as written (nothing without
// `adjusted`).
void noteAdjusted(Adjustments *adjusted, const QSettings &settings, const QString &name, Adjustment::Used kind,
                  const QString &used = QString());
// The key's name in the file.
QString keyName(Key key);

void write(QSettings &settings, Key key, const QVariant &value);
// write(), unless `value` is the key's default and the file does not hold the key.
void writeUnlessDefault(QSettings &settings, Key key, const QVariant &value);
void writeZone(QSettings &settings, int row, int column, const QVariant &value);

} // namespace SettingsTable

#endif
