// "verify MANIFEST" checks a folder of proof clips against the manifest of the batch that made them:
// one line per problem on stdout, then a summary with the manifest's SHA-256 (to match the certificate
// of broadcast). Exit 0 when everything holds, 1 otherwise.
#include <QDir>

#include "cli/CliCommand.h"
#include "proof/ManifestCheck.h"

namespace {
int Verify(const QStringList& args) {
  const TCliArgs a(args, {});
  if (a.Positionals().size() != 1)
    throw TCliUsageError(QStringLiteral("Indique un solo manifiesto: verify MANIFIESTO"));
  const QString path = QDir::current().absoluteFilePath(a.Positionals().first());
  const TManifestCheck check = CheckManifest(path);
  for (const QString& problem : check.problems) CliOut(problem + u'\n');
  if (!check.readable) return kExitFailure;
  const QString manifest =
      QStringLiteral("Manifiesto \"%1\" (SHA-256 %2)").arg(QDir::toNativeSeparators(path), check.sha256);
  if (check.problems.isEmpty()) {
    CliOut(check.clips == 1
               ? QStringLiteral("%1: el clarigo está en orden.\n").arg(manifest)
               : QStringLiteral("%1: los %2 clarigos están en orden.\n").arg(manifest).arg(check.clips));
    return kExitOk;
  }
  CliOut(QStringLiteral("%1: %2 problemas en %3 clarigos.\n")
             .arg(manifest)
             .arg(check.problems.size())
             .arg(check.clips));
  return kExitFailure;
}

const TCliCommandRegistration kVerify(
    QStringLiteral("verify"),
    QStringLiteral(
        "verify MANIFIESTO   (revisa los clarigos de un manifiesto: existen, SHA-256, audio, veredicto)"),
    Verify);
}  // namespace
