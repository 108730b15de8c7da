// Where update files go: "%EXE_DIR%" is the program's folder, and nothing is installed outside it; the
// program's own executables go beside the running one, when that folder is the program's to change.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "support/ProgramInfo.h"
#include "updates/mvkActualizaciones.h"

QString ProgramFolder() {
  QString folder = GetHomeFolder();
  if (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
  return folder;
}

QString ResolveDestino(const QString& destino) {
  QString resolved = destino;
  resolved.replace(QStringLiteral("%EXE_DIR%"), ProgramFolder());
  // Catalogues are shared with the Windows build, whose destinations use backslashes.
  resolved.replace(u'\\', u'/');
  return resolved.isEmpty() ? ProgramFolder() + u'/' : resolved;
}

bool InsideProgramFolder(const QString& path) {
  if (!QDir::isAbsolutePath(path)) return false;
  // The longest part that exists, with its links resolved, followed by the parts still to be made.
  QString existing = QDir::cleanPath(path);
  QString rest;
  while (!QFileInfo::exists(existing)) {
    const QFileInfo missing(existing);
    if (missing.isSymLink()) return false;  // a dangling link could lead anywhere once it is followed
    rest.prepend(u'/' + missing.fileName());
    existing = missing.path();
  }
  const QString resolved = QFileInfo(existing).canonicalFilePath() + rest;
  QString root = QFileInfo(ProgramFolder()).canonicalFilePath();
  if (root.isEmpty()) return false;
  if (resolved == root) return true;
  if (!root.endsWith(u'/')) root += u'/';
  return resolved.startsWith(root);
}

bool IsProgramExecutable(const QString& fileName) {
  QString name = QFileInfo(fileName).fileName();
  if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) name.chop(4);
  const QString running = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  for (const QString& own : {running, QStringLiteral("clarigos"), QStringLiteral("clarigos-cli"),
                             QStringLiteral("clarigos-split")})
    if (!own.isEmpty() && name.compare(own, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString ExecutableDestination(const QString& fileName, QString& refusal) {
  const QString folder = GetExecutableFolder();
  if (IsInstalledProgramFolder(folder) || !QFileInfo(folder).isWritable()) {
    refusal = QStringLiteral(
                  "No se instala %1: el programa está instalado en \"%2\", una carpeta que Clarigos no "
                  "actualiza; instale la nueva versión del paquete.")
                  .arg(QFileInfo(fileName).fileName(), folder);
    return QString();
  }
  return folder.endsWith(u'/') ? folder : folder + u'/';
}
