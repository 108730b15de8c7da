// Putting one file in place: never leaves the target half-written or missing.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <filesystem>
#include <system_error>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "support/DebugLog.h"
#include "support/FileVersion.h"
#include "support/FsPath.h"
#include "support/Leftovers.h"
#include "support/MvkStrings.h"
#include "support/SafeReplace.h"
#include "updates/mvkActualizaciones.h"

namespace {
QString Reason(const std::error_code& code) { return QString::fromLocal8Bit(code.message()); }

// Writes source to temporary (a new file), flushed to disk, with the given permissions.
bool CopyToTemporary(const QString& source, const QString& temporary, QFileDevice::Permissions permissions,
                     QString& reason) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    reason = QStringLiteral("no se pudo leer \"%1\": %2").arg(source, in.errorString());
    return false;
  }
  QFile::remove(temporary);  // a leftover of an earlier run with the same process id
  QFile out(temporary);
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    reason = QStringLiteral("no se pudo crear \"%1\": %2").arg(temporary, out.errorString());
    return false;
  }
  QByteArray buffer(64 * 1024, Qt::Uninitialized);
  for (qint64 n; (n = in.read(buffer.data(), buffer.size())) != 0;) {
    if (n < 0 || out.write(buffer.constData(), n) != n) {
      reason = n < 0 ? QStringLiteral("no se pudo leer \"%1\": %2").arg(source, in.errorString())
                     : QStringLiteral("no se pudo escribir \"%1\": %2").arg(temporary, out.errorString());
      return false;
    }
  }
  bool synced = out.flush();
#ifdef Q_OS_UNIX
  synced = synced && ::fsync(out.handle()) == 0;
#endif
  out.close();
  if (!synced || out.error() != QFileDevice::NoError || !out.setPermissions(permissions)) {
    reason = QStringLiteral("no se pudo completar \"%1\": %2").arg(temporary, out.errorString());
    return false;
  }
  return true;
}

// "<name>_<version with _>.<ext>.old" when the version is known, "<name>.<ext>.old" otherwise.
QString BackupName(const QFileInfo& target) {
  QString version = GetFileVersion(target.filePath());
  if (version.isEmpty()) return target.fileName() + QStringLiteral(".old");
  version.replace(u'.', u'_');
  const QString name = target.fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString extension = dot < 0 ? QString() : name.mid(dot);
  return FileBaseName(name) + u'_' + version + extension + QStringLiteral(".old");
}

// Keeps the current target in "Versiones_Anteriores" beside it. The backup is a second name of the same
// file (a copy where the file system has no hard links), so the target itself never moves.
bool BackUp(const QFileInfo& target, QString& reason) {
  const QString folder = target.absolutePath() + QStringLiteral("/Versiones_Anteriores");
  // A link would send the backups (whole copies of the program's files) wherever it points.
  if (QFileInfo(folder).isSymLink()) {
    reason =
        QStringLiteral("la carpeta de respaldos \"%1\" es un enlace; no se respalda en ella").arg(folder);
    return false;
  }
  if (!QDir().mkpath(folder)) {
    reason = QStringLiteral("no se pudo crear la carpeta de respaldos \"%1\"").arg(folder);
    return false;
  }
  const QString backup = folder + u'/' + BackupName(target);
  if ((QFileInfo::exists(backup) || QFileInfo(backup).isSymLink()) && !QFile::remove(backup)) {
    reason = QStringLiteral("no se pudo reemplazar el respaldo \"%1\"").arg(backup);
    return false;
  }
  std::error_code code;
  std::filesystem::create_hard_link(FsPath(target.filePath()), FsPath(backup), code);
  if (code) {
    code.clear();
    std::filesystem::copy_file(FsPath(target.filePath()), FsPath(backup), code);
  }
  if (code) {
    reason = QStringLiteral("no se pudo respaldar en \"%1\": %2").arg(backup, Reason(code));
    return false;
  }
  return true;
}

bool Install(const QString& source, const QString& target, QString& reason) {
  const QFileInfo targetInfo(target);
  const QString folder = targetInfo.absolutePath();
  if (!QDir().mkpath(folder)) {
    reason = QStringLiteral("no se pudo crear la carpeta \"%1\"").arg(folder);
    return false;
  }
  const bool replacing = targetInfo.exists() || targetInfo.isSymLink();
  const QFileDevice::Permissions permissions = QFile::permissions(replacing ? target : source);
  const QString temporary = folder + QStringLiteral("/.") + targetInfo.fileName() + u'.' +
                            QString::number(CurrentProcessId()) + QStringLiteral(".nuevo");
  static const QRegularExpression leftover(QStringLiteral(R"(^\..+\.(\d+)\.nuevo$)"));
  RemoveLeftoversIn(folder, leftover, QStringLiteral("mvkActualizaciones.InstallFile"));
  bool ok =
      CopyToTemporary(source, temporary, permissions, reason) && (!replacing || BackUp(targetInfo, reason));
  if (ok) {
    // Replaces the old name in one step; a running program keeps its old file until it restarts.
    std::error_code code;
    std::filesystem::rename(FsPath(temporary), FsPath(target), code);
    if (code) reason = QStringLiteral("no se pudo poner en su lugar: %1").arg(Reason(code));
    ok = !code;
  }
  if (!ok) QFile::remove(temporary);
  return ok;
}
}  // namespace

bool InstallFile(const QString& source, const QString& target) {
  QString reason;
  if (Install(source, target, reason)) return true;
  WriteLog(QStringLiteral("mvkActualizaciones.InstallFile(\"%1\") -> %2").arg(target, reason));
  return false;
}
