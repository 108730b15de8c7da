#pragma once
// A made clip matched against its spot's own audio: the reference is found for the row (ReferenceLookup.h),
// read once per batch, and looked for in the clip. What the manifest records of it, and the error line of
// a clip whose spot is not in it whole. Safe on any thread.
#include <QString>
#include <QStringList>
#include <optional>

#include "match/AudioMatch.h"
#include "match/ReferenceLookup.h"
#include "support/DateTime.h"

class TReferenceCache;

struct TClipMatch {
  TMatchVerdict verdict = TMatchVerdict::SinReferencia;
  double score = 0;
  std::optional<TDateTime> airedAt;     // the spot's measured start on air
  std::optional<double> offsetSeconds;  // from the logged start to the measured one
  QString reference;                    // the reference file; empty for `sin referencia`
  QString referenceSha256;
  QString detail;
  bool followedAir = false;  // the clip was cut again around the measured airing
  bool Failed() const { return verdict == TMatchVerdict::NoCoincide || verdict == TMatchVerdict::Parcial; }
};

// What the batch's matching needs, taken once before it starts.
struct TMatchPlan {
  TReferenceSources sources;
  double threshold = kDefaultMatchThreshold;
  int searchSeconds = 0;   // how far around the logged time a spot not held whole is looked for
  bool followAir = false;  // a spot found whole there gets its clip cut again around its airing
  bool Active() const { return !sources.Empty(); }
};

// The plan for a station's reference settings, with the INI's threshold and search.
TMatchPlan ReadMatchPlan(const TReferenceSources& sources, bool followAir);

struct TMatchedClip {
  QString file;
  TDateTime clipStart;
  TDateTime airedStart;
  QString boothPath;  // the log's "Archivo"; empty for daily-file sources
  QString key;
  const TMonoSound* sound = nullptr;  // the clip's sound when already decoded; else the file is read
};

// The match in a few words for a table's cell: "sí" or the verdict, and how far from its logged start the
// spot was heard ("sí, +0.02 s", "parcial, +12.00 s", "no coincide").
QString MatchSummary(const TClipMatch& match);

// Matches one clip. A reference that cannot be read is `sin referencia` with an error line saying why.
TClipMatch MatchMadeClip(const TMatchedClip& clip, const TMatchPlan& plan, TReferenceCache& cache,
                         QStringList& errors);

// The spot measured outside the clip: when and how far from the logged start it aired, in the detail too.
void NoteAiring(TClipMatch& match, TDateTime aired, TDateTime logged);

// The line of a clip whose spot is not in it whole: "El clarigo "…" no coincide con su audio: …".
QString MatchFailureLine(const QString& clip, const TClipMatch& match);
