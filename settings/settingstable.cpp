#include "settings/settingstable.h"

#include "settings/choices.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>

namespace SettingsTable {

namespace {

// Stays invalid on purpose: readText() tests isValid() to see that the caller's text must serve as
// default. It must be defined before the table, which copies it.
const QVariant ShownText;  // the combo's own text when loading starts

const Entry entries[KeyCount] = {
    {"WorkMode", QMetaType::Int, 0, 0, Choices::ModeCount - 1, true},
    {"StartMode", QMetaType::Int, 0, 0, Choices::StartModeCount - 1, true},
    {"Brightness", QMetaType::Int, 192, 0, 255},
    {"Saturation", QMetaType::Int, 96, 0, 255},
    {"Red", QMetaType::Int, 128, 0, 255},
    {"Green", QMetaType::Int, 128, 0, 255},
    {"Blue", QMetaType::Int, 128, 0, 255},
    {"Threshold", QMetaType::Int, 0, 0, 255},
    {"onLumivex", QMetaType::Bool, false},
    {"Delay", QMetaType::Int, 40, 1, 2000},
    {"Channels", QMetaType::Int, 24, 1, 42},
    {"ViewZoneOnPreview", QMetaType::Bool, false},
    {"ViewGridOnPreview", QMetaType::Bool, false},
    {"StepGrid", QMetaType::Int, 5, 1, 100},
    {"Hotkey", QMetaType::QString, QStringLiteral("Ctrl+Alt+F")},
    {"HotkeyMode", QMetaType::QString, QStringLiteral("Ctrl+Alt+M")},
    {"ComPort", QMetaType::QString, ShownText},
    // A controller only finds its frames in 8 data bits (with 7 every 0xFF
    // start byte arrives as 0x7F), and 115200 baud carries a frame in a few
    // milliseconds; these two are what a first start offers.
    {"BaudRate", QMetaType::QString, QStringLiteral("115.200")},
    {"DataBits", QMetaType::QString, QStringLiteral("8 bits")},
    {"StopBits", QMetaType::QString, ShownText},
    {"Parity", QMetaType::QString, ShownText},
    {"FlowControl", QMetaType::QString, ShownText},
    {"Screen", QMetaType::QString, ShownText},
    {"DTR", QMetaType::Bool, false},
    {"RTS", QMetaType::Bool, false},
    {"ScreenCastToken", QMetaType::QString, QString()},
    {"LedLayout", QMetaType::QString, QStringLiteral("zones")},
    {"LedsTop", QMetaType::Int, 0, 0, 500},
    {"LedsRight", QMetaType::Int, 0, 0, 500},
    {"LedsBottom", QMetaType::Int, 0, 0, 500},
    {"LedsLeft", QMetaType::Int, 0, 0, 500},
    {"LedBottomGap", QMetaType::Int, 0, 0, 500},
    {"LedStart", QMetaType::QString, QStringLiteral("bottom-left")},
    {"LedDirection", QMetaType::QString, QStringLiteral("clockwise")},
    {"LedDepth", QMetaType::Int, 10, 1, 50},
    {"Output", QMetaType::QString, QStringLiteral("serial")},
    {"OutputHost", QMetaType::QString, QString()},
    // 0: the chosen output's own port. A number no port has gives that too:
    // 65535 instead of 70000 would send to a port nothing listens on.
    {"OutputPort", QMetaType::Int, 0, 0, 65535, false, true},
    {"WledTimeout", QMetaType::Int, 2, 1, 255},
    {"E131Universe", QMetaType::Int, 1, 1, 63999},
    {"E131Cid", QMetaType::QString, QString()},
    {"ColorOrder", QMetaType::QString, QStringLiteral("RGB")},
    {"DarkWhenOff", QMetaType::Bool, true},
    {"DarkWhenLocked", QMetaType::Bool, true},
    {"Reconnect", QMetaType::Bool, true},
    {"Smoothing", QMetaType::Int, 0, 0, 2000},
    {"Gamma", QMetaType::Double, 1.0},
    {"BlackBars", QMetaType::Bool, false},
    // "Light N": the number is the reader's.
    {"LightName", QMetaType::QString, ShownText},
    {"Name", QMetaType::QString, ShownText},
    {"Enabled", QMetaType::Bool, true},
    {"ScreenName", QMetaType::QString, QString()},
    {"MaxCurrent", QMetaType::Int, 0, 0, 100000},
    {"LedCurrent", QMetaType::Int, 60, 1, 200},
    {"OutputDelay", QMetaType::Int, 0, 0, 1000},
    {"WhiteBalance", QMetaType::QString, QStringLiteral("255,255,255")},
    {"MqttHost", QMetaType::QString, QString()},
    // 0: MQTT's own port, 1883 or with TLS 8883.
    {"MqttPort", QMetaType::Int, 0, 0, 65535},
    {"MqttTls", QMetaType::Bool, false},
    {"MqttCaFile", QMetaType::QString, QString()},
    {"MqttUser", QMetaType::QString, QString()},
    // Empty: "lumivex/<host name>".
    {"MqttTopic", QMetaType::QString, QString()},
    {"MqttDiscovery", QMetaType::Bool, true},
    {"MqttPasswordFile", QMetaType::QString, QString()},
    {"MqttId", QMetaType::QString, QString()},
    {"Profile", QMetaType::QString, QStringLiteral("Default")},
    {"ProfileRules", QMetaType::QString, QString()},
    {"HotkeyProfile", QMetaType::QString, QStringLiteral("Ctrl+Alt+P")},
};

const int ZoneGeometryFallback = 0;
const int ZoneBrightnessFallback = 100;

// The text of a value the variant gives as a number or a word; a list
// (a value with commas) is none of them.
QString plainText(const QVariant &stored)
{
    return stored.typeId() == QMetaType::QStringList ? QString() : stored.toString();
}

} // namespace

QString keyName(Key key)
{
    return QLatin1String(entry(key).name);
}

QString writtenText(const QSettings &settings, const QString &name)
{
    const QVariant stored = settings.value(name);
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList().join(QStringLiteral(", "));
    return stored.toString();
}

void noteAdjusted(Adjustments *adjusted, const QSettings &settings, const QString &name, Adjustment::Used kind,
                  const QString &used)
{
    if (!adjusted)
        return;
    const QString group = settings.group();
    adjusted->append({group.isEmpty() ? name : group + QLatin1Char('/') + name, writtenText(settings, name), kind,
                      kind == Adjustment::Used::Value ? used : QString()});
}

const Entry &entry(Key key)
{
    // No range check: KeyCount itself would read past the table.
    return entries[key];
}

QString zoneKey(int row, int column)
{
    // Row 3 gives "Zone_3_0" for column 0 and "Zone_3_Brightness" for column 4. Changing either
    // form would orphan the zones in existing files.
    if (column == ZoneBrightnessColumn)
        return QStringLiteral("Zone_%1_Brightness").arg(row);
    return QStringLiteral("Zone_%1_%2").arg(row).arg(column);
}

int zoneFallback(int column)
{
    return column == ZoneBrightnessColumn ? ZoneBrightnessFallback : ZoneGeometryFallback;
}

int bounded(Key key, int value)
{
    const Entry &e = entry(key);
    if (e.high < e.low)
        return value;
    if (e.outsideIsNone)
        return value < e.low || value > e.high ? -1 : value;
    if (e.outsideIsFallback)
        return value < e.low || value > e.high ? e.fallback.toInt() : value;
    return std::clamp(value, e.low, e.high);
}

bool isFirstStart(const QSettings &settings)
{
    if (!QFileInfo::exists(settings.fileName()))
        return true;
    if (settings.status() != QSettings::NoError)
        return false;
    static const Key storedUnasked[] = {WorkMode, Brightness, Saturation, Red, Green, Blue, Threshold,
                                        Smoothing, Gamma, ScreenCastToken};
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        bool known = false;
        for (Key k : storedUnasked)
            known = known || key == keyName(k);
        // The profiles' sliders are stored as they change too.
        known = known || key == keyName(ProfileKey) || key.startsWith(QLatin1String("Profile_"));
        if (!known)
            return false;
    }
    return true;
}

