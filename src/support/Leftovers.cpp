/*
 * Removes scratch entries of ended processes. RemoveLeftoversIn matches names in one folder and
 * passes each match, with the process id taken from the pattern's first capture, to
 * RemoveIfOwnerEnded, which checks the owner and logs the outcome.
 */
#include "support/Leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/DebugLog.h"
#include "support/SafeReplace.h"

void RemoveIfOwnerEnded(const QString& path, qint64 owner, const QString& origin) {
  // An id of zero or below is never removed; this includes a capture that is not a number, which
  // toLongLong reads as 0.
  if (owner <= 0 || ProcessIsAlive(owner)) return;
  const QFileInfo info(path);
  // A symbolic link to a folder is removed as a link, not followed into its target.
  const bool removed =
      info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
  const QString what = removed ? QStringLiteral("se eliminó") : QStringLiteral("no se pudo eliminar");
  WriteLog(QStringLiteral("%1 -> %2 el sobrante %3").arg(origin, what, path));
}

void RemoveLeftoversIn(const QString& folder, const QRegularExpression& pattern, const QString& origin) {
  const QDir dir(folder);
  const QStringList names =
      dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    const QRegularExpressionMatch match = pattern.match(name);
    if (match.hasMatch()) RemoveIfOwnerEnded(dir.filePath(name), match.captured(1).toLongLong(), origin);
  }
}
