#include "proof/ManifestCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "proof/ClipVerification.h"
#include "proof/Manifest.h"
#include "support/FileHash.h"

namespace {
QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Where a missing clip's content is now: a file of the same size and SHA-256 in its folder that the
// manifest does not name. Empty when there is none.
QString MovedTo(const TManifestClip& clip, const QSet<QString>& named) {
  const QDir folder = QFileInfo(clip.file).absoluteDir();
  for (const QFileInfo& candidate : folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
    const QString path = QDir::cleanPath(candidate.absoluteFilePath());
    if (named.contains(path) || candidate.size() != clip.bytes) continue;
    if (FileSha256(path) == clip.sha256) return path;
  }
  return QString();
}

TClipExpectation ExpectationOf(const TManifestClip& clip, const TManifest& manifest) {
  return {clip.clipLengthMs, Milliseconds(clip.airedStart) - Milliseconds(clip.clipStart), clip.airedLengthMs,
          manifest.silenceThresholdDb};
}

void CheckClip(const TManifestClip& clip, const TManifest& manifest, const QSet<QString>& named,
               QStringList& problems) {
  if (!QFileInfo(clip.file).isFile()) {
    const QString moved = MovedTo(clip, named);
    problems << (moved.isEmpty() ? QStringLiteral("El clarigo \"%1\" no existe.").arg(Shown(clip.file))
                                 : QStringLiteral("El clarigo \"%1\" no existe; su contenido está en \"%2\".")
                                       .arg(Shown(clip.file), Shown(moved)));
    return;
  }
  const QString sha256 = FileSha256(clip.file);
  if (sha256 != clip.sha256)
    problems << QStringLiteral("El clarigo \"%1\" cambió: su SHA-256 es %2 y el manifiesto registra %3.")
                    .arg(Shown(clip.file), sha256.isEmpty() ? QStringLiteral("ilegible") : sha256,
                         clip.sha256);
  const TVerificacion now = VerificarClarigo(clip.file, ExpectationOf(clip, manifest));
  if (!clip.verification) {
    if (now.veredicto == TVeredicto::Ilegible)
      problems << QStringLiteral("El clarigo \"%1\" no se puede decodificar: %2.")
                      .arg(Shown(clip.file), now.detalle);
  } else if (now.veredicto != clip.verification->veredicto) {
    problems << QStringLiteral("El clarigo \"%1\" da ahora el veredicto %2 (%3); el manifiesto registra %4.")
                    .arg(Shown(clip.file), NombreVeredicto(now.veredicto), now.detalle,
                         NombreVeredicto(clip.verification->veredicto));
  }
}
}  // namespace

TManifestCheck CheckManifest(const QString& manifestPath) {
  TManifestCheck check;
  QString reason;
  const std::optional<TManifest> manifest = ReadManifest(manifestPath, reason);
  if (!manifest) {
    check.problems
        << QStringLiteral("No se pudo leer el manifiesto \"%1\": %2.").arg(Shown(manifestPath), reason);
    return check;
  }
  check.readable = true;
  check.sha256 = FileSha256(manifestPath);
  check.clips = static_cast<int>(manifest->clips.size());
  QSet<QString> named;
  for (const TManifestClip& clip : manifest->clips) named.insert(clip.file);
  for (const TManifestClip& clip : manifest->clips) CheckClip(clip, *manifest, named, check.problems);
  return check;
}
