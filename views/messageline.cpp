#include "views/messageline.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

MessageLine::MessageLine(const QStringList &messages, QWidget *parent)
    : QLabel(parent)
    , messages(messages)
{
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MessageLine::clearOnChange(QWidget *page)
{
    const auto clearLine = [this] { clear(); };
    for (QComboBox *w : page->findChildren<QComboBox *>())
        connect(w, &QComboBox::currentIndexChanged, this, clearLine);
    for (QSpinBox *w : page->findChildren<QSpinBox *>())
        connect(w, &QSpinBox::valueChanged, this, clearLine);
    for (QDoubleSpinBox *w : page->findChildren<QDoubleSpinBox *>())
        connect(w, &QDoubleSpinBox::valueChanged, this, clearLine);
    for (QAbstractButton *w : page->findChildren<QAbstractButton *>())
        connect(w, &QAbstractButton::toggled, this, clearLine);
    for (QLineEdit *w : page->findChildren<QLineEdit *>()) {
        // A spin box's own editor is not a field of its own.
        if (!qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
            connect(w, &QLineEdit::textChanged, this, clearLine);
    }
    for (QAbstractItemView *w : page->findChildren<QAbstractItemView *>()) {
        if (w->model())
            connect(w->model(), &QAbstractItemModel::dataChanged, this, clearLine);
    }
}

int MessageLine::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const int inner = qMax(1, width - m.left() - m.right() - 2 * margin());
    int tallest = fontMetrics().height();
    for (const QString &text : messages + QStringList{this->text()}) {
        const QRect r = fontMetrics().boundingRect(QRect(0, 0, inner, 1 << 20), Qt::TextWordWrap | alignment(), text);
        tallest = qMax(tallest, r.height());
    }
    return tallest + m.top() + m.bottom() + 2 * margin();
}

// As wide as the longest message on one line, but no wider than about 60
// characters, and as tall as the messages need there. The layouts ask
// heightForWidth() for the width they give.
QSize MessageLine::sizeHint() const
{
    int widest = 0;
    for (const QString &text : messages + QStringList{this->text()})
        widest = qMax(widest, fontMetrics().horizontalAdvance(text));
    const QMargins m = contentsMargins();
    const int w = qMin(widest, 60 * fontMetrics().averageCharWidth()) + m.left() + m.right() + 2 * margin();
    return QSize(w, heightForWidth(w));
}

QSize MessageLine::minimumSizeHint() const
{
    return QSize(qMin(sizeHint().width(), 10 * fontMetrics().averageCharWidth()), sizeHint().height());
}
