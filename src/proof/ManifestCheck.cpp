#include "proof/ManifestCheck.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cstdlib>

#include "audio/engine/Mp4Header.h"
#include "proof/ClipVerification.h"
#include "proof/Manifest.h"
#include "support/FileHash.h"
#include "support/RegularFile.h"

namespace {
// An AAC frame: the container's length may differ from the window asked by this much.
constexpr int64_t kLengthToleranceFrames = 1024;

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

bool SameSha256(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The manifest's folder as the file system has it, links resolved: what a clip's real place must lie in.
class TManifestFolder {
 public:
  explicit TManifestFolder(const QString& manifestPath)
      : folder_(QFileInfo(manifestPath).absolutePath()),
        canonical_(QFileInfo(folder_).canonicalFilePath() + u'/') {}
  const QString& Path() const { return folder_; }
  // False for a file that a link inside the folder leads out of it.
  bool Holds(const QString& file) const {
    const QString real = QFileInfo(file).canonicalFilePath();
    return !real.isEmpty() && real.startsWith(canonical_);
  }

 private:
  QString folder_, canonical_;
};

// Where a missing clip's content is now: a regular file of the same size and SHA-256, in the manifest's
// folder or the clip's own, that the manifest does not name. Empty when there is none.
QString MovedTo(const TManifestClip& clip, const TManifestFolder& folder, const QSet<QString>& named) {
  QStringList folders{folder.Path()};
  const QString own = QFileInfo(clip.file).absolutePath();
  if (own != folder.Path()) folders << own;
  for (const QString& path : folders) {
    for (const QFileInfo& candidate : QDir(path).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
      const QString file = QDir::cleanPath(candidate.absoluteFilePath());
      if (named.contains(file) || candidate.size() != clip.bytes || !IsRegularFile(file) ||
          !folder.Holds(file))
        continue;
      if (SameSha256(FileSha256(file), clip.sha256)) return file;
    }
  }
  return QString();
}

// A clip cut around the spot's measured airing holds the item from there, not from the logged start.
TClipExpectation ExpectationOf(const TManifestClip& clip, const TManifest& manifest) {
  const bool followed = clip.match && clip.match->followedAir && clip.match->airedAt;
  const TDateTime itemStart = followed ? *clip.match->airedAt : clip.airedStart;
  return {clip.clipLengthMs, Milliseconds(itemStart) - Milliseconds(clip.clipStart), clip.airedLengthMs,
          manifest.silenceThresholdDb};
}

// The checks that need no reading of the audio: the file's kind and place, its size, and the length
// its container states. A problem line, or empty.
QString OutwardProblem(const TManifestClip& clip, const TManifestFolder& folder) {
  const QString shown = Shown(clip.file);
  if (!IsRegularFile(clip.file))
    return QStringLiteral("El clarigo \"%1\" no es un archivo normal.").arg(shown);
  if (!folder.Holds(clip.file))
    return QStringLiteral(
               "El clarigo \"%1\" está fuera de la carpeta del manifiesto (un enlace lleva fuera de "
               "ella).")
        .arg(shown);
  const qint64 size = QFileInfo(clip.file).size();
  if (size != clip.bytes)
    return QStringLiteral("El clarigo \"%1\" cambió: mide %2 bytes y el manifiesto registra %3.")
        .arg(shown)
        .arg(size)
        .arg(clip.bytes);
  if (const std::optional<TMp4Audio> audio = ReadMp4Audio(clip.file); audio && audio->sampleRate > 0) {
    const int64_t recorded = clip.clipLengthMs * audio->sampleRate / 1000;
    if (std::llabs(audio->lengthFrames - recorded) > kLengthToleranceFrames)
      return QStringLiteral("El clarigo \"%1\" cambió: dura %2 s y el manifiesto registra %3 s.")
          .arg(shown, QString::number(double(audio->lengthFrames) / audio->sampleRate, 'f', 2),
               QString::number(clip.clipLengthMs / 1000.0, 'f', 2));
  }
  return QString();
}

// The clip against its spot's audio again, when the reference is still there: a reference whose content
// changed, or a match that now comes out otherwise, is a problem.
void CheckMatch(const TManifestClip& clip, const TManifest& manifest, QStringList& problems) {
  if (!clip.match || clip.match->reference.isEmpty() || !QFileInfo(clip.match->reference).isFile()) return;
  const TClipMatch& recorded = *clip.match;
  const QString shown = Shown(clip.file);
  const QString reference = Shown(recorded.reference);
  const QString sha256 = FileSha256(recorded.reference);
  if (!SameSha256(sha256, recorded.referenceSha256))
    problems << QStringLiteral(
                    "El audio del anuncio \"%1\" del clarigo \"%2\" cambió: su SHA-256 es %3 y el manifiesto "
                    "registra %4.")
                    .arg(reference, shown, sha256.isEmpty() ? QStringLiteral("ilegible") : sha256,
                         recorded.referenceSha256);
  QString error;
  const std::optional<TReferenceAudio> audio = ReadReference(recorded.reference, error);
  if (!audio) {
    problems
        << QStringLiteral("El audio del anuncio \"%1\" del clarigo \"%2\" %3.").arg(reference, shown, error);
    return;
  }
  const TAudioMatch now = MatchClip(*audio, clip.file, manifest.matchThreshold);
  if (now.verdict != recorded.verdict)
    problems << QStringLiteral(
                    "El clarigo \"%1\" da ahora la coincidencia %2 (%3); el manifiesto registra %4.")
                    .arg(shown, MatchVerdictName(now.verdict), now.detail,
                         MatchVerdictName(recorded.verdict));
}

void CheckClip(const TManifestClip& clip, const TManifest& manifest, const TManifestFolder& folder,
               const QSet<QString>& named, QStringList& problems) {
  const QString shown = Shown(clip.file);
  if (manifest.verified && !clip.verification) {
    problems << QStringLiteral(
                    "El clarigo \"%1\" no tiene veredicto aunque el manifiesto dice que se verificó.")
                    .arg(shown);
    return;
  }
  if (!QFileInfo::exists(clip.file)) {
    const QString moved = MovedTo(clip, folder, named);
    problems << (moved.isEmpty() ? QStringLiteral("El clarigo \"%1\" no existe.").arg(shown)
                                 : QStringLiteral("El clarigo \"%1\" no existe; su contenido está en \"%2\".")
                                       .arg(shown, Shown(moved)));
    return;
  }
  if (const QString problem = OutwardProblem(clip, folder); !problem.isEmpty()) {
    problems << problem;
    return;
  }
  const QString sha256 = FileSha256(clip.file);
  if (!SameSha256(sha256, clip.sha256))
    problems << QStringLiteral("El clarigo \"%1\" cambió: su SHA-256 es %2 y el manifiesto registra %3.")
                    .arg(shown, sha256.isEmpty() ? QStringLiteral("ilegible") : sha256, clip.sha256);
  const TVerification now =
      *WithSplitterWarnings(VerifyClip(clip.file, ExpectationOf(clip, manifest)), clip.warnings);
  if (!clip.verification) {
    if (now.verdict == TVerdict::Unreadable)
      problems << QStringLiteral("El clarigo \"%1\" no se puede decodificar: %2.").arg(shown, now.detail);
    else if (now.verdict == TVerdict::Short)
      problems << QStringLiteral("El clarigo \"%1\" no dura lo registrado: %2.").arg(shown, now.detail);
  } else if (now.verdict != clip.verification->verdict) {
    problems << QStringLiteral("El clarigo \"%1\" da ahora el veredicto %2 (%3); el manifiesto registra %4.")
                    .arg(shown, VerdictName(now.verdict), now.detail,
                         VerdictName(clip.verification->verdict));
  }
  CheckMatch(clip, manifest, problems);
}
}  // namespace

TManifestCheck CheckManifest(const QString& manifestPath) {
  TManifestCheck check;
  QString reason;
  QByteArray text;
  std::optional<TManifest> manifest;
  if (ReadRegularFile(manifestPath, kMaxManifestBytes, text, reason))
    manifest = ParseManifest(text, QFileInfo(manifestPath).absolutePath(), reason, &check.foreign);
  if (!manifest) {
    check.problems
        << QStringLiteral("No se pudo leer el manifiesto \"%1\": %2.").arg(Shown(manifestPath), reason);
    return check;
  }
  check.readable = true;
  check.sha256 = QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
  check.clips = static_cast<int>(manifest->clips.size());
  const TManifestFolder folder(manifestPath);
  QSet<QString> named;
  for (const TManifestClip& clip : manifest->clips) named.insert(clip.file);
  for (const TManifestClip& clip : manifest->clips) CheckClip(clip, *manifest, folder, named, check.problems);
  return check;
}
