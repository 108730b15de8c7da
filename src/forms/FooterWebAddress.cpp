/*
 * Reads [CONFIG] DireccionWeb from the program's INI with surrounding blanks removed.
 */
#include "forms/FooterWebAddress.h"

#include "support/IniFile.h"
#include "support/ProgramInfo.h"

QString FooterWebAddress() {
  return TIniFile(GetIniFileName())
      .ReadString(QStringLiteral("CONFIG"), QStringLiteral("DireccionWeb"))
      .trimmed();
}
