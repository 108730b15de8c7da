/*
 * Paints a single level meter. The setters keep level_ between the bounds and schedule a repaint.
 * paintEvent turns level, bounds and zone percents into pixel edges of a TZoneBar for the vertical
 * or horizontal style, then draws the border, the zones and optional ticks in that order. Clicks
 * are only reported through the two signals.
 */
#include "audio/gui/MvkLevel.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "audio/gui/ZoneBar.h"

// The default size suits the default vertical style.
TMvkLevel::TMvkLevel(QWidget* parent) : QWidget(parent) { resize(15, 100); }

void TMvkLevel::SetTickHeight(int value) {
  if (value == tickHeight_) return;
  tickHeight_ = value;
  update();
}

void TMvkLevel::SetBorderStyle(TBorderStyle value) {
  if (value == borderStyle_) return;
  borderStyle_ = value;
  update();
}

void TMvkLevel::SetLevel(int value) {
  // The equality test runs on the raw value, before clamping.
  if (value == level_) return;
  // The upper bound is max(min, max), so std::clamp always gets lo no greater than hi.
  level_ = std::clamp(value, minValue_, std::max(minValue_, maxValue_));
  update();
}

void TMvkLevel::SetMaxValue(int value) {
  // A new maximum pulls a higher level down to it; a maximum below the minimum is raised to the
  // minimum.
  maxValue_ = value;
  if (value < level_) level_ = value;
  if (maxValue_ < minValue_) maxValue_ = minValue_;
  update();
}

void TMvkLevel::SetMinValue(int value) {
  // A new minimum lifts a lower level up to it; if the maximum now lies below, the minimum drops
  // to the maximum.
  minValue_ = value;
  if (level_ < value) level_ = value;
  if (maxValue_ < minValue_) minValue_ = maxValue_;
  update();
}

void TMvkLevel::SetHiLevelColor(const QColor& color) {
  hiColor_ = color;
  update();
}
void TMvkLevel::SetLowLevelColor(const QColor& color) {
  lowColor_ = color;
  update();
}
void TMvkLevel::SetMidLevelColor(const QColor& color) {
  midColor_ = color;
  update();
}
void TMvkLevel::SetHiLevelPercent(int value) {
  hiPercent_ = value;
  update();
}
void TMvkLevel::SetMidLevelPercent(int value) {
  midPercent_ = value;
  update();
}
void TMvkLevel::SetStyle(TLevelStyle value) {
  style_ = value;
  update();
}

int TMvkLevel::Inset() const {
  switch (borderStyle_) {
    case bsLowered:
    case bsRaised:
      return 2;
    case bsFlat:
      return 1;
    case bsNone:
      return 0;
  }
  return 0;
}

void TMvkLevel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int d = Inset();
  const double range = maxValue_ - minValue_;
  TZoneBar bar;
  bar.value = level_ - minValue_;
  bar.range = range;
  bar.hiPercent = hiPercent_;
  bar.midPercent = midPercent_;
  if (style_ == lsVertical) {
    const int e = height();
    const int inner = e - 2 * d;
    bar.upright = true;
    bar.crossFrom = d;
    bar.crossTo = width() - d;
    bar.fullEnd = d;
    bar.emptyEnd = height() - d;
    // Vertical edges count from the top. Height 100, inset 2, bounds 0..90 and level 45 give inner
    // 96 and a level edge at 100+2-48 = 54. Hi 25 % puts the hi edge at 2+24 = 26, and mid 20 %
    // puts the mid edge at 2+round(43.2) = 45.
    bar.levelEdge = range <= 0 ? d : e + d - RoundHalfEven(inner * bar.value / range);
    bar.hiEdge = hiPercent_ <= 0 ? d : d + RoundHalfEven(inner * hiPercent_ / 100.0);
    bar.midEdge =
        midPercent_ <= 0 ? bar.hiEdge : d + RoundHalfEven(inner * (hiPercent_ + midPercent_) / 100.0);
  } else {
    const int e = width();
    const int inner = e - 2 * d;
    bar.upright = false;
    bar.crossFrom = d;
    bar.crossTo = height() - d;
    bar.fullEnd = width() - d;
    bar.emptyEnd = d;
    // Horizontal bars fill from the left and put the hi zone at the right. Width 100, inset 2 and
    // level 45 of 90 give a level edge at 48-2 = 46, a hi edge at 98-24 = 74 and a mid edge at
    // 98-43 = 55.
    bar.levelEdge = range <= 0 ? width() - d : RoundHalfEven(inner * bar.value / range) - d;
    bar.hiEdge = hiPercent_ <= 0 ? width() - d : width() - d - RoundHalfEven(inner * hiPercent_ / 100.0);
    bar.midEdge = midPercent_ <= 0 ? bar.hiEdge
                                   : width() - d - RoundHalfEven(inner * (hiPercent_ + midPercent_) / 100.0);
  }
  // The border goes first, so zones and ticks paint over its inner area, including the flat
  // style's window-coloured fill.
  PaintBorder(painter);
  PaintZones(painter, bar, {lowColor_, midColor_, hiColor_});
  if (tickHeight_ > 0) PaintTicks(painter);
}

