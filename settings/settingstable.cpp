#include "settings/settingstable.h"

#include "settings/choices.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace SettingsTable {

namespace {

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
    // 0: the chosen output's own port.
    {"OutputPort", QMetaType::Int, 0, 0, 65535},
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
};

const int ZoneGeometryFallback = 0;
const int ZoneBrightnessFallback = 100;

QString keyName(Key key)
{
    return QLatin1String(entry(key).name);
}

} // namespace

const Entry &entry(Key key)
{
    return entries[key];
}

QString zoneKey(int row, int column)
{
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
    return column == ZoneBrightnessColumn ? ZoneBrightnessFallback : zones[row][column];
}

int readInt(const QSettings &settings, Key key)
{
    Q_ASSERT(entry(key).type == QMetaType::Int);
    return bounded(key, settings.value(keyName(key), entry(key).fallback).toInt());
}

bool readBool(const QSettings &settings, Key key)
{
    Q_ASSERT(entry(key).type == QMetaType::Bool);
    return settings.value(keyName(key), entry(key).fallback).toBool();
}

double readDouble(const QSettings &settings, Key key, double low, double high)
{
    Q_ASSERT(entry(key).type == QMetaType::Double);
    bool ok = false;
    const double v = settings.value(keyName(key)).toDouble(&ok);
    // Not a number (NaN included) gives the default.
    if (!ok || !(v == v))
        return entry(key).fallback.toDouble();
    return std::clamp(v, low, high);
}

int readWord(const QSettings &settings, Key key, const QStringList &items)
{
    Q_ASSERT(entry(key).type == QMetaType::QString);
    const int at = Choices::find(items, settings.value(keyName(key)).toString().trimmed());
    return at >= 0 ? at : Choices::find(items, entry(key).fallback.toString());
}

QString readText(const QSettings &settings, Key key, const QString &shownText)
{
    Q_ASSERT(entry(key).type == QMetaType::QString);
    const QVariant &fallback = entry(key).fallback;
    return settings.value(keyName(key), fallback.isValid() ? fallback : QVariant(shownText)).toString();
}

int readZone(const QSettings &settings, int row, int column)
{
    return settings.value(zoneKey(row, column), zoneFallback(column)).toInt();
}

void write(QSettings &settings, Key key, const QVariant &value)
{
    Q_ASSERT(value.metaType().id() == entry(key).type);
    settings.setValue(keyName(key), value);
}

void writeZone(QSettings &settings, int row, int column, const QVariant &value)
{
    settings.setValue(zoneKey(row, column), value);
}

} // namespace SettingsTable
