/*
 * Tests the 7z helpers by building small archives with Make7z and extracting them into temporary
 * folders. The first test checks that the listing and the extraction name the same files, and it
 * checks their contents, their executable bits and that the wait cursor is left at depth zero. The
 * second test runs a table of archives that each pair a good entry with one that leaves the
 * destination, and requires the whole extraction to be refused before anything is written. The
 * third test feeds a file that is not an archive and checks that exactly one error box appears
 * when one is asked for.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Make7z.h"
#include "QtPrinters.h"
#include "RecordingInteraction.h"
#include "TestEnv.h"
#include "support/Archive7z.h"
#include "support/DebugLog.h"
#include "support/Progress.h"

namespace {
// A file that can't be opened returns a marker string rather than empty bytes, so a missing file
// fails every content comparison with readable output.
QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no existe>");
}

}  // namespace

TEST(Archive7z, ExtractsFilesWithTheirFolders) {
  // The archive mixes a directory entry, a non-ASCII name and a 100000-byte file in nested folders
  // that have no directory entries of their own.
  const QString archive =
      Make7z(QStringLiteral("paquete.7z"),
             {{QStringLiteral("bin"), {}, AE_IFDIR, 0755},
              {QStringLiteral("bin/clarigos"), "#!/bin/sh\n", AE_IFREG, 0755},
              {QStringLiteral("léame.txt"), "hola", AE_IFREG, 0644},
              {QStringLiteral("datos/sub/a.dat"), QByteArray(100000, 'x'), AE_IFREG, 0644}});
  const QString dest = TestEnv::NewTempFolder(QStringLiteral("dest"));
  QStringList listed;
  // Listing runs before extraction, and the next check needs both to report the same paths in the
  // same order.
  ASSERT_TRUE(List7ZipFiles(archive, dest, listed));
  QStringList files;
  ASSERT_TRUE(Extraer7Zip(archive, dest, true, files));
  EXPECT_EQ(files, listed);
  // The "bin" directory entry is absent: only regular files are reported, as full paths under
  // dest, in archive order.
  const QStringList expected{dest + QStringLiteral("/bin/clarigos"), dest + QStringLiteral("/léame.txt"),
                             dest + QStringLiteral("/datos/sub/a.dat")};
  EXPECT_EQ(files, expected);
  EXPECT_EQ(Read(expected[0]), QByteArray("#!/bin/sh\n"));
  EXPECT_EQ(Read(expected[1]), QByteArray("hola"));
  EXPECT_EQ(Read(expected[2]), QByteArray(100000, 'x'));
  // The 0755 mode must come out executable and the 0644 mode must not.
  EXPECT_TRUE(QFileInfo(expected[0]).isExecutable());
  EXPECT_FALSE(QFileInfo(expected[1]).isExecutable());
  EXPECT_EQ(WaitCursorDepth(), 0);

  // Extracting again replaces the files.
  ASSERT_TRUE(QFile(expected[1]).open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The file was just truncated to empty, so reading "hola" again proves that it was overwritten;
  // the trailing '/' on dest must also be accepted.
  ASSERT_TRUE(Extraer7Zip(archive, dest + u'/', false, files));
  EXPECT_EQ(Read(expected[1]), QByteArray("hola"));
}

// Each case has one bad entry. Extraction must fail as a whole, clear the caller's list (note
// "previo"), write nothing and log the failure. Because its third argument is false, it must show
// no box.
TEST(Archive7z, EntriesLeavingTheDestinationAreRefusedAndNothingIsWritten) {
  struct Case {
    const char* label;
    T7zEntry bad;
  } cases[] = {
      {"dotdot", {QStringLiteral("../fuera.txt"), "malo"}},
      {"nested-dotdot", {QStringLiteral("a/../../fuera.txt"), "malo"}},
      {"absolute", {QStringLiteral("/tmp/clarigos-fuera.txt"), "malo"}},
      {"backslash", {QStringLiteral("..\\fuera.txt"), "malo"}},
      {"symlink", {QStringLiteral("enlace"), {}, AE_IFLNK, 0777, QStringLiteral("/etc")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QString archive = Make7z(QStringLiteral("malo.7z"), {{QStringLiteral("bueno.txt"), "bien"}, c.bad});
    const QString parent = TestEnv::NewTempFolder(QStringLiteral("parent"));
    const QString dest = parent + QStringLiteral("/dest");
    Recorder().Clear();

    QStringList files{QStringLiteral("previo")};
    EXPECT_FALSE(Extraer7Zip(archive, dest, false, files));
    EXPECT_TRUE(files.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/bueno.txt")));
    // Counting every entry in parent, hidden ones included, proves that dest itself was never
    // created, so the refusal happens before any write.
    EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/clarigos-fuera.txt")));
    const QString log = TestEnv::TodaysLogText();
    EXPECT_TRUE(
        log.contains(QStringLiteral("mvkUtils.Extraer7Zip -> No fue posible extraer los archivos de \"") +
                     archive + QStringLiteral("\".")));
    EXPECT_TRUE(log.contains(QStringLiteral("no se extrae")));
    EXPECT_TRUE(Recorder().messages.empty());

    // Listing refuses the same archives and also leaves the list empty.
    EXPECT_FALSE(List7ZipFiles(archive, dest, files));
    EXPECT_TRUE(files.isEmpty());
  }
}

// With the third argument true, a failure shows exactly one Error message; the expected text
// begins with a space and must match exactly.
TEST(Archive7z, FailureShowsTheBoxWhenAsked) {
  const QString notArchive = TestEnv::NewTempFolder(QStringLiteral("bad")) + QStringLiteral("/roto.7z");
  QFile file(notArchive);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("esto no es un 7z");
  file.close();
  Recorder().Clear();
  QStringList files;
  EXPECT_FALSE(Extraer7Zip(notArchive, TestEnv::NewTempFolder(QStringLiteral("d")), true, files));
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
  EXPECT_EQ(Recorder().messages[0].text, QStringLiteral(" No fue posible extraer los archivos."));
  EXPECT_TRUE(files.isEmpty());
}