void TMvkLevel::PaintBorder(QPainter& painter) {
  const int w = width();
  const int h = height();
  const QColor grey(128, 128, 128), white(255, 255, 255), dark(64, 64, 64), light(212, 208, 200);
  // Draws two nested one-pixel rectangles, each with a top-left and a bottom-right colour; lowered
  // puts the darker colours top-left, raised bottom-right.
  auto edges = [&](const QColor& outerTopLeft, const QColor& outerBottomRight, const QColor& innerTopLeft,
                   const QColor& innerBottomRight) {
    painter.setPen(outerTopLeft);
    painter.drawLine(0, h - 2, 0, 0);
    painter.drawLine(0, 0, w - 2, 0);
    painter.setPen(outerBottomRight);
    painter.drawLine(w - 1, 0, w - 1, h - 1);
    painter.drawLine(w - 1, h - 1, 0, h - 1);
    painter.setPen(innerTopLeft);
    painter.drawLine(1, h - 3, 1, 1);
    painter.drawLine(1, 1, w - 3, 1);
    painter.setPen(innerBottomRight);
    painter.drawLine(w - 2, 1, w - 2, h - 2);
    painter.drawLine(w - 2, h - 2, 1, h - 2);
  };
  switch (borderStyle_) {
    case bsLowered:
      edges(grey, white, dark, light);
      break;
    case bsRaised:
      edges(white, grey, light, dark);
      break;
    case bsFlat:
      painter.setPen(Qt::black);
      painter.setBrush(palette().window());
      painter.drawRect(0, 0, w - 1, h - 1);
      break;
    case bsNone:
      break;
  }
  // The pen is cleared so the zone fills draw without outlines.
  painter.setPen(Qt::NoPen);
}

void TMvkLevel::PaintTicks(QPainter& painter) {
  const int d = Inset();
  const int step = tickHeight_ + 1;
  painter.setPen(Qt::black);
  if (style_ == lsVertical) {
    // Vertical ticks count up from the bottom inner row every tickHeight+1 pixels, so a tick
    // always sits on that bottom row.
    for (int y = height() - d - 1; y >= d; --y)
      if ((height() - d - 1 - y) % step == 0) painter.drawLine(d, y, width() - d - 1, y);
  } else {
    // Horizontal ticks fall where x is a multiple of the step in widget coordinates, not counted
    // from the inset.
    for (int x = d; x <= width() - d - 1; ++x)
      if (x % step == 0) painter.drawLine(x, d, x, height() - d - 1);
  }
}

void TMvkLevel::mouseReleaseEvent(QMouseEvent* event) {
  // OnClick fires only when the button is released inside the widget.
  if (rect().contains(event->position().toPoint())) emit OnClick(this);
  QWidget::mouseReleaseEvent(event);
}

void TMvkLevel::mouseDoubleClickEvent(QMouseEvent* event) {
  emit OnDblClick(this);
  QWidget::mouseDoubleClickEvent(event);
}
