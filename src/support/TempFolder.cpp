/*
 * Chooses and creates the program's scratch folder. BaseFolder picks the debug-mode developer
 * folder or the system temp folder. A per-user folder is then checked by EnsurePrivateFolder,
 * falling back to the cache location when it fails. The product-and-version folder inside it is
 * created.
 */
#include "support/TempFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "support/DebugLog.h"
#include "support/IniFile.h"
#include "support/ProgramInfo.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {
QString DeveloperTempFolder() {
  return TIniFile(GetIniFileName()).ReadString(QStringLiteral("DEBUG"), QStringLiteral("TempFolder"));
}

QString BaseFolder() {
  if (IsDebugMode()) {
    const QString developer = DeveloperTempFolder();
    // The developer setting is used only when it names an existing directory.
    if (!developer.isEmpty() && QFileInfo(developer).isDir()) return QDir::cleanPath(developer);
  }
  return QDir::cleanPath(QDir::tempPath());
}

QString UserFolderName() {
#ifdef Q_OS_UNIX
  // The user id in the name gives each user a separate folder under a shared base.
  return QStringLiteral("clarigos-%1").arg(::getuid());
#else
  return QStringLiteral("clarigos-") + qEnvironmentVariable("USERNAME");
#endif
}

// Used when the shared base cannot give us a trustworthy folder (someone else owns the name).
QString FallbackUserFolder() {
  return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                         QStringLiteral("/tmp"));
}
}  // namespace

bool EnsurePrivateFolder(const QString& folder, QString* reason) {
  auto fail = [&](const QString& why) {
    if (reason) *reason = why;
    return false;
  };
#ifdef Q_OS_UNIX
  const QByteArray path = QFile::encodeName(folder);
  // The parent is created first so that mkdir applies mode 0700 to the final folder itself and
  // reports an existing entry as EEXIST.
  QDir().mkpath(QFileInfo(folder).absolutePath());
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
    return fail(QStringLiteral("no se pudo crear (%1)").arg(QString::fromLocal8Bit(strerror(errno))));
  struct stat st {};
  // lstat, not stat, so a link placed at the name is seen as a link instead of being followed.
  if (::lstat(path.constData(), &st) != 0) return fail(QStringLiteral("no se pudo revisar"));
  if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) return fail(QStringLiteral("no es una carpeta real"));
  if (st.st_uid != ::getuid()) return fail(QStringLiteral("pertenece a otro usuario"));
  // Only the group and other bits are checked, and chmod runs only when one is set.
  if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
    return fail(QStringLiteral("no se pudieron quitar los permisos de otros usuarios"));
  return true;
#else
  // On other platforms the folder is only created; ownership and rights are not examined.
  if (!QDir().mkpath(folder)) return fail(QStringLiteral("no se pudo crear"));
  return true;
#endif
}

QString GetProgramTempFolder() {
  QString userFolder = BaseFolder() + u'/' + UserFolderName();
  QString reason;
  if (!EnsurePrivateFolder(userFolder, &reason)) {
    WriteLog(QStringLiteral("mvkUtils.GetProgramTempFolder -> La carpeta temporal \"%1\" %2; se usa otra.")
                 .arg(userFolder, reason));
    userFolder = FallbackUserFolder();
    // The fallback is used whatever this second check answers.
    EnsurePrivateFolder(userFolder);
  }
  const QString folder = userFolder + u'/' + GetProductName() + GetMajorVersion();
  QDir().mkpath(folder);
  return folder;
}

QString GetProgramTempPath() { return GetProgramTempFolder() + u'/'; }
