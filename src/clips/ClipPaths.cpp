#include "clips/ClipPaths.h"

#include <QDir>

#include "support/ScanFolder.h"
#include "support/TempFolder.h"

QString MonthFolder(const QString& root, TDateTime moment) {
  return WithTrailingSeparator(root) + FormatDateTime(QStringLiteral("YYYY MM"), moment);
}

void ForEachRecording(const QString& folder, const std::function<void(const QString&)>& onFile) {
  ScanFolder(folder, QStringLiteral(".m4a"), true, onFile);
}

QString ClipTempFolder() { return GetProgramTempFolder(); }

QString ClipTempPath() { return GetProgramTempPath(); }
