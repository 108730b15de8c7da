#include "shell/SegundosIni.h"

#include <QSettings>

#include "support/DebugLog.h"
#include "support/ProgramInfo.h"

namespace {
const QString kSegundosKey = QStringLiteral("CONFIG/Segundos");
constexpr int kSegundosPorOmision = 40;
}  // namespace

int LeerSegundos() {
  QSettings ini(GetIniFileName(), QSettings::IniFormat);
  bool ok = false;
  const int seconds = ini.value(kSegundosKey).toInt(&ok);
  return ok ? seconds : kSegundosPorOmision;
}

void GuardarSegundos(int seconds) {
  QSettings ini(GetIniFileName(), QSettings::IniFormat);
  ini.setValue(kSegundosKey, seconds);
  ini.sync();
  if (ini.status() != QSettings::NoError)
    WriteLog(QStringLiteral("SegundosIni.GuardarSegundos -> no se pudo escribir ") + GetIniFileName());
}
