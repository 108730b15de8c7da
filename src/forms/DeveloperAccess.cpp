#include "forms/DeveloperAccess.h"

#include <QSettings>
#include <memory>

#include "support/DebugLog.h"
#include "support/ProgramInfo.h"
#include "support/SaltedHash.h"
#include "support/UserInteraction.h"

namespace {
const QString kUnlockCodeKey = QStringLiteral("CONFIG/DeveloperUnlockCode");

std::unique_ptr<QSettings> OpenIni() {
  return std::make_unique<QSettings>(GetIniFileName(), QSettings::IniFormat);
}
}  // namespace

void SetDeveloperUnlockCode(const QString& code) {
  if (code.isEmpty())
    OpenIni()->remove(kUnlockCodeKey);
  else
    OpenIni()->setValue(kUnlockCodeKey, SaltedHash(code));
}

bool DeveloperUnlockCodeSet() { return !OpenIni()->value(kUnlockCodeKey).toString().isEmpty(); }

bool CheckDeveloperUnlockCode(const QString& code) {
  return !code.isEmpty() && MatchesSaltedHash(OpenIni()->value(kUnlockCodeKey).toString(), code);
}

bool DeveloperAccessGranted() {
  if (IsDebugMode()) return true;
  QString code;
  return Ui().InputPassword(QStringLiteral("Insert password"), QStringLiteral("Insert code:"), code) &&
         CheckDeveloperUnlockCode(code);
}
