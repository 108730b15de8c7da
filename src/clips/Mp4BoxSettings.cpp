/*
 * Resolves the splitter's settings at most once per run into one process-wide cache guarded by a
 * recursive mutex. Each getter takes the switch first, then the INI key, then its default, and
 * keeps the answer until ResetMp4BoxSettingsCache. The mutex must be recursive because
 * Mp4BoxExePath holds it while Resolve takes it again.
 */
#include "clips/Mp4BoxSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <functional>
#include <mutex>
#include <optional>

#include "support/CmdSwitch.h"
#include "support/DebugLog.h"
#include "support/IniFile.h"
#include "support/ProgramInfo.h"

namespace {
const QString kSection = QStringLiteral("MP4BOX");

struct TCache {
  std::optional<QString> exePath, splitParams, catParams;
  std::optional<int> timeoutSeconds;
};
TCache cache;
// Clips cut side by side read the settings at once: the first reader fills a slot (and may write the
// INI) while the others wait.
std::recursive_mutex cacheLock;

// The switch, else the INI key, else the default (written back when shouldWrite allows it).
QString Resolve(std::optional<QString>& slot, const QString& switchName, const QString& key,
                const QString& defaultValue, const std::function<bool(const QString&)>& shouldWrite) {
  const std::lock_guard guard(cacheLock);
  // A filled slot is returned as it stands, even when it holds an empty string.
  if (slot) return *slot;
  QString value;
  // A value given by a switch never reads or writes the INI.
  if (!FindCmdSwitch(switchName, value)) {
    TIniFile ini(GetIniFileName());
    if (ini.ValueExists(kSection, key)) {
      value = ini.ReadString(kSection, key);
    } else {
      value = defaultValue;
      // A failed write is only logged; the default is still used and cached.
      if (shouldWrite(value) && !ini.WriteString(kSection, key, value))
        WriteLog(QStringLiteral("ClarigosUtils.MP4BOX -> no se pudo escribir ") + key +
                 QStringLiteral(" en ") + GetIniFileName());
    }
  }
  slot = value;
  return value;
}

bool Always(const QString&) { return true; }
}  // namespace

QString DefaultMp4BoxExePath() {
  // Without an application object, applicationDirPath cannot be used, so the current directory
  // stands in for it.
  const QString folder =
      QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
#ifdef Q_OS_WIN
  return QDir(folder).filePath(QStringLiteral("clarigos-split.exe"));
#else
  return QDir(folder).filePath(QStringLiteral("clarigos-split"));
#endif
}

QString Mp4BoxExePath() {
  const std::lock_guard guard(cacheLock);
  // The default path is written to the INI only when that file exists, so a missing splitter is
  // not stored as the setting.
  const QString path = Resolve(cache.exePath, QStringLiteral("MP4BOXEXEPATH"), QStringLiteral("EXEPATH"),
                               DefaultMp4BoxExePath(), [](const QString& p) { return QFileInfo::exists(p); });
  // The debug key is read from the INI on every call, and an empty key keeps the resolved path.
  if (QFileInfo::exists(path) || !IsDebugMode()) return path;
  // A developer's own splitter, used only in debug mode and never cached.
  const QString debugPath = TIniFile(GetIniFileName()).ReadString(kSection, QStringLiteral("EXEPATHDEBUG"));
  return debugPath.isEmpty() ? path : debugPath;
}

QString Mp4BoxSplitParams() {
  return Resolve(cache.splitParams, QStringLiteral("MP4BOXSPLITPARAMS"), QStringLiteral("SPLITPARAMS"),
                 kDefaultSplitParams, Always);
}

QString Mp4BoxCatParams() {
  return Resolve(cache.catParams, QStringLiteral("MP4BOXCATPARAMS"), QStringLiteral("CATPARAMS"),
                 kDefaultCatParams, Always);
}

int Mp4BoxTimeoutSeconds() {
  const std::lock_guard guard(cacheLock);
  if (!cache.timeoutSeconds) {
    const int seconds =
        TIniFile(GetIniFileName()).ReadInteger(kSection, QStringLiteral("TimeoutSegundos"), 0);
    // A missing key reads as 0, and any value of zero or below gives the 300 s default.
    cache.timeoutSeconds = seconds > 0 ? seconds : kDefaultMp4BoxTimeoutSeconds;
  }
  return *cache.timeoutSeconds;
}

void ResetMp4BoxSettingsCache() {
  const std::lock_guard guard(cacheLock);
  cache = TCache{};
}
