#include "zones/screenchoices.h"

#include <QCoreApplication>

#include <algorithm>

namespace ScreenChoices {

namespace {

// The window's context, where its texts are translated.
QString tr(const char *text)
{
    return QCoreApplication::translate("Window", text);
}

bool sideBySide(const QRect &left, const QRect &right)
{
    return right.left() == left.right() + 1 && right.top() <= left.bottom() && left.top() <= right.bottom();
}

} // namespace

QString screenLabel(int number, const ScreenSpan::Screen &screen)
{
    const QString name = screen.name.isEmpty() ? tr("Screen %1").arg(number) : screen.name;
    return tr("%1 (%2 × %3)").arg(name).arg(screen.geometry.width()).arg(screen.geometry.height());
}

QVector<Choice> choices(const QVector<ScreenSpan::Screen> &screens)
{
    QVector<Choice> items;
    for (int i = 0; i < screens.size(); ++i)
        items.append({screenLabel(i, screens.at(i)), false, {i}, {screens.at(i).name}});
    if (screens.size() < 2)
        return items;
    items.append({tr("All screens"), true, {}, {}});

    // Rows of touching screens, each from its leftmost screen: a screen with
    // no left neighbour starts a row, which goes on while a right neighbour
    // follows (the first of them in the toolkit's order, should there be two).
    QVector<QVector<int>> rows;
    for (int i = 0; i < screens.size(); ++i) {
        bool hasLeft = false;
        for (int j = 0; j < screens.size(); ++j)
            hasLeft = hasLeft || (j != i && sideBySide(screens.at(j).geometry, screens.at(i).geometry));
        if (hasLeft)
            continue;
        QVector<int> row{i};
        for (;;) {
            int next = -1;
            for (int j = 0; j < screens.size() && next < 0; ++j) {
                if (!row.contains(j) && sideBySide(screens.at(row.last()).geometry, screens.at(j).geometry))
                    next = j;
            }
            if (next < 0)
                break;
            row << next;
        }
        if (row.size() > 1)
            rows << row;
    }
    std::sort(rows.begin(), rows.end(), [&screens](const QVector<int> &a, const QVector<int> &b) {
        const QRect ga = screens.at(a.first()).geometry, gb = screens.at(b.first()).geometry;
        return ga.top() != gb.top() ? ga.top() < gb.top() : ga.left() < gb.left();
    });

    const int longest = int(screens.size());
    for (int length = 2; length <= longest; ++length) {
        for (const QVector<int> &row : rows) {
            for (int from = 0; from + length <= row.size(); ++from) {
                if (length == screens.size())
                    continue;  // every screen: "All screens"
                Choice c;
                QStringList labels;
                for (int k = from; k < from + length; ++k) {
                    const int n = row.at(k);
                    c.numbers << n;
                    c.names << screens.at(n).name;
                    labels << (screens.at(n).name.isEmpty() ? tr("Screen %1").arg(n) : screens.at(n).name);
                }
                c.label = labels.join(QStringLiteral(" + "));
                items << c;
            }
        }
    }
    return items;
}

} // namespace ScreenChoices
