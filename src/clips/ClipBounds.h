#pragma once
// Where a proof clip lies, in whole milliseconds: from the item's start minus the margin to its start
// plus its time on air rounded up to whole seconds plus the margin, and the splitter's offsets into the
// recordings. All of it integer arithmetic, so that a whole second is never gained or lost to the
// rounding of day fractions.
#include <QString>

#include "support/DateTime.h"

// Time on air (a fraction of a day) that a clip can be cut for: more than nothing and at most one day.
bool ValidClipDuration(double duration);

struct TClipSpan {
  long long startMs = 0;  // milliseconds since 30 December 1899
  long long endMs = 0;
  TDateTime Start() const { return TDateTime::FromMilliseconds(startMs); }
  TDateTime End() const { return TDateTime::FromMilliseconds(endMs); }
};

TClipSpan ClipSpan(TDateTime start, double duration, int margin);

// A: the clip's start from the first recording's start, in seconds rounded down; B: its end from the
// first recording's start, rounded up; C: its end from the second recording's start, rounded up.
// The splitter's stretch of whole seconds, "%TIEMPOS%": start + ":" + end.
inline QString Tiempos(long long start, long long end) { return QStringLiteral("%1:%2").arg(start).arg(end); }

struct TClipOffsets {
  long long a = 0;
  long long b = 0;
  long long c = 0;
  QString Tiempos() const { return ::Tiempos(a, b); }
};

TClipOffsets ClipOffsets(const TClipSpan& span, TDateTime start1, TDateTime start2);
