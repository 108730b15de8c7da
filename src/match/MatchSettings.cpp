/*
 * Reads the matcher's two settings from the program's INI file, each through one helper that keeps
 * the built-in default when the key is blank, is not a number or lies out of range, and logs a
 * line only for a value it rejects.
 */
#include "match/MatchSettings.h"

#include <cmath>

#include "support/DebugLog.h"
#include "support/IniFile.h"
#include "support/ProgramInfo.h"

namespace {
const QString kSection = QStringLiteral("CONFIG");

// The key's number when it is one in range; the fallback (with a line in the log) otherwise.
double ReadNumber(const TIniFile& ini, const QString& key, double fallback, double lowest, double highest,
                  const QString& expected) {
  const QString text = ini.ReadString(kSection, key).trimmed();
  // A missing or blank key is the usual case, so it takes the fallback without a log line.
  if (text.isEmpty()) return fallback;
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (ok && value >= lowest && value <= highest) return value;
  WriteLog(QStringLiteral("MatchSettings.ReadMatchSettings -> %1=%2 no es %3; se usa %4")
               .arg(key, text, expected)
               .arg(fallback));
  return fallback;
}
}  // namespace

TMatchSettings ReadMatchSettings() {
  const TIniFile ini(GetIniFileName());
  TMatchSettings settings;
  settings.threshold = ReadNumber(ini, QStringLiteral("UmbralCoincidencia"), kDefaultMatchThreshold, 0.01,
                                  1.0, QStringLiteral("una puntuación entre 0,01 y 1"));
  const double search = ReadNumber(ini, QStringLiteral("BusquedaSegundos"), kDefaultSearchSeconds, 0, 600,
                                   QStringLiteral("un número de segundos entre 0 y 600"));
  // Rounded to whole seconds, half away from zero: 29.5 becomes 30.
  settings.searchSeconds = int(std::lround(search));
  return settings;
}
