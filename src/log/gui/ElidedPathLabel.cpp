/*
 * Draws the label's text cut in the middle to fit the contents width, and asks for zero minimum
 * width so that layouts may shrink it.
 */
#include "log/gui/ElidedPathLabel.h"

#include <QPainter>

QSize TElidedPathLabel::minimumSizeHint() const { return QSize(0, QLabel::minimumSizeHint().height()); }

void TElidedPathLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = contentsRect();
  painter.setPen(palette().color(foregroundRole()));
  painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
}
