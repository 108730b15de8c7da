/*
 * Thin wrappers for the clip code's path rules: the month folder under a root, the recursive .m4a
 * scan, the program's temporary folder and the text for a missing recordings folder.
 */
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

QString MissingRecordingsFolder(const QString& folder) {
  // A blank or whitespace-only folder gets the no-path message rather than a quoted empty name.
  if (folder.trimmed().isEmpty())
    return QStringLiteral("No se ha especificado la ruta de los archivos de oyentor.");
  // Quoted: the error lines keep a quoted path's spelling, blanks and capitals included.
  return QStringLiteral("No se encuentra la ruta de los archivos de oyentor \"%1\".").arg(folder);
}
