/*
 * Builds settings key strings from the product name and, optionally, its major version. It also
 * opens the per-user native settings store under fixed organization and application names.
 */
#include "support/SettingsKeys.h"

#include <QSettings>

#include "support/ProgramInfo.h"

QString GetSettingsKey(bool withMajorVersion) {
  return QStringLiteral("MOVAK/") + GetProductName() + (withMajorVersion ? GetMajorVersion() : QString());
}

QString GetFormSettingsKey(const QString& formClassName) {
  return GetSettingsKey(false) + QStringLiteral("/CONFVISUAL/") + formClassName;
}

std::unique_ptr<QSettings> OpenUserSettings() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("MOVAK"),
                                     QStringLiteral("Clarigos"));
}
