#include "shell/SegundosIni.h"

#include "support/IniFile.h"
#include "support/ProgramInfo.h"

namespace {
const QString kSection = QStringLiteral("CONFIG");
const QString kSegundosKey = QStringLiteral("Segundos");
constexpr int kSegundosPorOmision = 40;
}  // namespace

int LeerSegundos() {
  return TIniFile(GetIniFileName()).ReadInteger(kSection, kSegundosKey, kSegundosPorOmision);
}

// A failure is in the diagnostic log (the INI class writes it).
void GuardarSegundos(int seconds, int readAtStart) {
  if (seconds != readAtStart) TIniFile(GetIniFileName()).WriteInteger(kSection, kSegundosKey, seconds);
}
