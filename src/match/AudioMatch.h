#pragma once
// Proves what a proof clip holds: the spot's own audio file (the reference) is looked for inside the
// clip. Chromaprint fingerprints of both find where the reference lies (to one fingerprint item, about
// an eighth of a second); the decoded audio of both then places it to a millisecond or two. Both files
// are decoded by the program's own decoder. Safe on any thread.
#include <QString>
#include <optional>

#include "match/ReferenceAudio.h"

enum class TMatchVerdict { Coincide, NoCoincide, Parcial, SinReferencia };

// "coincide", "no coincide", "parcial", "sin referencia": the names the manifest and the messages use.
QString MatchVerdictName(TMatchVerdict verdict);
std::optional<TMatchVerdict> MatchVerdictFromName(const QString& name);

// The least score that counts as the spot being there (the station's UmbralCoincidencia).
inline constexpr double kDefaultMatchThreshold = 0.5;

struct TAudioMatch {
  TMatchVerdict verdict = TMatchVerdict::SinReferencia;
  double score = 0;  // 0 (nothing in common) to 1 (the same audio)
  // Where the reference starts, in milliseconds from the clip's start (negative: before it); set for
  // `coincide` and `parcial`.
  std::optional<long long> startMs;
  QString detail;  // in words for the station engineer
  bool Failed() const { return verdict == TMatchVerdict::NoCoincide || verdict == TMatchVerdict::Parcial; }
};

// Looks for the reference in the clip. A clip that cannot be decoded is `no coincide`, with the reason.
TAudioMatch MatchClip(const TReferenceAudio& reference, const QString& clipPath,
                      double threshold = kDefaultMatchThreshold);

// The same on the clip's sound already decoded (whole: rate set).
TAudioMatch MatchSound(const TReferenceAudio& reference, const TMonoSound& clip, double threshold);

// The same on audio already decoded (the clip's, or a stretch of a recording).
TAudioMatch MatchAudio(const TReferenceAudio& reference, const TMatchAudio& clip, double threshold);
