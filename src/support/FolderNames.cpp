/*
 * Folder-name helpers: adding a trailing separator, and walking up to the nearest folder that
 * exists.
 */
#include "support/FolderNames.h"

#include <QDir>
#include <QFileInfo>

QString WithTrailingSeparator(const QString& folder) {
  // A '/' counts as a separator on every platform, since Qt paths use it.
  if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(QDir::separator())) return folder;
  return folder + QDir::separator();
}

QString NearestExistingFolder(const QString& folder) {
  if (folder.trimmed().isEmpty()) return QString();
  QString path = QDir::cleanPath(QDir(folder).absolutePath());
  // Climbs one parent at a time. The root is its own parent, so a path whose root is missing
  // returns empty. For example, /a/b/c with only /a present gives /a.
  while (!QFileInfo(path).isDir()) {
    const QString parent = QFileInfo(path).path();
    if (parent == path) return QString();
    path = parent;
  }
  return path;
}
