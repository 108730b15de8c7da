// "verify MANIFEST|FOLDER" checks a folder of proof clips against the manifest of the batch that made
// them, or against every manifest in a folder (its ".json" files; JSON files of another kind are passed
// over with a line): one line per problem on stdout, then a summary per manifest with its SHA-256 (to
// match the certificate of broadcast). Exit 0 when everything holds, 1 otherwise.
#include <QDir>
#include <QFileInfo>

#include "cli/CliCommand.h"
#include "proof/ManifestCheck.h"

namespace {
QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

// One manifest's problems and its summary; true when everything holds.
bool Report(const QString& path, const TManifestCheck& check) {
  for (const QString& problem : check.problems) CliOut(problem + u'\n');
  if (!check.readable) return false;
  const QString manifest = QStringLiteral("Manifiesto \"%1\" (SHA-256 %2)").arg(Shown(path), check.sha256);
  if (check.problems.isEmpty()) {
    CliOut(check.clips == 1
               ? QStringLiteral("%1: el clarigo está en orden.\n").arg(manifest)
               : QStringLiteral("%1: los %2 clarigos están en orden.\n").arg(manifest).arg(check.clips));
    return true;
  }
  CliOut(QStringLiteral("%1: %2 problemas en %3 clarigos.\n")
             .arg(manifest)
             .arg(check.problems.size())
             .arg(check.clips));
  return false;
}

int VerifyFolder(const QString& folder) {
  int checked = 0;
  int failed = 0;
  // Hidden files are passed over: a manifest is never hidden, a half-written one left by a killed run is.
  const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  for (const QFileInfo& file : files) {
    const QString path = file.absoluteFilePath();
    const TManifestCheck check = CheckManifest(path);
    if (check.foreign) {
      CliOut(QStringLiteral("Se omite \"%1\": no es un manifiesto de clarigos.\n").arg(Shown(path)));
      continue;
    }
    ++checked;
    if (!Report(path, check)) ++failed;
  }
  if (checked == 0) {
    CliOut(QStringLiteral("No hay manifiestos de clarigos en la carpeta \"%1\".\n").arg(Shown(folder)));
    return kExitFailure;
  }
  if (failed == 0) {
    CliOut(checked == 1 ? QStringLiteral("El manifiesto de la carpeta está en orden.\n")
                        : QStringLiteral("Los %1 manifiestos de la carpeta están en orden.\n").arg(checked));
    return kExitOk;
  }
  CliOut(QStringLiteral("%1 de %2 manifiestos de la carpeta tienen problemas.\n").arg(failed).arg(checked));
  return kExitFailure;
}

int Verify(const QStringList& args) {
  const TCliArgs a(args, {});
  if (a.Positionals().size() != 1)
    throw TCliUsageError(
        QStringLiteral("Indique un solo manifiesto o una carpeta: verify MANIFIESTO|CARPETA"));
  const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(a.Positionals().first()));
  if (QFileInfo(path).isDir()) return VerifyFolder(path);
  return Report(path, CheckManifest(path)) ? kExitOk : kExitFailure;
}

const TCliCommandRegistration kVerify(
    QStringLiteral("verify"),
    QStringLiteral(
        "verify MANIFIESTO|CARPETA   (revisa los clarigos de un manifiesto, o de cada manifiesto de "
        "una carpeta: existen, tamaño, SHA-256, audio, veredicto)"),
    Verify);
}  // namespace
