#include "match/AudioMatch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "match/SlidingCorrelation.h"

namespace {
const std::array<QString, 4> kNames{QStringLiteral("coincide"), QStringLiteral("no coincide"),
                                    QStringLiteral("parcial"), QStringLiteral("sin referencia")};

// A placement shares at least this many fingerprint items (about three seconds), or the whole reference
// when it is shorter: fewer agree by chance too often.
constexpr int kFewestSharedItems = 24;
// The fine alignment looks this far either side of the fingerprints' placement...
constexpr int kFineReachMs = 300;
// ...comparing at most this much of the reference (with the reach, one transform of 2^15 samples).
constexpr long long kFineStretchMs = 14000;
// The reference may stick out of the clip by this much and still count as whole: the edges of a
// decoded AAC file move by a frame or two.
constexpr long long kEdgeToleranceMs = 100;

struct TPlacement {
  int offset = 0;  // the reference's first item against the clip's items
  double score = -1;
};

// Bits that agree between the two fingerprints, rescaled so that unrelated audio (half the bits agree)
// scores 0 and the same audio 1.
double Score(const std::vector<uint32_t>& reference, const std::vector<uint32_t>& clip, int offset) {
  const int from = std::max(0, -offset);
  const int to = std::min<int>(static_cast<int>(reference.size()), static_cast<int>(clip.size()) - offset);
  long long differing = 0;
  for (int j = from; j < to; ++j) differing += std::popcount(reference[j] ^ clip[j + offset]);
  const double agreeing = 1.0 - static_cast<double>(differing) / (32.0 * (to - from));
  return std::clamp(2.0 * agreeing - 1.0, 0.0, 1.0);
}

TPlacement BestPlacement(const std::vector<uint32_t>& reference, const std::vector<uint32_t>& clip) {
  const int references = static_cast<int>(reference.size());
  const int clips = static_cast<int>(clip.size());
  const int shared = std::min({references, clips, std::max(kFewestSharedItems, references / 4)});
  TPlacement best;
  for (int offset = shared - references; offset <= clips - shared; ++offset) {
    const double score = Score(reference, clip, offset);
    if (score > best.score) best = {offset, score};
  }
  return best;
}

// Where the reference starts in the clip, in ms, found on the decoded sound near the fingerprints'
// placement: the lag of the highest correlation, between samples by a parabola through its neighbours.
double FineStartMs(const TMatchAudio& reference, const TMatchAudio& clip, double roughMs) {
  const double perMs = kMatchRate / 1000.0;
  const long long rough = std::llround(roughMs * perMs);
  const long long reach = std::llround(kFineReachMs * perMs);
  const long long first = rough - reach, last = rough + reach;
  // The part of the reference that lies inside the clip at every lag looked at, at most kFineStretchMs
  // of it around its middle.
  long long from = std::max(0LL, -first);
  long long to = std::min<long long>(static_cast<long long>(reference.sound.size()),
                                     static_cast<long long>(clip.sound.size()) - last);
  const long long most = std::llround(kFineStretchMs * perMs);
  if (to - from > most) {
    from += (to - from - most) / 2;
    to = from + most;
  }
  if (to <= from) return roughMs;
  const std::vector<double> correlations =
      SlidingCorrelation(reference.sound.data() + from, static_cast<size_t>(to - from),
                         clip.sound.data() + from + first, static_cast<size_t>(last - first + 1));
  if (correlations.empty()) return roughMs;
  const auto peak = std::max_element(correlations.begin(), correlations.end());
  const long long index = peak - correlations.begin();
  double shift = 0;
  if (index > 0 && index + 1 < static_cast<long long>(correlations.size())) {
    const double before = correlations[index - 1], after = correlations[index + 1];
    const double curvature = before - 2 * *peak + after;
    if (curvature < 0) shift = 0.5 * (before - after) / curvature;
  }
  return (first + index + shift) / perMs;
}

QString Seconds(double ms) { return QString::number(ms / 1000.0, 'f', 2); }
QString Points(double score) { return QString::number(score, 'f', 2); }
}  // namespace

QString MatchVerdictName(TMatchVerdict verdict) { return kNames[static_cast<size_t>(verdict)]; }

std::optional<TMatchVerdict> MatchVerdictFromName(const QString& name) {
  const auto found = std::find(kNames.begin(), kNames.end(), name);
  if (found == kNames.end()) return std::nullopt;
  return static_cast<TMatchVerdict>(found - kNames.begin());
}

TAudioMatch MatchAudio(const TReferenceAudio& reference, const TMatchAudio& clip, double threshold) {
  TAudioMatch match;
  const TPlacement placement = BestPlacement(reference.audio.print, clip.print);
  match.score = std::max(placement.score, 0.0);
  if (placement.score < threshold) {
    match.verdict = TMatchVerdict::NoCoincide;
    match.detail = QStringLiteral("el audio del anuncio no está en el clarigo (puntuación %1, mínimo %2)")
                       .arg(Points(match.score), Points(threshold));
    return match;
  }
  const double startMs = FineStartMs(reference.audio, clip, placement.offset * clip.itemMs);
  match.startMs = std::llround(startMs);
  const long long endMs = *match.startMs + reference.audio.lengthMs;
  const bool whole = *match.startMs >= -kEdgeToleranceMs && endMs <= clip.lengthMs + kEdgeToleranceMs;
  match.verdict = whole ? TMatchVerdict::Coincide : TMatchVerdict::Parcial;
  match.detail =
      whole ? QStringLiteral(
                  "el audio del anuncio está entero en el clarigo, desde el segundo %1 (puntuación %2)")
                  .arg(Seconds(startMs), Points(match.score))
            : QStringLiteral(
                  "el clarigo tiene solo una parte del audio del anuncio: este va del segundo %1 al %2 "
                  "y el clarigo dura %3 s (puntuación %4)")
                  .arg(Seconds(startMs), Seconds(endMs), Seconds(clip.lengthMs), Points(match.score));
  return match;
}

namespace {
// The match on the clip's audio, or `no coincide` with the reason it could not be read.
TAudioMatch MatchRead(const TReferenceAudio& reference, const std::optional<TMatchAudio>& clip,
                      const QString& error, double threshold) {
  if (clip) return MatchAudio(reference, *clip, threshold);
  TAudioMatch match;
  match.verdict = TMatchVerdict::NoCoincide;
  match.detail = QStringLiteral("el clarigo %1").arg(error);
  return match;
}
}  // namespace

TAudioMatch MatchClip(const TReferenceAudio& reference, const QString& clipPath, double threshold) {
  QString error;
  const std::optional<TMatchAudio> clip = ReadMatchAudio(clipPath, error);
  return MatchRead(reference, clip, error, threshold);
}

TAudioMatch MatchSound(const TReferenceAudio& reference, const TMonoSound& clip, double threshold) {
  QString error;
  const std::optional<TMatchAudio> audio = MatchAudioFromSamples(clip.samples, clip.rate, error);
  return MatchRead(reference, audio, error, threshold);
}
