/*
 * Supplies the steps by which an item view edits a cell in place: make a spin box, fill it from
 * the model's edit role, write its number back and keep it over the cell.
 */
#include "views/spinboxdelegate.h"

#include <QSpinBox>

SpinBoxDelegate::SpinBoxDelegate(QObject *parent)
    : QItemDelegate(parent)
{
}

QWidget *SpinBoxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                       const QModelIndex &) const
{
    auto *editor = new QSpinBox(parent);
    editor->setMinimum(0);
    editor->setMaximum(200);
    return editor;
}

void SpinBoxDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const int value = index.model()->data(index, Qt::EditRole).toInt();
    // The box clamps to its range, so a stored 250 shows as 200, and text that is no number shows
    // as 0.
    static_cast<QSpinBox *>(editor)->setValue(value);
}

void SpinBoxDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                   const QModelIndex &index) const
{
    auto *spinBox = static_cast<QSpinBox *>(editor);
    // Typed text that the box has not parsed yet becomes its value here; otherwise the model could
    // get the number from before the typing.
    spinBox->interpretText();
    model->setData(index, spinBox->value(), Qt::EditRole);
}

void SpinBoxDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                           const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}
