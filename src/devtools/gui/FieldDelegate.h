#pragma once
// Cell editors of the developer grids, by field type: a date, time or date-time editor for dates, a
// multi-line editor for memos, a line editor (right-aligned for numbers) for text and numbers. An
// emptied line stores null.
#include <QStyledItemDelegate>

class TFieldDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
};
