#include "updates/UpdateSettings.h"

#include <QSettings>
#include <mutex>

#include "support/ProgramInfo.h"

namespace {
std::mutex overrideMutex;
QString serverOverride;

QString IniUpdateServerURL() {
  QSettings ini(GetIniFileName(), QSettings::IniFormat);
  return ini.value(QStringLiteral("ACTUALIZACIONES/UpdateServerURL")).toString();
}
}  // namespace

QString UpdateServerURL() {
  {
    std::lock_guard lock(overrideMutex);
    if (!serverOverride.isEmpty()) return serverOverride;
  }
  return IniUpdateServerURL().trimmed();
}

void SetUpdateServerURL(const QString& url) {
  std::lock_guard lock(overrideMutex);
  serverOverride = url.trimmed();
}
