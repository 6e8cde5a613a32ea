#include "settings/choices.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace Choices {

namespace {
// The window's translation context, in which every one of these texts is found.
QString tr(const char *text)
{
    return QCoreApplication::translate("Window", text);
}
} // namespace

QStringList baudRates()
{
    return {tr("300"), tr("600"), tr("1.200"), tr("2.400"), tr("4.800"), tr("9.600"),
            tr("19.200"), tr("38.400"), tr("57.600"), tr("115.200"), tr("230.400"),
            tr("460.800"), tr("921.600")};
}

QStringList dataBits()
{
    return {tr("7 bits"), tr("8 bits")};
}

QStringList stopBits()
{
    return {tr("1 bit"), tr("2 bits")};
}

QStringList parities()
{
    return {tr("None"), tr("Odd"), tr("Even"), tr("Mark"), tr("Space")};
}

QStringList flowControls()
{
    return {tr("None"), tr("Hardware"), tr("X-On/X-Off")};
}

QStringList screens()
{
    QStringList items;
    const int count = int(QGuiApplication::screens().size());
    for (int i = 0; i < count; ++i)
        items << QStringLiteral("%1").arg(i);
    return items;
}

int find(const QStringList &items, const QString &text)
{
    return int(items.indexOf(text));
}

QString textAt(const QStringList &items, int index)
{
    return items.value(index);
}

} // namespace Choices
