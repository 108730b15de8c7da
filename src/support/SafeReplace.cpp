#include "support/SafeReplace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <signal.h>

#include <cerrno>
#endif

namespace {
std::atomic<int> sequence{0};

std::filesystem::path FsPath(const QString& path) {
#ifdef Q_OS_WIN
  return std::filesystem::path(path.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}
}  // namespace

qint64 CurrentProcessId() { return QCoreApplication::applicationPid(); }

bool ProcessIsAlive(qint64 pid) {
  if (pid <= 0) return false;
#ifdef Q_OS_WIN
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  ::CloseHandle(process);
  return running;
#else
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return false;
#ifdef Q_OS_LINUX
  // An ended process nobody has reaped yet (a zombie) still answers; its state letter tells.
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (stat.open(QIODevice::ReadOnly)) {
    const QByteArray text = stat.readAll();
    const qsizetype nameEnd = text.lastIndexOf(')');
    if (nameEnd >= 0 && text.mid(nameEnd + 2, 1) == "Z") return false;
  }
#endif
  return true;
#endif
}

QString TemporarySiblingName(const QString& target) {
  const QFileInfo info(target);
  const QString suffix = info.suffix();
  return info.dir().filePath(QStringLiteral(".%1.%2-%3.tmp%4")
                                 .arg(info.fileName())
                                 .arg(CurrentProcessId())
                                 .arg(++sequence)
                                 .arg(suffix.isEmpty() ? QString() : u'.' + suffix));
}

qint64 TemporarySiblingOwner(const QString& fileName) {
  static const QRegularExpression pattern(QStringLiteral(R"(^\..+\.(\d+)-\d+\.tmp(\.[^.]+)?$)"));
  const QRegularExpressionMatch match = pattern.match(fileName);
  return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

bool ReplaceFile(const QString& from, const QString& to, QString& reason) {
  std::error_code error;
  std::filesystem::rename(FsPath(from), FsPath(to), error);
  if (!error) return true;
  reason = QString::fromLocal8Bit(error.message().c_str());
  return false;
}

bool WriteFileReplacing(const QString& path, const QByteArray& bytes, QString& reason) {
  const QString temporary = TemporarySiblingName(path);
  QFile file(temporary);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
    reason = file.errorString();
    file.close();
    QFile::remove(temporary);
    return false;
  }
  file.close();
  if (ReplaceFile(temporary, path, reason)) return true;
  QFile::remove(temporary);
  return false;
}
