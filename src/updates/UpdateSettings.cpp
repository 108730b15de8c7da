/*
 * Gives the update server address and the time limit for requests. An in-process override of the
 * address takes precedence over the INI, and the INI is read again on each call.
 */
#include "updates/UpdateSettings.h"

#include <mutex>

#include "support/IniFile.h"
#include "support/ProgramInfo.h"

namespace {
constexpr int kDefaultTimeLimitSeconds = 600;
std::mutex overrideMutex;
QString serverOverride;

QString IniUpdateServerURL() {
  return TIniFile(GetIniFileName())
      .ReadString(QStringLiteral("ACTUALIZACIONES"), QStringLiteral("UpdateServerURL"));
}
}  // namespace

QString UpdateServerURL() {
  {
    // The lock guards only the override; the INI is read outside it.
    std::lock_guard lock(overrideMutex);
    if (!serverOverride.isEmpty()) return serverOverride;
  }
  return IniUpdateServerURL().trimmed();
}

void SetUpdateServerURL(const QString& url) {
  std::lock_guard lock(overrideMutex);
  serverOverride = url.trimmed();
}

int UpdateTimeLimitSeconds() {
  const int seconds = TIniFile(GetIniFileName())
                          .ReadInteger(QStringLiteral("ACTUALIZACIONES"),
                                       QStringLiteral("TiempoLimiteSegundos"), kDefaultTimeLimitSeconds);
  // Zero or a negative value, such as -5, falls back to 600 seconds.
  return seconds > 0 ? seconds : kDefaultTimeLimitSeconds;
}
