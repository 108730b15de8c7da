/*
 * Paints a rounded panel: each paint builds the outline from the stored arc and corner flags,
 * fills it with the background, adds a white highlight clipped to the upper-left triangle when
 * raised, then draws the border. Every setter stores its value and calls update(), so painting
 * always reads the current fields and no setter paints directly.
 */
#include "forms/gui/CoolPanel.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
// The outline of rect with an arc of the given size at each rounded corner.
QPainterPath Outline(const QRectF& r, qreal arc, TCoolPanel::Corners corners) {
  // d is the size of each corner's arc box, so the radius is d/2; it is capped by the rect, so a
  // 20 arc in a panel 12 wide becomes 12, and a d of 0 or less makes every corner square.
  const qreal d = std::min({arc, r.width(), r.height()});
  QPainterPath path;
  auto corner = [&](TCoolPanel::Corner c) { return d > 0 && corners.testFlag(c); };
  // Starts d/2 along the top edge, past the top-left arc, so the last arc ends back on this point;
  // the path then runs clockwise.
  path.moveTo(r.left() + (corner(TCoolPanel::TopLeft) ? d / 2 : 0), r.top());
  if (corner(TCoolPanel::TopRight))
    path.arcTo(r.right() - d, r.top(), d, d, 90, -90);
  else
    path.lineTo(r.topRight());
  if (corner(TCoolPanel::BottomRight))
    path.arcTo(r.right() - d, r.bottom() - d, d, d, 0, -90);
  else
    path.lineTo(r.bottomRight());
  if (corner(TCoolPanel::BottomLeft))
    path.arcTo(r.left(), r.bottom() - d, d, d, 270, -90);
  else
    path.lineTo(r.bottomLeft());
  if (corner(TCoolPanel::TopLeft))
    path.arcTo(r.left(), r.top(), d, d, 180, -90);
  else
    path.lineTo(r.topLeft());
  path.closeSubpath();
  return path;
}
}  // namespace

TCoolPanel::TCoolPanel(QWidget* parent) : QWidget(parent) {}

void TCoolPanel::SetBackground(const QColor& color) {
  background_ = color;
  update();
}

void TCoolPanel::SetBorderColor(const QColor& color) {
  border_ = color;
  update();
}

void TCoolPanel::SetCornerArc(int arc) {
  arc_ = std::max(0, arc);
  update();
}

void TCoolPanel::SetRoundedCorners(Corners corners) {
  corners_ = corners;
  update();
}

void TCoolPanel::SetDrawnSides(Qt::Edges sides) {
  sides_ = sides;
  update();
}

void TCoolPanel::SetRaised(bool raised) {
  raised_ = raised;
  update();
}

void TCoolPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts 1-pixel lines on pixel centres, so antialiased strokes stay sharp
  // and inside the widget.
  const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QPainterPath shape = Outline(outer, arc_, corners_);
  p.fillPath(shape, background_);
  if (raised_) {
    // Light falls from the top left: a highlight inside the upper-left half of the outline.
    p.save();
    p.setClipRegion(QRegion(QPolygon({QPoint(0, 0), QPoint(width(), 0), QPoint(0, height())})));
    // The inner outline lies one pixel in with its arc shrunk by 2 to stay concentric; an arc_
    // below 3 gives a d of 0 or less there, so those corners are drawn square.
    p.strokePath(Outline(outer.adjusted(1, 1, -1, -1), arc_ - 2, corners_), QPen(Qt::white, 1));
    p.restore();
  }
  const QPen pen(border_, 1);
  // Only with all four sides on does the border follow the rounded outline; any other set draws
  // the chosen sides as straight lines along the outer rect, ignoring the arcs.
  if (sides_ == (Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge)) {
    p.strokePath(shape, pen);
    return;
  }
  p.setPen(pen);
  if (sides_.testFlag(Qt::LeftEdge)) p.drawLine(outer.topLeft(), outer.bottomLeft());
  if (sides_.testFlag(Qt::TopEdge)) p.drawLine(outer.topLeft(), outer.topRight());
  if (sides_.testFlag(Qt::RightEdge)) p.drawLine(outer.topRight(), outer.bottomRight());
  if (sides_.testFlag(Qt::BottomEdge)) p.drawLine(outer.bottomLeft(), outer.bottomRight());
}
