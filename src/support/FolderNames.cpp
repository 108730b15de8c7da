#include "support/FolderNames.h"

#include <QDir>

QString WithTrailingSeparator(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(QDir::separator())) return folder;
  return folder + QDir::separator();
}
