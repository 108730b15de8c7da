#include "clips/FollowingRecording.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <cstdlib>

#include "clips/AureviaUtils.h"
#include "clips/ClarigosUtils.h"
#include "clips/ClipPaths.h"

namespace {
constexpr long long kMsecPerHour = 3600 * kMsecPerSecond;
// The last characters of a recording's path: yyyymmdd?hhnnss.m4a.
constexpr int kNameLength = 19;

// Where the next recording starts by the clock: the whole second the played one ends at, or the hour
// when it ends that close to one (a logger starts each file at the hour).
long long ExpectedStartMs(long long endMs, long long toleranceMs) {
  const long long hourMs = (endMs + kMsecPerHour / 2) / kMsecPerHour * kMsecPerHour;
  if (std::llabs(endMs - hourMs) <= toleranceMs) return hourMs;
  return (endMs + kMsecPerSecond / 2) / kMsecPerSecond * kMsecPerSecond;
}

// played's path with its start replaced by start: the same prefix, separator and extension, in the
// month folder of start below the same sub-folder.
QString ExpectedFile(const QString& root, const TAiredRecording& played, TDateTime start) {
  const QFileInfo info(played.file);
  const QString name = info.fileName();
  if (name.size() < kNameLength) return MonthFolder(root, start) + u'/' + name;
  const QString tail = name.right(kNameLength);
  const QString renamed = name.left(name.size() - kNameLength) +
                          FormatDateTime(QStringLiteral("yyyymmdd"), start) + tail.at(8) +
                          FormatDateTime(QStringLiteral("hhnnss"), start) + tail.right(4);
  const QString below = QDir(MonthFolder(root, played.start)).relativeFilePath(info.path());
  const bool inMonth = below != QStringLiteral(".") && !below.startsWith(QStringLiteral(".."));
  return MonthFolder(root, start) + u'/' + (inMonth ? below + u'/' : QString()) + renamed;
}
}  // namespace

TFollowingRecording FollowingRecording(const QString& root, const TAiredRecording& played) {
  TFollowingRecording following;
  const long long startMs = Milliseconds(played.start);
  const long long endMs = startMs + MillisecondsOfSeconds(played.seconds);
  const long long toleranceMs = std::llround(kMaxJoinGapSeconds * 1000.0);
  TAiredRecording& next = following.recording;
  int count = 0;
  BuscarArchivoOyentor(root, next.start, count, next.file, TDateTime::FromMilliseconds(endMs + toleranceMs));
  const long long nextMs = Milliseconds(next.start);
  if (next.file.isEmpty() || nextMs <= startMs || std::llabs(nextMs - endMs) > toleranceMs) {
    next = {};
    const QString expected = QDir::toNativeSeparators(
        ExpectedFile(root, played, TDateTime::FromMilliseconds(ExpectedStartMs(endMs, toleranceMs))));
    following.missing = QStringLiteral("no se encuentra la grabación que sigue, \"%1\"").arg(expected);
    return following;
  }
  QString problem;
  next.seconds = DuracionArchivo(next.file, problem);
  if (!problem.isEmpty()) {
    following.missing = QStringLiteral("no se pudo leer la grabación que sigue: ") + problem;
    next = {};
  }
  return following;
}