int firstStartZone(int row, int column)
{
    // Left, top, width, height in percent of the screen.
    static const int zones[ZoneRows][4] = {
        {0, 66, 10, 34}, {0, 33, 10, 33}, {0, 0, 10, 33},                      // left edge, upwards
        {0, 0, 25, 10}, {25, 0, 25, 10}, {50, 0, 25, 10}, {75, 0, 25, 10},     // top edge, left to right
        {90, 0, 10, 33}, {90, 33, 10, 33}, {90, 66, 10, 34},                   // right edge, downwards
        {75, 90, 25, 10}, {50, 90, 25, 10}, {25, 90, 25, 10}, {0, 90, 25, 10}, // bottom edge, right to left
    };
    if (row < 0 || row >= ZoneRows || column < 0 || column >= ZoneColumns)
        return 0;
    // The array has only four columns, so brightness must be answered before the lookup.
    return column == ZoneBrightnessColumn ? ZoneBrightnessFallback : zones[row][column];
}

int readInt(const QSettings &settings, Key key, Adjustments *adjusted)
{
    return readInt(settings, key, entry(key).fallback.toInt(), adjusted);
}

int readInt(const QSettings &settings, Key key, int fallback, Adjustments *adjusted)
{
    Q_ASSERT(entry(key).type == QMetaType::Int);
    const Entry &e = entry(key);
    const QVariant stored = settings.value(keyName(key));
    if (!stored.isValid())
        return bounded(key, fallback);
    bool ok = false;
    const int value = plainText(stored).toInt(&ok);
    const int used = bounded(key, value);
    if (!ok || used != value) {
        if (e.outsideIsNone && used == -1)
            noteAdjusted(adjusted, settings, keyName(key), Adjustment::Used::None);
        else if (e.outsideIsFallback && used == e.fallback.toInt())
            noteAdjusted(adjusted, settings, keyName(key), Adjustment::Used::Default);
        else
            noteAdjusted(adjusted, settings, keyName(key), Adjustment::Used::Value, QString::number(used));
    }
    return used;
}

