/*
 * Walks a folder tree depth-first through TScan, which holds the options, the cleaned upper-cased
 * exclusions and the set of canonical folders already walked. Each folder is listed completely in
 * name order. Then each sub-folder goes to onFolder and, when recursing, is walked in turn, and
 * each wanted file goes to onFile. IsProgramClosing is checked before each folder and each entry.
 */
#include "support/ScanFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "support/MainThread.h"
#include "support/MvkStrings.h"

namespace {
struct TScan {
  QString extensions;
  bool recurse;
  // These reference the caller's callbacks; TScan lives only for the ScanFolder call, so they stay
  // valid.
  const TScanCallback& onFile;
  const TScanCallback& onFolder;
  QStringList excluded;   // cleaned, upper-cased
  QSet<QString> visited;  // canonical paths of walked folders

  bool Wanted(const QString& fileName) const {
    if (extensions.isEmpty()) return true;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // The extension runs from the last dot, dot included ("a.tar.GZ" gives ".GZ"); with a
    // non-empty list, a name without a dot is never wanted.
    return dot >= 0 && InDelimitedList(fileName.mid(dot), QStringLiteral(";"), extensions, true, false);
  }

  void Walk(const QString& folder) {
    if (IsProgramClosing()) return;
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // An empty canonical path means the folder no longer resolves; the visited set stops cycles
    // through links.
    if (canonical.isEmpty() || visited.contains(canonical)) return;
    visited.insert(canonical);
    // The listing is read completely before any callback runs, so no handle stays open across them.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
      if (IsProgramClosing()) return;
      const QString path = QDir::cleanPath(folder + u'/' + entry.fileName());
      if (entry.isDir()) {
        if (onFolder) onFolder(path);
        // onFolder still hears about excluded folders; only the descent is skipped. The comparison
        // uses the cleaned, upper-cased full path.
        if (recurse && !excluded.contains(path.toUpper())) Walk(path);
      } else if (onFile && entry.isFile() && Wanted(entry.fileName())) {
        onFile(path);
      }
    }
  }
};
}  // namespace

void ScanFolder(const QString& folder, const QString& extensions, bool recurse, const TScanCallback& onFile,
                const TScanCallback& onFolder, const QStringList& excludedFolders) {
  TScan scan{extensions, recurse, onFile, onFolder, {}, {}};
  // Exclusions are cleaned the same way as the walked paths so the two compare equal.
  for (const QString& excluded : excludedFolders) scan.excluded << QDir::cleanPath(excluded).toUpper();
  scan.Walk(QDir::cleanPath(folder));
}
