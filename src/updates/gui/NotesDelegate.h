#pragma once
// Paints a release-notes cell as a picture centred in the cell when the file has notes, and nothing
// when it has none; the notes' text itself is never painted.
#include <QIcon>
#include <QStyledItemDelegate>

class TNotesDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  TNotesDelegate(QIcon picture, QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  QIcon picture_;
};
