#pragma once
// The three-zone level bar shared by the level meter and the progress control's level bars: a low,
// a middle and a high zone, each dimmed and lit up to the level edge. Coordinates run along the bar's
// axis; the same rules serve an upright bar (empty end at the bottom) and a lying one (empty end left).
#include <QColor>
#include <QPainter>

struct TZoneColors {
  QColor low, mid, hi;
};

// Each of red, green and blue halved; what a zone shows where it is not lit.
QColor DimmedColor(const QColor& color);

struct TZoneBar {
  bool upright = true;
  int crossFrom = 0, crossTo = 0;  // the bar's breadth (x upright, y lying), end exclusive
  int emptyEnd = 0;                // coordinate of the empty end (exclusive edge upright)
  int fullEnd = 0;                 // coordinate of the full end
  int levelEdge = 0;               // L
  int hiEdge = 0;                  // M: where the high zone ends
  int midEdge = 0;                 // O: where the middle zone ends
  double value = 0;                // level above the minimum
  double range = 0;                // maximum minus minimum
  int hiPercent = 25;
  int midPercent = 10;
};

// Rounds half to even, as the bar geometry requires.
int RoundHalfEven(double value);

// Fills the zones with no pen and solid brushes.
void PaintZones(QPainter& painter, const TZoneBar& bar, const TZoneColors& colors);
