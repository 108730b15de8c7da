/*
 * Reads the two CONFIG keys afresh on each call, with nothing cached. A threshold that is not a
 * negative number is logged and the default is kept.
 */
#include "proof/VerificationSettings.h"

#include "support/DebugLog.h"
#include "support/IniFile.h"
#include "support/ProgramInfo.h"

namespace {
const QString kSection = QStringLiteral("CONFIG");
}

TVerificationSettings ReadVerificationSettings() {
  const TIniFile ini(GetIniFileName());
  TVerificationSettings settings;
  // Any nonzero integer keeps verification on.
  settings.enabled = ini.ReadInteger(kSection, QStringLiteral("VerificarClarigos"), 1) != 0;
  settings.silenceThresholdDb = kDefaultSilenceThresholdDb;
  const QString threshold = ini.ReadString(kSection, QStringLiteral("UmbralSilencioDb")).trimmed();
  if (!threshold.isEmpty()) {
    bool ok = false;
    const double value = threshold.toDouble(&ok);
    // Only a strictly negative level is taken: "-60" is accepted, while "0" and "abc" fall back to
    // the default.
    if (ok && value < 0)
      settings.silenceThresholdDb = value;
    else
      WriteLog(QStringLiteral(
                   "ClipVerification.ReadVerificationSettings -> UmbralSilencioDb=%1 no es un nivel en dBFS "
                   "(un número menor que 0); se usa %2")
                   .arg(threshold)
                   .arg(kDefaultSilenceThresholdDb));
  }
  return settings;
}
