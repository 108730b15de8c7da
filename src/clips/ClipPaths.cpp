#include "clips/ClipPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/ProgramInfo.h"

QString WithTrailingSeparator(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(QDir::separator())) return folder;
  return folder + QDir::separator();
}

QString MonthFolder(const QString& root, TDateTime moment) {
  return WithTrailingSeparator(root) + FormatDateTime(QStringLiteral("YYYY MM"), moment);
}

namespace {
// Files of a folder in name order, then its subfolders; links to folders are not followed, so a link
// loop in a recordings share cannot keep the walk going.
void Walk(const QString& folder, const std::function<void(const QString&)>& onFile) {
  const QDir dir(folder);
  for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
    if (file.suffix().compare(QStringLiteral("m4a"), Qt::CaseInsensitive) == 0) onFile(file.filePath());
  for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
    if (!sub.isSymLink()) Walk(sub.filePath(), onFile);
}
}  // namespace

void ForEachRecording(const QString& folder, const std::function<void(const QString&)>& onFile) {
  Walk(folder, onFile);
}

QString ClipTempFolder() {
  const QString folder = QDir::tempPath() + QDir::separator() + GetProductName() + GetMajorVersion() + u'-' +
                         qEnvironmentVariable("USER", QStringLiteral("usuario"));
  if (!QFileInfo(folder).isDir() && QDir().mkpath(folder))
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return folder;
}

QString ClipTempPath() { return WithTrailingSeparator(ClipTempFolder()); }
