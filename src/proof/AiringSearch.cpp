/*
 * Looks in the recordings around a logged spot for where its reference audio really starts. A
 * stretch widened by the search seconds on both sides is cut to a scratch file and matched, and
 * the scratch file is removed. When that cut fails or finds nothing, the search is tried once more
 * on the part of the stretch that lies inside the recording holding the logged start.
 */
#include "proof/AiringSearch.h"

#include <QFile>
#include <algorithm>

#include "clips/AureviaUtils.h"
#include "clips/ClarigosUtils.h"
#include "clips/ClipBounds.h"
#include "clips/ClipPaths.h"
#include "clips/ClipScratch.h"
#include "match/AudioMatch.h"
#include "support/DebugLog.h"

namespace {
constexpr double kMsPerDay = 86400000.0;

// The stretch [fromMs, toMs) of the recordings cut into a scratch file and searched; the spot's start
// when it lies there whole.
std::optional<TDateTime> SearchStretch(const TClipRequest& logged, long long fromMs, long long toMs,
                                       const TReferenceAudio& reference, double threshold,
                                       const TSplitterLimits& limits) {
  // An empty stretch, which the fallback's clipped stretch can be, is not searched.
  if (toMs <= fromMs) return std::nullopt;
  const TClipRequest request{logged.root, JoinedRecordingName(logged.outFile, ClipTempFolder()), 0,
                             double(toMs - fromMs) / kMsPerDay, TDateTime::FromMilliseconds(fromMs)};
  TClipCut cut(request, limits);
  QStringList errors;
  std::optional<TDateTime> aired;
  if (cut.Run(errors)) {
    const TAudioMatch match = MatchClip(reference, cut.OutFile(), threshold);
    // Only a full `coincide` counts; the match's start is measured from the scratch clip's start,
    // so it is added to that for the time on air.
    if (match.verdict == TMatchVerdict::Coincide && match.startMs)
      aired = TDateTime::FromMilliseconds(Milliseconds(cut.ClipStart()) + *match.startMs);
  } else {
    WriteLog(QStringLiteral("FindAiring -> ") + logged.outFile + QStringLiteral(": ") +
             errors.join(QStringLiteral(" ")));
  }
  QFile::remove(cut.OutFile());
  return aired;
}
}  // namespace

std::optional<TDateTime> FindAiring(const TClipRequest& logged, int searchSeconds,
                                    const TReferenceAudio& reference, double threshold,
                                    const TSplitterLimits& limits) {
  if (searchSeconds <= 0) return std::nullopt;
  const TClipSpan item = ClipSpan(logged.start, logged.duration, 0);
  // With 30 seconds around a spot logged from 10:00:00 to 10:00:30, the stretch runs from 09:59:30
  // to 10:01:00.
  const long long fromMs = item.startMs - searchSeconds * 1000LL;
  const long long toMs = item.endMs + searchSeconds * 1000LL;
  if (auto aired = SearchStretch(logged, fromMs, toMs, reference, threshold, limits)) return aired;
  // A stretch reaching into a recording that is missing: the one that holds the logged start alone.
  TDateTime fileStart;
  int count = 0;
  QString file;
  BuscarArchivoOyentor(logged.root, fileStart, count, file, logged.start);
  if (file.isEmpty()) return std::nullopt;
  QString error;
  const double seconds = DuracionArchivo(file, error);
  if (!error.isEmpty()) return std::nullopt;
  const long long recordingMs = Milliseconds(fileStart);
  const long long fromInside = std::max(fromMs, recordingMs);
  const long long toInside = std::min(toMs, recordingMs + MillisecondsOfSeconds(seconds));
  // The recording covers the whole stretch, so the first search already saw the same audio and
  // nothing new is left to try.
  if (fromInside == fromMs && toInside == toMs) return std::nullopt;
  return SearchStretch(logged, fromInside, toInside, reference, threshold, limits);
}
