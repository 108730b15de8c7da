/*
 * Builds the version strings from the build's version macros and resolves the home folder, the
 * executable folder and the INI file name. Three overrides guarded by one mutex pin the home, the
 * INI base name and the executable folder. GetHomeFolder tries its override, then the switch, then
 * the environment, then the executable's folder, and uses the current folder when there is no
 * application object. HomePath and GetIniFileName build on GetHomeFolder, so setting an override
 * changes every path derived after it.
 */
#include "support/ProgramInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <mutex>

#include "support/CmdSwitch.h"

namespace {
// Version stamp that GetFileVersion finds in every executable linking this file (the logger always does).
[[gnu::used]] const char kVersionStamp[] =
    "CLARIGOS-FILE-VERSION:" CLARIGOS_VERSION_MAJOR "." CLARIGOS_VERSION_MINOR "." CLARIGOS_VERSION_PATCH
    "." CLARIGOS_VERSION_TWEAK;

// Guards the three overrides below; each getter copies its value under it.
std::mutex infoMutex;
QString homeOverride;
QString iniBaseOverride;
QString exeFolderOverride;

QString ExecutableFolderOverride() {
  std::lock_guard lock(infoMutex);
  return exeFolderOverride;
}

QString WithSeparator(QString folder) {
  // Made absolute and cleaned, then ended with one "/": "a/b/../c" under "/home" becomes
  // "/home/a/c/".
  folder = QDir::cleanPath(QDir(folder).absolutePath());
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder;
}
}  // namespace

QString GetProductName() { return QStringLiteral(CLARIGOS_PRODUCT_NAME).toUpper(); }
QString GetMajorVersion() { return QStringLiteral(CLARIGOS_VERSION_MAJOR); }

QString GetProgramVersion() {
  QString tweak = QStringLiteral(CLARIGOS_VERSION_TWEAK);
  if (tweak.isEmpty()) tweak = QStringLiteral("0");
  return QStringLiteral("%1.%2.%3.%4")
      .arg(QStringLiteral(CLARIGOS_VERSION_MAJOR), QStringLiteral(CLARIGOS_VERSION_MINOR),
           QStringLiteral(CLARIGOS_VERSION_PATCH), tweak);
}

QString GetProgramDisplayVersion() {
  return QStringLiteral("%1.%2.%3")
      .arg(QStringLiteral(CLARIGOS_VERSION_MAJOR), QStringLiteral(CLARIGOS_VERSION_MINOR),
           QStringLiteral(CLARIGOS_VERSION_PATCH));
}

QString GetExeBaseName() {
  // Without an application object the executable's path is unknown, so a fixed name is returned.
  if (!QCoreApplication::instance()) return QStringLiteral("clarigos");
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString GetHomeFolder() {
  {
    std::lock_guard lock(infoMutex);
    if (!homeOverride.isEmpty()) return homeOverride;
  }
  QString fromSwitch;
  if (FindCmdSwitch(QStringLiteral("home"), fromSwitch) && !fromSwitch.isEmpty())
    return WithSeparator(fromSwitch);
  const QString fromEnv = qEnvironmentVariable("CLARIGOS_HOME");
  if (!fromEnv.isEmpty()) return WithSeparator(fromEnv);
  // The executable's folder is known only with an application object; otherwise the current folder
  // serves as home.
  if (QCoreApplication::instance()) return HomeOfExecutableFolder(GetExecutableFolder());
  return WithSeparator(QDir::currentPath());
}

QString GetExecutableFolder() {
  const QString pinned = ExecutableFolderOverride();
  if (!pinned.isEmpty()) return pinned;
  return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

void SetExecutableFolder(const QString& folder) {
  std::lock_guard lock(infoMutex);
  exeFolderOverride = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

bool IsInstalledProgramFolder(const QString& exeFolder) {
  const QString folder = WithSeparator(exeFolder);
  const QFileInfo info(folder);
  // Any one test suffices: "/usr/local/bin/" starts with /usr/, "/opt/pkg/usr/bin/" ends with
  // usr/bin/, and an existing folder without write access also counts.
  return folder.startsWith(QLatin1String("/usr/")) || folder.endsWith(QLatin1String("/usr/bin/")) ||
         (info.isDir() && !info.isWritable());
}

QString HomeOfExecutableFolder(const QString& exeFolder) {
  // An installed program's folder is the system's, not the user's: the user's data folder instead.
  if (!IsInstalledProgramFolder(exeFolder)) return WithSeparator(exeFolder);
  const QString data = WithSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                     QStringLiteral("/clarigos"));
  // Created here so that later writes under this home find the folder.
  QDir().mkpath(data);
  return data;
}

void SetHomeFolder(const QString& folder) {
  std::lock_guard lock(infoMutex);
  // An empty folder clears the override, so the full lookup runs again.
  homeOverride = folder.isEmpty() ? QString() : WithSeparator(folder);
}

QString HomePath(const QString& relative) { return GetHomeFolder() + relative; }

QString GetIniFileName() {
  QString base;
  {
    std::lock_guard lock(infoMutex);
    base = iniBaseOverride;
  }
  if (base.isEmpty()) base = GetExeBaseName();
  // Base "clarigos" and home "/data/" give "/data/clarigos.ini".
  return HomePath(base + QStringLiteral(".ini"));
}

void SetIniBaseName(const QString& baseName) {
  std::lock_guard lock(infoMutex);
  iniBaseOverride = baseName;
}
