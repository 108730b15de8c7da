/*
 * Finds a file's version by scanning its bytes for the stamp marker and parsing the text after it.
 * When no valid stamp is found, it falls back to the version recorded for installed files.
 */
#include "support/FileVersion.h"

#include <QFile>
#include <QRegularExpression>

#include "support/InstalledVersions.h"

namespace {
// The stamp (see ProgramInfo.cpp) is "<marker><version>\0". The marker is assembled at run time, so
// the search pattern never sits in a binary as a stamp of its own.
QByteArray Marker() { return QByteArray("CLARIGOS") + QByteArray("-FILE-VERSION:"); }

QString VersionAfter(QByteArrayView bytes, qsizetype at) {
  static const QRegularExpression fourNumbers(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d*)$"));
  const qsizetype end = bytes.indexOf('\0', at);
  if (end < 0 || end - at > 40) return QString();
  const QRegularExpressionMatch m = fourNumbers.match(QString::fromLatin1(bytes.sliced(at, end - at)));
  if (!m.hasMatch()) return QString();
  const QString tweak = m.captured(4).isEmpty() ? QStringLiteral("0") : m.captured(4);
  return QStringLiteral("%1.%2.%3.%4").arg(m.captured(1), m.captured(2), m.captured(3), tweak);
}

QString StampedVersion(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly) || file.size() == 0) return QString();
  // The whole file is mapped rather than read; an empty file was already refused above.
  const uchar* data = file.map(0, file.size());
  if (!data) return QString();
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), file.size());
  const QByteArray marker = Marker();
  // Every occurrence is tried in turn, so a marker followed by no valid version does not hide a
  // later real stamp.
  for (qsizetype at = bytes.indexOf(marker); at >= 0; at = bytes.indexOf(marker, at + 1)) {
    const QString version = VersionAfter(bytes, at + marker.size());
    if (!version.isEmpty()) return version;
  }
  return QString();
}
}  // namespace

QString GetFileVersion(const QString& fileName) {
  const QString stamped = StampedVersion(fileName);
  return stamped.isEmpty() ? InstalledVersion(fileName) : stamped;
}
