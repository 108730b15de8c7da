/*
 * Keeps every test file under one temporary directory, made on first use and removed when its
 * static owner is destroyed at exit. The private home, the settings path and every new folder are
 * carved out of that directory. It also runs external tools with a timeout, builds cached files
 * through a partial name and a rename, and reads the test database servers from environment
 * variables.
 */
#include "TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>

#include "support/DebugLog.h"
#include "support/ProgramInfo.h"

namespace TestEnv {
namespace {
std::unique_ptr<QTemporaryDir>& Scratch() {
  static std::unique_ptr<QTemporaryDir> dir;
  // The static is created on the first call, so all callers in the process share one scratch
  // directory.
  if (!dir) dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/clarigos-test-XXXXXX"));
  return dir;
}
}  // namespace

void UsePrivateHome() {
  const QString home = Scratch()->path() + QStringLiteral("/home");
  QDir().mkpath(home);
  SetHomeFolder(home);
  // Per-user settings (stored grid layouts) stay inside the test's scratch area too.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     Scratch()->path() + QStringLiteral("/config"));
}

QString Home() { return GetHomeFolder(); }

QString NewTempFolder(const QString& hint) {
  // An empty hint becomes "t", so NewTempFolder("") gives <scratch>/t- followed by 8 hex digits of
  // a fresh UUID.
  const QString path = Scratch()->path() + u'/' + (hint.isEmpty() ? QStringLiteral("t") : hint) + u'-' +
                       QUuid::createUuid().toString(QUuid::Id128).left(8);
  QDir().mkpath(path);
  return path;
}

QString TodaysLogText() {
  QFile file(DailyLogFileName(QDateTime::currentDateTime()));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int Run(const QString& program, const QStringList& args, QString* out, QString* err, int timeoutMs,
        const QByteArray& input) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForStarted()) return -1;
  // Standard input is closed even when there is no input, so a program that reads it sees end of
  // file instead of waiting until the timeout.
  if (!input.isEmpty()) process.write(input);
  process.closeWriteChannel();
  // On timeout the process is killed and waited for, so no child outlives the call, and the result
  // is -1.
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
    return -1;
  }
  if (out) *out = QString::fromUtf8(process.readAllStandardOutput());
  if (err) *err = QString::fromUtf8(process.readAllStandardError());
  // -1 means the program did not start, timed out or crashed; otherwise the result is the
  // program's own exit status.
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString CachedFile(const QString& target, const std::function<void(const QString& partial)>& make) {
  // An existing target is returned as is, without running make.
  if (QFileInfo::exists(target)) return target;
  const QFileInfo info(target);
  QDir().mkpath(info.path());
  const QString partial = info.path() + QStringLiteral("/.partial-") +
                          QUuid::createUuid().toString(QUuid::Id128) + u'-' + info.fileName();
  make(partial);
  // QFile::rename does not overwrite, so when another process has already put the target in place,
  // this partial copy is dropped and that file is returned.
  if (!QFile::rename(partial, target)) QFile::remove(partial);
  return target;
}

QString CachedAudio(const QString& name, const QString& lavfiGraph, const QStringList& outputOptions) {
  return CachedFile(QStringLiteral(CLARIGOS_TEST_CACHE_DIR) + u'/' + name, [&](const QString& partial) {
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                     QStringLiteral("error"),        QStringLiteral("-y"),
                     QStringLiteral("-f"),           QStringLiteral("lavfi"),
                     QStringLiteral("-i"),           lavfiGraph};
    args += outputOptions;
    args << partial;
    QString err;
    if (Run(QStringLiteral("ffmpeg"), args, nullptr, &err) != 0) {
      // The partial output is removed before qFatal aborts the run.
      QFile::remove(partial);
      qFatal("ffmpeg could not make %s: %s", qPrintable(name), qPrintable(err));
    }
  });
}

namespace {
// Reads <prefix>_HOST, _PORT, _USER and _PASSWORD. An empty host means no server, and a missing or
// non-numeric port converts to 0.
std::optional<MariaDb> ServerFromEnvironment(const QString& prefix) {
  auto variable = [&](const char* name) {
    return qEnvironmentVariable((prefix + QLatin1String(name)).toUtf8());
  };
  const QString host = variable("_HOST");
  if (host.isEmpty()) return std::nullopt;
  return MariaDb{host, variable("_PORT").toInt(), variable("_USER"), variable("_PASSWORD")};
}
}  // namespace

std::optional<MariaDb> TestServer() { return ServerFromEnvironment(QStringLiteral("CLARIGOS_TEST_DB")); }
// Reads the same four variables under the CLARIGOS_TEST_DB_EXACT prefix, describing a second
// server.
std::optional<MariaDb> ExactCaseTestServer() {
  return ServerFromEnvironment(QStringLiteral("CLARIGOS_TEST_DB_EXACT"));
}
}  // namespace TestEnv
