/*
 * Paints the item's normal background and selection with the text removed, then draws the picture
 * centred in the cell when the text has anything besides whitespace. sizeHint asks only for room
 * for the picture.
 */
#include "updates/gui/NotesDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {
constexpr int kPictureSize = 16;
}

TNotesDelegate::TNotesDelegate(QIcon picture, QObject* parent)
    : QStyledItemDelegate(parent), picture_(std::move(picture)) {}

void TNotesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
  QStyleOptionViewItem cell(option);
  initStyleOption(&cell, index);
  // Whether there are notes is read before the text is cleared for painting.
  const bool hasNotes = !cell.text.trimmed().isEmpty();
  cell.text.clear();
  // The view's own style is used when there is one, so the cell matches the rest of the grid.
  QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
  if (!hasNotes) return;
  QRect place(0, 0, kPictureSize, kPictureSize);
  place.moveCenter(option.rect.center());
  picture_.paint(painter, place);
}

QSize TNotesDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // With 16-pixel pictures the cell asks for 24 pixels of width and a height of at least 20, or
  // the font's height plus 4 if that is larger.
  return {kPictureSize + 8, std::max(kPictureSize + 4, option.fontMetrics.height() + 4)};
}
