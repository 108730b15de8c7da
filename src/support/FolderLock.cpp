/*
 * Implements TFolderLock with the platform's file locks: a byte-range lock on Windows and flock
 * elsewhere. Acquire retries every 100 ms until its deadline, running pending events between
 * tries. The lock lasts until the object is destroyed, when closing its handle or descriptor
 * releases it.
 */
#include "support/FolderLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include "support/DebugLog.h"
#include "support/UserInteraction.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {
constexpr int kRetryMs = 100;

void LogNoLock(const QString& path, const QString& reason) {
  WriteLog(QStringLiteral("FolderLock.Acquire -> no se pudo bloquear ") + path + QStringLiteral(" (") +
           reason + QStringLiteral("); se trabaja sin bloqueo"));
}
}  // namespace

const QString& TFolderLock::FileName() {
  static const QString name = QStringLiteral(".clarigos.lock");
  return name;
}

TFolderLock::TFolderLock(const QString& folder) : path_(QDir(folder).filePath(FileName())) {}

#ifdef Q_OS_WIN
TFolderLock::~TFolderLock() {
  if (handle_) ::CloseHandle(static_cast<HANDLE>(handle_));
}

bool TFolderLock::Acquire(int waitMs) {
  // Once the lock is held, later calls return at once without locking again.
  if (held_) return true;
  const QDeadlineTimer deadline(waitMs);
  for (;;) {
    // Both sharing flags let every contender open the file, so they compete on the byte lock
    // rather than on opening the file.
    HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path_).utf16()),
                                GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      // A lock file that cannot even be opened means working unlocked, by the same rule as a file
      // system that cannot lock.
      LogNoLock(path_, QString::number(::GetLastError()));
      return held_ = true;
    }
    OVERLAPPED whole{};
    // Takes an exclusive lock on the first byte and fails at once instead of blocking, so the loop
    // stays in control of the waiting.
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
      handle_ = file;
      return held_ = true;
    }
    ::CloseHandle(file);
    // The deadline is checked after a try, so a waitMs of 0 still tries once.
    if (deadline.hasExpired()) return false;
    Interaction().ProcessEvents();
    QThread::msleep(kRetryMs);
  }
}
#else
TFolderLock::~TFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

bool TFolderLock::Acquire(int waitMs) {
  if (held_) return true;
  // The descriptor is opened once and reused by later calls. flock locks belong to the open file,
  // so two objects, each with its own descriptor, conflict even inside one process.
  if (fd_ < 0) fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    LogNoLock(path_, QString::fromLocal8Bit(std::strerror(errno)));
    return held_ = true;
  }
  const QDeadlineTimer deadline(waitMs);
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return held_ = true;
    // EWOULDBLOCK means another holder has the lock, and EINTR means a signal interrupted the
    // call. Any other error means the file system cannot lock, so work goes on unlocked.
    if (errno != EWOULDBLOCK && errno != EINTR) {
      LogNoLock(path_, QString::fromLocal8Bit(std::strerror(errno)));
      return held_ = true;
    }
    if (deadline.hasExpired()) return false;
    Interaction().ProcessEvents();
    QThread::msleep(kRetryMs);
  }
}
#endif
