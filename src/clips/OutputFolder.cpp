/*
 * Decides whether a folder may take clips, then holds it. OutputFolderProblem checks in order: the
 * path is not a file, it is not inside the recordings root, it is created when missing, and a
 * temporary probe file can be opened there. ClaimOutputFolder runs that check and then waits for
 * the folder's lock, adding the reason to errors on either failure.
 */
#include "clips/OutputFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include "clips/ClarigosUtils.h"
#include "support/FolderLock.h"
#include "support/FolderNames.h"

namespace {
// How long a claim waits for other work that writes into the same folder.
constexpr int kLockWaitMs = 5000;

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

bool Writable(const QString& folder) {
  // QTemporaryFile replaces the Xs with unique characters and removes the probe when it goes out
  // of scope, so the test leaves no file behind.
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".clarigos-prueba-XXXXXX")));
  return probe.open();
}

// Whether path (canonical) is folder (canonical) or lies below it.
bool Inside(const QString& path, const QString& folder) {
  // A recordings root that does not exist has an empty canonical path, and then nothing counts as
  // inside it.
  if (folder.isEmpty()) return false;
  // The trailing separator keeps a sibling from matching: "/grab2" does not start with "/grab/".
  const QString withSeparator = folder.endsWith(u'/') ? folder : folder + u'/';
  return path.compare(folder, kPathCase) == 0 || path.startsWith(withSeparator, kPathCase);
}
}  // namespace

QString OutputFolderProblem(const QString& given, const QString& recordingsRoot) {
  const QString folder = QDir::cleanPath(QDir(given).absolutePath());
  const QString quoted = u'"' + QDir::toNativeSeparators(folder) + u'"';
  const QFileInfo info(folder);
  if (info.exists() && !info.isDir())
    return QStringLiteral("La carpeta de salida %1 no es una carpeta").arg(quoted);
  if (!recordingsRoot.isEmpty()) {
    // Compared before anything is made, so that a refused folder is never created among the recordings.
    const QString existing = NearestExistingFolder(folder);
    // The existing part is resolved through links, and the not-yet-created rest is appended as
    // written. A folder reached through a link into the recordings is therefore still refused.
    const QString canonical = QFileInfo(existing).canonicalFilePath() + folder.mid(existing.size());
    const QString root = QDir::cleanPath(recordingsRoot);
    if (Inside(QDir::cleanPath(canonical), QFileInfo(root).canonicalFilePath()))
      return QStringLiteral(
                 "La carpeta de salida %1 está dentro de la carpeta de grabaciones de oyentor \"%2\"; elija "
                 "otra carpeta")
          .arg(quoted, QDir::toNativeSeparators(root));
  }
  // Creation happens only after the recordings check has passed.
  if (!info.exists() && !QDir().mkpath(folder))
    return QStringLiteral("No se pudo crear la carpeta de salida %1").arg(quoted);
  if (!Writable(folder)) return QStringLiteral("No se puede escribir en la carpeta de salida %1").arg(quoted);
  return QString();
}

bool ClaimOutputFolder(const QString& folder, const QString& recordingsRoot, TFolderLock& lock,
                       QStringList& errors) {
  const QString problem = OutputFolderProblem(folder, recordingsRoot);
  if (!problem.isEmpty()) {
    AgregarError(problem, errors);
    return false;
  }
  // Waits up to kLockWaitMs (5 s) for another writer to let go.
  if (lock.Acquire(kLockWaitMs)) return true;
  AgregarError(QStringLiteral("Otra generación de clarigos está escribiendo en la carpeta: \"") + folder +
                   QStringLiteral("\"."),
               errors);
  return false;
}
