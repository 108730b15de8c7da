/*
 * Integer millisecond arithmetic for a clip's window and the splitter's whole-second offsets.
 */
#include "clips/ClipBounds.h"

bool ValidClipDuration(double duration) {
  // The negated test also rejects NaN.
  if (!(duration > 0) || duration > 1.0) return false;
  const long long ms = Milliseconds(duration);
  return ms > 0 && ms <= kMsecPerDay;
}

TClipSpan ClipSpan(TDateTime start, double duration, int margin) {
  const long long startMs = Milliseconds(start);
  const long long seconds = CeilSeconds(Milliseconds(duration));
  // Example: start 10:00:00, duration 29.2 s and margin 2 give 30 whole seconds, so the span runs
  // from 09:59:58 to 10:00:32.
  return {startMs - margin * kMsecPerSecond, startMs + (margin + seconds) * kMsecPerSecond};
}

TClipOffsets ClipOffsets(const TClipSpan& span, TDateTime start1, TDateTime start2) {
  const long long start1Ms = Milliseconds(start1);
  return {FloorSeconds(span.startMs - start1Ms), CeilSeconds(span.endMs - start1Ms),
          CeilSeconds(span.endMs - Milliseconds(start2))};
}
