// Edits a zone-table cell with a spin box of 0..200.
#ifndef LUMIVEX_SPINBOXDELEGATE_H
#define LUMIVEX_SPINBOXDELEGATE_H

#include <QItemDelegate>

// Keeps no data of its own: the number lives in the model, and in the spin box while a cell is
// open.
class SpinBoxDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit SpinBoxDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // `editor` must be a spin box from createEditor(), since the cast in here relies on it.
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
};

#endif
