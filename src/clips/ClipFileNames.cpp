/*
 * Builds each batch clip name from a fixed prefix (the folder, the made-safe station name and "_")
 * plus the clip's start second, adding a counter when that second was already given out.
 */
#include "clips/ClipFileNames.h"

#include "clips/ClipPaths.h"

QString SafeFileNamePart(const QString& text) {
  static const QString reserved = QStringLiteral("<>:\"/\\|?*");
  QString safe = text;
  for (QChar& c : safe)
    if (c.unicode() < 0x20 || c == QChar(0x7f) || reserved.contains(c)) c = u'_';
  // A name made only of dots would name a folder, not a file.
  if (safe.trimmed().isEmpty() || safe.count(u'.') == safe.size())
    safe.fill(u'_', std::max<qsizetype>(1, safe.size()));
  return safe;
}

TClipFileNames::TClipFileNames(QString folder, const QString& stationName)
    : prefix_(WithTrailingSeparator(folder) + SafeFileNamePart(stationName) + u'_') {}

QString TClipFileNames::Next(TDateTime start) {
  const QString base = prefix_ + FormatDateTime(QStringLiteral("yyyymmdd_HHnnss"), start);
  QString name = base;
  // Three clips starting the same second get base, base_2 and base_3. used_ keeps names without
  // ".m4a", so the extension plays no part in the check.
  for (int n = 2; used_.contains(name); ++n) name = base + QStringLiteral("_%1").arg(n);
  used_.insert(name);
  return name + QStringLiteral(".m4a");
}
