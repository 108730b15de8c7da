/*
 * Names the clip path's scratch files so that each carries its writer's process id, and sweeps the
 * output and temporary folders after dead runs. Each pattern's first capture is an owner id that
 * OwnerBy passes to RemoveIfOwnerEnded. Set-aside copies are handled apart.
 */
#include "clips/ClipScratch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>

#include "support/DebugLog.h"
#include "support/Leftovers.h"
#include "support/SafeReplace.h"

namespace {
// Numbers the joined names within this process, so cuts running side by side get different names
// even though they share the pid.
std::atomic<int> joinSequence{0};

const QRegularExpression& JoinedPattern() {
  static const QRegularExpression pattern(QStringLiteral(R"(^.+_tmp\.(\d+)-\d+(\.[^.]+)?$)"));
  return pattern;
}

const QRegularExpression& StagingPattern() {
  static const QRegularExpression pattern(QStringLiteral(R"(^\..+\.(\d+)\.partial$)"));
  return pattern;
}

const QRegularExpression& SetAsidePattern() {
  static const QRegularExpression pattern(QStringLiteral(R"(^\.(.+\.[mM]4[aA])\.anterior$)"));
  return pattern;
}

qint64 OwnerBy(const QRegularExpression& pattern, const QString& name) {
  const QRegularExpressionMatch match = pattern.match(name);
  return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

const QString kOrigin = QStringLiteral("ClipScratch.CleanClipLeftovers");

void Log(const QString& text) { WriteLog(kOrigin + QStringLiteral(" -> ") + text); }

void RestoreOrRemoveSetAside(const QDir& folder, const QString& name) {
  const QString clip = folder.filePath(SetAsidePattern().match(name).captured(1));
  const QString aside = folder.filePath(name);
  QString reason;
  // The copy is put back only when the clip is missing. Otherwise it is removed, and a failed
  // removal is not logged.
  if (!QFileInfo::exists(clip)) {
    if (ReplaceFile(aside, clip, reason))
      Log(QStringLiteral("se restauró ") + clip + QStringLiteral(" desde ") + aside);
    else
      Log(QStringLiteral("no se pudo restaurar ") + clip + QStringLiteral(" desde ") + aside +
          QStringLiteral(": ") + reason);
  } else if (QFile::remove(aside)) {
    Log(QStringLiteral("se eliminó la copia anterior ") + aside);
  }
}

QStringList FilesIn(const QDir& folder) {
  return folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
}  // namespace

QString JoinedRecordingName(const QString& clip, const QString& tempPath) {
  const QFileInfo info(clip);
  const QString suffix = info.suffix();
  // Example: for clip "Station_x.m4a", pid 4120 and the third join, the name is tempPath +
  // "Station_x_tmp.4120-3.m4a". A clip without an extension gets none.
  return tempPath + QStringLiteral("%1_tmp.%2-%3%4")
                        .arg(info.completeBaseName())
                        .arg(CurrentProcessId())
                        .arg(++joinSequence)
                        .arg(suffix.isEmpty() ? QString() : u'.' + suffix);
}

QString SplitterStagingName(const QString& output, qint64 pid) {
  const QFileInfo info(output);
  // Example: "out/clip.m4a" with pid 77 gives "out/.clip.m4a.77.partial", the form StagingPattern
  // matches.
  return info.dir().filePath(u'.' + info.fileName() + u'.' + QString::number(pid) +
                             QStringLiteral(".partial"));
}

void CleanClipLeftovers(const QString& outputFolder, const QString& tempFolder) {
  const QDir output(outputFolder);
  for (const QString& name : FilesIn(output)) {
    const QString path = output.filePath(name);
    if (SetAsidePattern().match(name).hasMatch())
      RestoreOrRemoveSetAside(output, name);
    else
      RemoveIfOwnerEnded(path, std::max(TemporarySiblingOwner(name), OwnerBy(StagingPattern(), name)),
                         kOrigin);
  }
  if (tempFolder.isEmpty()) return;
  const QDir temp(tempFolder);
  for (const QString& name : FilesIn(temp)) {
    const qint64 staging = OwnerBy(StagingPattern(), name);
    RemoveIfOwnerEnded(temp.filePath(name),
                       staging         ? staging
                       : IsDebugMode() ? 0
                                       : OwnerBy(JoinedPattern(), name),
                       kOrigin);
  }
}