bool readBool(const QSettings &settings, Key key, Adjustments *adjusted)
{
    Q_ASSERT(entry(key).type == QMetaType::Bool);
    const QVariant stored = settings.value(keyName(key));
    if (!stored.isValid())
        return entry(key).fallback.toBool();
    const bool value = stored.toBool();
    // The toolkit takes every text but "", "0" and "false" for true, "no" and "off" too.
    static const QStringList plain{QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("1"),
                                   QStringLiteral("0")};
    if (stored.typeId() != QMetaType::Bool && !plain.contains(plainText(stored).trimmed().toLower()))
        noteAdjusted(adjusted, settings, keyName(key), Adjustment::Used::Value,
                     value ? QStringLiteral("true") : QStringLiteral("false"));
    return value;
}

double readDouble(const QSettings &settings, Key key, double low, double high, int decimals,
                  Adjustments *adjusted)
{
    Q_ASSERT(entry(key).type == QMetaType::Double);
    const QVariant stored = settings.value(keyName(key));
    if (!stored.isValid())
        return entry(key).fallback.toDouble();
    bool ok = false;
    const double v = plainText(stored).toDouble(&ok);
    double used = entry(key).fallback.toDouble();
    // Not a number (NaN included) gives the default.
    if (ok && v == v) {
        double scale = 1;
        for (int i = 0; i < decimals; ++i)
            scale *= 10;
        used = qRound(std::clamp(v, low, high) * scale) / scale;
    }
    if (!ok || !(v == v) || used != v)
        noteAdjusted(adjusted, settings, keyName(key), Adjustment::Used::Value, QString::number(used, 'f', decimals));
    return used;
}

