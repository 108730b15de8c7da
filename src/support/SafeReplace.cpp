/*
 * Writes files by way of a temporary sibling and then renames it into place. The sibling's name
 * carries the process id and a per-process counter. WriteThroughSibling is the shared path: it
 * names the sibling, writes and flushes it, closes it, then calls ReplaceFile (overwrite) or
 * PlaceNewFile (refuse an existing target), and removes the sibling on any failure.
 * TemporarySiblingOwner and ProcessIsAlive let a caller tell whether a leftover's writer still
 * runs. UnusedFileName picks a free numbered name. The only shared state is the atomic counter.
 */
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
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

#include "support/FsPath.h"

namespace {
// Incremented atomically, so two threads of one process never build the same temporary name for
// the same target.
std::atomic<int> sequence{0};
}  // namespace

qint64 CurrentProcessId() { return QCoreApplication::applicationPid(); }

bool ProcessIsAlive(qint64 pid) {
  // TemporarySiblingOwner returns 0 for foreign names, so those are reported as not alive here.
  if (pid <= 0) return false;
#ifdef Q_OS_WIN
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  // Access denied means the process exists but cannot be queried, so it counts as alive.
  if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  ::CloseHandle(process);
  return running;
#else
  // Signal 0 only tests existence; EPERM means the process exists under another user, so it counts
  // as alive.
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return false;
#ifdef Q_OS_LINUX
  // An ended process nobody has reaped yet (a zombie) still answers; its state letter tells.
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (stat.open(QIODevice::ReadOnly)) {
    const QByteArray text = stat.readAll();
    // The name in /proc/<pid>/stat is in parentheses and may itself contain ')', so the last one
    // is used; the state letter follows one space later, hence +2.
    const qsizetype nameEnd = text.lastIndexOf(')');
    if (nameEnd >= 0 && text.mid(nameEnd + 2, 1) == "Z") return false;
  }
#endif
  // Without the Linux zombie check, any process that answers the signal test counts as alive.
  return true;
#endif
}

QString TemporarySiblingName(const QString& target) {
  const QFileInfo info(target);
  const QString suffix = info.suffix();
  // Example: target "/d/song.m4a", pid 4321, counter now 7 gives "/d/.song.m4a.4321-7.tmp.m4a".
  return info.dir().filePath(QStringLiteral(".%1.%2-%3.tmp%4")
                                 .arg(info.fileName())
                                 .arg(CurrentProcessId())
                                 .arg(++sequence)
                                 .arg(suffix.isEmpty() ? QString() : u'.' + suffix));
}

qint64 TemporarySiblingOwner(const QString& fileName) {
  // The greedy ".+" backtracks to the last ".<digits>-<digits>.tmp", so ".song.m4a.4321-7.tmp.m4a"
  // yields 4321. The optional extension may contain no dot. The pattern is compiled once.
  static const QRegularExpression pattern(QStringLiteral(R"(^\..+\.(\d+)-\d+\.tmp(\.[^.]+)?$)"));
  const QRegularExpressionMatch match = pattern.match(fileName);
  return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

bool ReplaceFile(const QString& from, const QString& to, QString& reason) {
  std::error_code error;
  // std::filesystem::rename replaces an existing target; the error_code overload reports failure
  // instead of throwing.
  std::filesystem::rename(FsPath(from), FsPath(to), error);
  if (!error) return true;
  reason = QString::fromLocal8Bit(error.message().c_str());
  return false;
}

bool PlaceNewFile(const QString& from, const QString& to, QString& reason) {
  const QString exists = QStringLiteral("ya existe");
#ifdef Q_OS_WIN
  // With flags 0, MoveFileExW refuses an existing target, which makes this the exclusive rename.
  if (::MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                    reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()), 0))
    return true;
  const DWORD error = ::GetLastError();
  reason = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS
               ? exists
               : QString::fromStdString(std::system_category().message(int(error)));
  return false;
#else
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
#ifdef Q_OS_LINUX
  if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
    return true;
  // EINVAL or ENOSYS means the kernel or file system lacks RENAME_NOREPLACE, so the hard-link
  // route is tried; any other error is final.
  if (errno != EINVAL && errno != ENOSYS) {
    reason = errno == EEXIST ? exists : QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
#endif
  // A file system without an exclusive rename: a hard link cannot take an existing name either.
  if (::link(source.constData(), target.constData()) == 0) {
    // After the link, both names share the data; dropping the temporary name leaves only the
    // target.
    QFile::remove(from);
    return true;
  }
  if (errno == EEXIST) {
    reason = exists;
    return false;
  }
  // Reached when links are unsupported; the existence check and the plain rename below are two
  // separate steps.
  if (QFileInfo::exists(to)) {
    reason = exists;
    return false;
  }
  return ReplaceFile(from, to, reason);
#endif
}

namespace {
// Closing before renaming ensures every byte is written under the temporary name before it takes
// the final one.
bool WriteThroughSibling(const QString& path, const QByteArray& bytes, QString& reason, bool replace) {
  const QString temporary = TemporarySiblingName(path);
  QFile file(temporary);
  // A short write counts as failure just like an open or flush error.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
    reason = file.errorString();
    file.close();
    QFile::remove(temporary);
    return false;
  }
  file.close();
  // A failed rename leaves the target as it was, and the temporary file is removed so nothing
  // remains.
  if (replace ? ReplaceFile(temporary, path, reason) : PlaceNewFile(temporary, path, reason)) return true;
  QFile::remove(temporary);
  return false;
}
}  // namespace

bool WriteFileReplacing(const QString& path, const QByteArray& bytes, QString& reason) {
  return WriteThroughSibling(path, bytes, reason, true);
}

bool WriteNewFile(const QString& path, const QByteArray& bytes, QString& reason) {
  return WriteThroughSibling(path, bytes, reason, false);
}

// Example: path "/d/a.json" with alsoFree {".pdf"}. If "/d/a.json" or "/d/a.pdf" exists, "/d/a_2"
// is tried, and so on, until "/d/a_N.json" is returned. completeBaseName keeps inner dots
// ("a.b.json" gives base "a.b").
QString UnusedFileName(const QString& path, const QStringList& alsoFree) {
  const QFileInfo info(path);
  const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
  const QString base = info.dir().filePath(info.completeBaseName());
  const auto taken = [&](const QString& name) {
    if (QFileInfo::exists(name + suffix)) return true;
    for (const QString& extension : alsoFree)
      if (QFileInfo::exists(name + extension)) return true;
    return false;
  };
  QString name = base;
  for (int n = 2; taken(name); ++n) name = base + QStringLiteral("_%1").arg(n);
  return name + suffix;
}
