/*
 * Reads a file whole only after confirming that it is a regular file within a size limit. On
 * Windows the checks are made on the path before opening; elsewhere they are made on the
 * descriptor that was opened, and QFile then takes that descriptor over.
 */
#include "support/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include "support/FsPath.h"

namespace {
const QString kNotRegular =
    QStringLiteral("no es un archivo normal (es una carpeta, un dispositivo, una tubería o no existe)");

bool SizeAllowed(qint64 size, qint64 maxBytes, QString& reason) {
  // Zero covers empty files and those whose size is not stated, such as /proc entries.
  if (size <= 0) {
    reason = QStringLiteral("está vacío");
    return false;
  }
  if (size > maxBytes) {
    reason = QStringLiteral("mide %1 bytes, más de los %2 que se aceptan").arg(size).arg(maxBytes);
    return false;
  }
  return true;
}
}  // namespace

bool IsRegularFile(const QString& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(FsPath(path), error);
}

bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& reason) {
  bytes.clear();
  reason.clear();
#ifdef Q_OS_WIN
  if (!IsRegularFile(path)) {
    reason = kNotRegular;
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    reason = file.errorString();
    return false;
  }
  if (!SizeAllowed(file.size(), maxBytes, reason)) return false;
  bytes = file.read(file.size());
#else
  // Opened without waiting (a FIFO would wait for a writer), then checked on what was opened.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A missing file gets the same "not regular" reason; any other open error gives the system's
    // text.
    reason = errno == ENOENT ? kNotRegular : QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  struct stat status {};
  QFile file;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    reason = kNotRegular;
    return false;
  }
  if (!SizeAllowed(status.st_size, maxBytes, reason) ||
      !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    // With AutoCloseHandle, QFile closes fd once it has opened it; otherwise fd is closed here so
    // that it is not left open.
    if (!file.isOpen()) ::close(fd);
    if (reason.isEmpty()) reason = file.errorString();
    return false;
  }
  bytes = file.read(status.st_size);
#endif
  // An empty read after a nonzero size means the read failed, and QFile's error text gives the
  // reason.
  if (bytes.isEmpty()) {
    reason = file.errorString();
    return false;
  }
  return true;
}