int readWord(const QSettings &settings, Key key, const QStringList &items, Adjustments *adjusted)
{
    Q_ASSERT(entry(key).type == QMetaType::QString);
    const QVariant stored = settings.value(keyName(key));
    const int at = Choices::find(items, plainText(stored).trimmed());
    if (at >= 0)
        return at;
    if (stored.isValid())
        noteAdjusted(adjusted, settings, keyName(key), Adjustment::Used::Value, entry(key).fallback.toString());
    return Choices::find(items, entry(key).fallback.toString());
}

QString readText(const QSettings &settings, Key key, const QString &shownText)
{
    Q_ASSERT(entry(key).type == QMetaType::QString);
    const QVariant &fallback = entry(key).fallback;
    const QVariant value = settings.value(keyName(key), fallback.isValid() ? fallback : QVariant(shownText));
    // The INI format reads a text with commas written without quotes
    // ("Screen=0,1", as typed by hand) as a list; its parts are the text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

int readZone(const QSettings &settings, int row, int column, Adjustments *adjusted)
{
    return readZone(settings, row, column, zoneFallback(column), adjusted);
}

int readZone(const QSettings &settings, int row, int column, int fallback, Adjustments *adjusted)
{
    const QString name = zoneKey(row, column);
    const QVariant stored = settings.value(name);
    if (!stored.isValid())
        return fallback;
    // Any integer is a zone cell's; text that is no number gives 0.
    bool ok = false;
    const int value = plainText(stored).toInt(&ok);
    if (!ok)
        noteAdjusted(adjusted, settings, name, Adjustment::Used::Value, QString::number(value));
    return value;
}

const QVector<Key> &lightKeys()
{
    static const QVector<Key> keys{
        LightName, Name, Enabled, Screen, ScreenName, Channels, LedLayoutKey, LedsTop, LedsRight, LedsBottom,
        LedsLeft, LedBottomGap, LedStart, LedDirection, LedDepth, Output, ComPort, BaudRate, DataBits, Parity,
        StopBits, FlowControl, DTR, RTS, OutputHost, OutputPort, WledTimeout, E131Universe, E131Cid,
        ColorOrderKey, Gamma, MaxCurrent, LedCurrent, OutputDelayKey, WhiteBalanceKey,
    };
    return keys;
}

QString lightGroup(int number)
{
    return QStringLiteral("Light%1").arg(number);
}

namespace {

// The number of a numbered group: `low` … `high` for one whose name is
// `groupOf` of it; 0 for a name `pattern` does not take; -1 for any other.
int numberOfGroup(const QString &group, const QRegularExpression &pattern, int low, int high,
                  QString (*groupOf)(int))
{
    const QRegularExpressionMatch m = pattern.match(group);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    return ok && n >= low && n <= high && group == groupOf(n) ? n : -1;
}

} // namespace

int lightOfGroup(const QString &group)
{
    static const QRegularExpression lightN(QStringLiteral("^Light([0-9]+)$"));
    return numberOfGroup(group, lightN, 2, 8, lightGroup);
}

QString profileGroup(int number)
{
    return QStringLiteral("Profile_%1").arg(number);
}

int profileOfGroup(const QString &group)
{
    static const QRegularExpression profileN(QStringLiteral("^Profile_([0-9]+)$"));
    return numberOfGroup(group, profileN, 2, 32, profileGroup);
}

void write(QSettings &settings, Key key, const QVariant &value)
{
    // The variant must hold exactly the table's type; an int passed for a Bool key stops a debug
    // build here.
    Q_ASSERT(value.metaType().id() == entry(key).type);
    settings.setValue(keyName(key), value);
}

void writeUnlessDefault(QSettings &settings, Key key, const QVariant &value)
{
    if (value == entry(key).fallback && !settings.contains(keyName(key)))
        return;
    write(settings, key, value);
}

void writeZone(QSettings &settings, int row, int column, const QVariant &value)
{
    // Changes the settings object only; the zone saves sync once after all cells are set.
    settings.setValue(zoneKey(row, column), value);
}

} // namespace SettingsTable
