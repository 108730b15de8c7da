// Files read on someone else's word are read only when they are regular files of a bounded size, and a
// write that failed on the disk says so in Spanish.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "TestEnv.h"
#include "support/DiskReason.h"
#include "support/RegularFile.h"

#ifndef Q_OS_WIN
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#endif

// The cases cover a regular file, a link to it, a size over the limit, an empty file, a named
// pipe, a device, a folder, a /proc file and a missing path. Only the first two are read.
TEST(RegularFile, OnlyRegularFilesOfABoundedSizeAreRead) {
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("regular"));
  const QString text = folder + QStringLiteral("/manifiesto.json");
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{\"formato\": 1}");
  file.close();
  const QString empty = folder + QStringLiteral("/vacio.json");
  QFile(empty).open(QIODevice::WriteOnly);
  const QString fifo = folder + QStringLiteral("/tuberia.json");
  // A named pipe exists on disk but is not a regular file, so it must be refused without being
  // opened for reading.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0) << std::strerror(errno);
  const QString link = folder + QStringLiteral("/enlace.json");
  // Reading through the symbolic link gives the target's bytes, so links to regular files are
  // accepted.
  ASSERT_TRUE(QFile::link(text, link));
  struct Case {
    QString path;
    qint64 max;
    bool read;
    QString reason;  // a part of it
  } cases[] = {
      {text, 1000, true, QString()},
      {link, 1000, true, QString()},
      {text, 10, false, QStringLiteral("mide 14 bytes, más de los 10 que se aceptan")},
      {empty, 1000, false, QStringLiteral("está vacío")},
      {fifo, 1000, false, QStringLiteral("no es un archivo normal")},
      {QStringLiteral("/dev/zero"), 1000, false, QStringLiteral("no es un archivo normal")},
      {folder, 1000, false, QStringLiteral("no es un archivo normal")},
      {QStringLiteral("/proc/self/status"), 1000, false, QStringLiteral("está vacío")},
      {folder + QStringLiteral("/no existe.json"), 1000, false, QStringLiteral("no es un archivo normal")},
  };
  // The payload {"formato": 1} is 14 bytes. With a limit of 10, the reason names both numbers.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    QByteArray bytes;
    QString reason;
    EXPECT_EQ(ReadRegularFile(c.path, c.max, bytes, reason), c.read);
    // /proc/self/status counts as a regular file, but the read refuses it as empty, because its
    // reported size is zero. The device, pipe, folder and missing path are not regular.
    EXPECT_EQ(IsRegularFile(c.path), c.path == text || c.path == link || c.path == empty ||
                                         c.path.startsWith(QStringLiteral("/proc")));
    if (c.read)
      EXPECT_EQ(bytes, "{\"formato\": 1}");
    else
      EXPECT_TRUE(reason.contains(c.reason)) << reason.toStdString();
  }
}

// The recognised system phrase may sit anywhere in a longer message, as in the first case. Text
// with no recognised phrase, and empty text, both give an empty reason.
TEST(DiskReason, TheDisksOwnFaultsAreNamedInSpanish) {
  struct Case {
    const char* said;
    const char* reason;
  } cases[] = {
      {"clarigos-split: no se pudo escribir \"/clips/.a.m4a.12.partial\": No space left on device",
       "no queda espacio en el disco"},
      {"No space left on device", "no queda espacio en el disco"},
      {"Disk quota exceeded", "no queda espacio en el disco (se agotó la cuota del usuario)"},
      {"Read-only file system", "el disco es de solo lectura"},
      {"no se pudo escribir: File too large", "el archivo excede el tamaño que admite el disco"},
      {"Permission denied", "permiso denegado"},
      {"No such file or directory", "la carpeta no existe"},
      {"Invalid data found when processing input", ""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DiskReason(QString::fromUtf8(c.said)), QString::fromUtf8(c.reason)) << c.said;
  // This process's own words for a full disk, in whatever language it speaks.
  EXPECT_EQ(DiskReason(QString::fromLocal8Bit(std::strerror(ENOSPC))),
            QStringLiteral("no queda espacio en el disco"));
  // ReasonInWords also translates known reasons, but returns any other text as it was given, where
  // DiskReason returns an empty string.
  EXPECT_EQ(ReasonInWords(QStringLiteral("Permission denied")), QStringLiteral("permiso denegado"));
  EXPECT_EQ(ReasonInWords(QStringLiteral("ya existe")), QStringLiteral("ya existe"));
}
