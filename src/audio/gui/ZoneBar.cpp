#include "audio/gui/ZoneBar.h"

#include <algorithm>
#include <cmath>

QColor DimmedColor(const QColor& color) {
  return QColor(color.red() / 2, color.green() / 2, color.blue() / 2);
}

int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

namespace {
// Fills [from, to) along the axis; nothing when the span is empty or reversed.
void FillSpan(QPainter& painter, const TZoneBar& bar, int from, int to, const QColor& color) {
  if (to <= from) return;
  const QRect rect = bar.upright ? QRect(bar.crossFrom, from, bar.crossTo - bar.crossFrom, to - from)
                                 : QRect(from, bar.crossFrom, to - from, bar.crossTo - bar.crossFrom);
  painter.fillRect(rect, color);
}
// A zone fill between two of its edges, in axis order.
void FillZone(QPainter& painter, const TZoneBar& bar, int a, int b, const QColor& color) {
  FillSpan(painter, bar, std::min(a, b), std::max(a, b), color);
}

// The lit part of a zone: from the level edge to the zone's edge on the empty side.
void FillLit(QPainter& painter, const TZoneBar& bar, int emptySideEdge, const QColor& color) {
  if (bar.upright)
    FillSpan(painter, bar, bar.levelEdge, emptySideEdge, color);
  else
    FillSpan(painter, bar, emptySideEdge, bar.levelEdge, color);
}
}  // namespace

void PaintZones(QPainter& painter, const TZoneBar& bar, const TZoneColors& colors) {
  const double low = (100.0 - bar.hiPercent - bar.midPercent) * bar.range / 100.0;
  const double mid = (100.0 - bar.hiPercent) * bar.range / 100.0;
  const double v = bar.value;

  if (v >= low) {
    FillZone(painter, bar, bar.midEdge, bar.emptyEnd, colors.low);
  } else {
    FillZone(painter, bar, bar.midEdge, bar.emptyEnd, DimmedColor(colors.low));
    if (v > 0) FillLit(painter, bar, bar.emptyEnd, colors.low);
  }
  if (v >= mid) {
    FillZone(painter, bar, bar.hiEdge, bar.midEdge, colors.mid);
  } else {
    FillZone(painter, bar, bar.hiEdge, bar.midEdge, DimmedColor(colors.mid));
    if (v > low) FillLit(painter, bar, bar.midEdge, colors.mid);
  }
  if (v >= bar.range) {
    FillZone(painter, bar, bar.fullEnd, bar.hiEdge, colors.hi);
  } else {
    FillZone(painter, bar, bar.fullEnd, bar.hiEdge, DimmedColor(colors.hi));
    if (v >= mid) FillLit(painter, bar, bar.hiEdge, colors.hi);
  }
}
