/*
 * Turns a made clip into what the manifest records of its match. MatchMadeClip finds the row's
 * reference through FindReference and gets its audio from the batch's TReferenceCache. It then
 * matches that against the clip's already decoded sound when one with a positive rate is given,
 * and against the clip file otherwise. A found start becomes the airing moment and its offset from
 * the logged start. MatchSummary and MatchFailureLine render the result as a table cell and an
 * error line.
 */
#include "proof/ClipMatch.h"

#include <QDir>
#include <cmath>

#include "clips/ClarigosUtils.h"
#include "match/MatchSettings.h"
#include "match/ReferenceCache.h"

namespace {
QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }
}  // namespace

QString MatchSummary(const TClipMatch& match) {
  const QString verdict =
      match.verdict == TMatchVerdict::Coincide ? QStringLiteral("sí") : MatchVerdictName(match.verdict);
  // Without a measured start there is no offset, so the cell holds only the verdict.
  if (!match.offsetSeconds) return verdict;
  const double offset = *match.offsetSeconds;
  return QStringLiteral("%1, %2%3 s")
      .arg(verdict, offset < 0 ? QString() : QStringLiteral("+"), QString::number(offset, 'f', 2));
}

TClipMatch MatchMadeClip(const TMatchedClip& clip, const TMatchPlan& plan, TReferenceCache& cache,
                         QStringList& errors) {
  TClipMatch result;
  result.reference = FindReference(plan.sources, clip.boothPath, clip.key);
  // No reference file leaves the default `sin referencia` verdict and adds no error line; an
  // unreadable reference does add one.
  if (result.reference.isEmpty()) {
    result.detail = QStringLiteral("no se encontró el audio del anuncio");
    return result;
  }
  QString error;
  const std::shared_ptr<const TReferenceAudio> reference = cache.Get(result.reference, error);
  if (!reference) {
    result.detail = QStringLiteral("el audio del anuncio \"%1\" %2").arg(Shown(result.reference), error);
    AgregarError(QStringLiteral("El audio del anuncio \"%1\" %2.").arg(Shown(result.reference), error),
                 errors);
    return result;
  }
  result.referenceSha256 = reference->sha256;
  const TAudioMatch match = clip.sound && clip.sound->rate > 0
                                ? MatchSound(*reference, *clip.sound, plan.threshold)
                                : MatchClip(*reference, clip.file, plan.threshold);
  result.verdict = match.verdict;
  result.score = match.score;
  result.detail = match.detail;
  if (match.startMs) {
    // startMs counts from the clip's start, so adding clipStart gives the moment on air. For
    // example, a clip from 10:00:00.000 with startMs 5020 and a logged start of 10:00:05 gives
    // +0.02 s.
    result.airedAt = TDateTime::FromMilliseconds(Milliseconds(clip.clipStart) + *match.startMs);
    result.offsetSeconds = (Milliseconds(*result.airedAt) - Milliseconds(clip.airedStart)) / 1000.0;
  }
  return result;
}

TMatchPlan ReadMatchPlan(const TReferenceSources& sources, bool followAir) {
  const TMatchSettings settings = ReadMatchSettings();
  return {sources, settings.threshold, settings.searchSeconds, followAir};
}

void NoteAiring(TClipMatch& match, TDateTime aired, TDateTime logged) {
  match.airedAt = aired;
  // Negative when the spot aired before its logged time; the detail shows the absolute value with
  // "antes" or "después".
  match.offsetSeconds = (Milliseconds(aired) - Milliseconds(logged)) / 1000.0;
  const double offset = *match.offsetSeconds;
  match.detail +=
      QStringLiteral("; en la grabación sale completo a las %1, %2 s %3 de la hora registrada")
          .arg(FormatDateTime(QStringLiteral("hh:nn:ss"), aired), QString::number(std::abs(offset), 'f', 1),
               offset < 0 ? QStringLiteral("antes") : QStringLiteral("después"));
}

QString MatchFailureLine(const QString& clip, const TClipMatch& match) {
  return QStringLiteral("El clarigo \"%1\" no coincide con su audio: %2 (%3)")
      .arg(Shown(clip), MatchVerdictName(match.verdict), match.detail);
}
