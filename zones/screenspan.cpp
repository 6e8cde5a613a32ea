#include "zones/screenspan.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace ScreenSpan {

namespace {

// The window's context, where its texts are translated.
QString notConnected(const QString &screen)
{
    return QCoreApplication::translate("Window", "Screen %1 is not connected.").arg(screen);
}

int findName(const QVector<Screen> &screens, const QString &name)
{
    for (int i = 0; i < screens.size(); ++i) {
        if (screens.at(i).name == name)
            return i;
    }
    return -1;
}

} // namespace

QVector<Screen> desktopScreens()
{
    QVector<Screen> all;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *s : screens)
        all.append({s->name(), s->geometry()});
    return all;
}

QVector<QRect> Span::inSpan() const
{
    QVector<QRect> placed;
    placed.reserve(rects.size());
    for (const QRect &r : rects)
        placed << r.translated(-bounds.topLeft());
    return placed;
}

QStringList splitNames(const QString &screenName)
{
    if (screenName.trimmed().isEmpty())
        return {};
    QStringList names = screenName.split(QLatin1Char(','));
    for (QString &n : names)
        n = n.trimmed();
    return names;
}

QString joinNames(const QStringList &names)
{
    return names.join(QLatin1Char(','));
}

QRect unite(const QVector<QRect> &rects)
{
    QRect all;
    for (const QRect &r : rects) {
        if (!r.isEmpty())
            all = all.isNull() ? r : all.united(r);
    }
    return all;
}

Span resolve(bool all, const QVector<int> &numbers, const QStringList &names, const QVector<Screen> &screens)
{
    Span span;
    if (all) {
        for (int i = 0; i < screens.size(); ++i)
            span.indices << i;
    } else {
        const int chosen = int(std::max(numbers.size(), names.size()));
        for (int place = 0; place < chosen; ++place) {
            const QString name = names.value(place);
            int index = -1;
            if (!name.isEmpty()) {
                index = findName(screens, name);
                if (index < 0) {
                    span.reason = notConnected(name);
                    break;
                }
            } else if (place >= numbers.size()) {
                continue;  // a name left empty past the numbers chooses nothing
            } else {
                const int number = numbers.at(place);
                if (number < 0 || number >= screens.size()) {
                    span.reason = notConnected(QString::number(number));
                    break;
                }
                index = number;
            }
            if (!span.indices.contains(index))
                span.indices << index;
        }
        if (chosen == 0)
            span.reason = QCoreApplication::translate("Window", "No screen is chosen.");
    }
    if (span.reason.isEmpty() && span.indices.isEmpty())
        span.reason = QCoreApplication::translate("Window", "No screen is connected.");
    if (!span.reason.isEmpty()) {
        span.indices.clear();
        return span;
    }
    for (int i : span.indices)
        span.rects << screens.at(i).geometry;
    span.bounds = unite(span.rects);
    return span;
}

} // namespace ScreenSpan
