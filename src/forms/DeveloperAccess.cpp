/*
 * Stores the developer unlock code as a salted hash in the INI and checks typed codes against it.
 * Outside debug mode, DeveloperAccessGranted applies that check to a password prompt's answer.
 */
#include "forms/DeveloperAccess.h"

#include "support/DebugLog.h"
#include "support/IniFile.h"
#include "support/ProgramInfo.h"
#include "support/SaltedHash.h"
#include "support/UserInteraction.h"

namespace {
const QString kSection = QStringLiteral("CONFIG");
const QString kUnlockCodeKey = QStringLiteral("DeveloperUnlockCode");

QString StoredUnlockCode() { return TIniFile(GetIniFileName()).ReadString(kSection, kUnlockCodeKey); }
}  // namespace

bool SetDeveloperUnlockCode(const QString& code, QString& errorText) {
  TIniFile ini(GetIniFileName());
  // An empty code writes an empty value instead of a hash, which DeveloperUnlockCodeSet then
  // reports as unset.
  if (ini.WriteString(kSection, kUnlockCodeKey, code.isEmpty() ? QString() : SaltedHash(code))) return true;
  errorText = ini.ErrorString();
  return false;
}

bool DeveloperUnlockCodeSet() { return !StoredUnlockCode().isEmpty(); }

bool CheckDeveloperUnlockCode(const QString& code) {
  // An empty answer is refused before any hash comparison.
  return !code.isEmpty() && MatchesSaltedHash(StoredUnlockCode(), code);
}

bool DeveloperAccessGranted() {
  if (IsDebugMode()) return true;
  QString code;
  // A cancelled prompt returns false and skips the check.
  return Interaction().InputPassword(QStringLiteral("Insert password"), QStringLiteral("Insert code:"),
                                     code) &&
         CheckDeveloperUnlockCode(code);
}
