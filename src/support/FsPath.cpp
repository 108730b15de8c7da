/*
 * Converts a Qt file name into a std::filesystem::path: from UTF-16 on Windows, and elsewhere from
 * the bytes QFile::encodeName produces.
 */
#include "support/FsPath.h"

#include <QFile>

std::filesystem::path FsPath(const QString& path) {
#ifdef Q_OS_WIN
  return std::filesystem::path(path.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}
