/*
 * Checks the folder walk against a throwaway tree that holds mixed-case extensions, a hidden file,
 * a file without extension, subfolders and a link back to the root. Each test builds a fresh tree
 * with MakeTree, calls ScanFolder with one callback for files and an optional one for folders, and
 * compares the collected paths after Relative strips the root. The tests cover extension filters,
 * recursion, exclusions, link loops, exceptions thrown by a callback and the global
 * program-closing flag.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "QtPrinters.h"
#include "TestEnv.h"
#include "support/MainThread.h"
#include "support/ScanFolder.h"

namespace {
void Touch(const QString& path) {
  // The parent folders are created first because QFile::open does not create missing directories.
  // Opening for writing then leaves an empty file, which is all the walk needs.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  file.open(QIODevice::WriteOnly);
}

// root/2024 01/{a.m4a, B.M4A, .oculto.m4a, nota.txt, sub/c.m4a, omitida/d.m4a, bucle -> root}
QString MakeTree() {
  const QString root = TestEnv::NewTempFolder(QStringLiteral("scan"));
  for (const char* name : {"2024 01/a.m4a", "2024 01/B.M4A", "2024 01/.oculto.m4a", "2024 01/nota.txt",
                           "2024 01/sinext", "2024 01/sub/c.m4a", "2024 01/omitida/d.m4a"})
    Touch(root + u'/' + QString::fromUtf8(name));
  // The link points at the root itself, so a walk that followed links blindly would never end; the
  // tests rely on it to show that each folder is walked once.
  QFile::link(root, root + QStringLiteral("/2024 01/bucle"));
  return root;
}

QStringList Relative(const QString& root, QStringList paths) {
  // Drops the root and its separator. For example, with root "/tmp/scan" (9 characters),
  // "/tmp/scan/2024 01/a.m4a" becomes "2024 01/a.m4a".
  for (QString& p : paths) p = p.mid(root.size() + 1);
  // Sorting makes the comparison independent of the order in which the walk reports entries.
  paths.sort();
  return paths;
}
}  // namespace

TEST(ScanFolder, ExtensionsRecursionExclusionsAndLinkLoops) {
  const QString root = MakeTree();
  // Case 1: ".m4a" matches "B.M4A" and the hidden file, and an exclusion written "OMITIDA" still
  // drops "omitida". Case 2: without recursion the root holds no files, so nothing is reported.
  // Case 3: an empty filter takes every file, including "sinext".
  struct Case {
    QString extensions;
    bool recurse;
    QStringList excluded;
    QStringList files;
  } cases[] = {
      {QStringLiteral(".m4a"),
       true,
       {root + QStringLiteral("/2024 01/OMITIDA")},
       {QStringLiteral("2024 01/.oculto.m4a"), QStringLiteral("2024 01/B.M4A"),
        QStringLiteral("2024 01/a.m4a"), QStringLiteral("2024 01/sub/c.m4a")}},
      {QStringLiteral(".txt; .M4A"), false, {}, {}},
      {QString(),
       true,
       {root + QStringLiteral("/2024 01/sub"), root + QStringLiteral("/2024 01/omitida")},
       {QStringLiteral("2024 01/.oculto.m4a"), QStringLiteral("2024 01/B.M4A"),
        QStringLiteral("2024 01/a.m4a"), QStringLiteral("2024 01/nota.txt"),
        QStringLiteral("2024 01/sinext")}},
  };
  for (const Case& c : cases) {
    QStringList files, folders;
    ScanFolder(
        root, c.extensions, c.recurse, [&](const QString& f) { files << f; },
        [&](const QString& f) { folders << f; }, c.excluded);
    // The filter text is streamed so a failure names the case that broke.
    EXPECT_EQ(Relative(root, files), c.files) << c.extensions.toStdString();
    // Even without recursion the direct subfolder is still announced to the folder callback.
    EXPECT_TRUE(folders.contains(root + QStringLiteral("/2024 01")));
  }
}

TEST(ScanFolder, LinkedFoldersAreWalkedOnce) {
  const QString root = MakeTree();
  QStringList folders;
  // An empty file callback is passed because only the folders matter here.
  ScanFolder(root + QStringLiteral("/2024 01"), QStringLiteral(".m4a"), true, {},
             [&](const QString& f) { folders << f; });
  // "bucle" leads to the root, whose "2024 01" is announced but not walked a second time.
  EXPECT_EQ(Relative(root, folders),
            (QStringList{QStringLiteral("2024 01/bucle"), QStringLiteral("2024 01/bucle/2024 01"),
                         QStringLiteral("2024 01/omitida"), QStringLiteral("2024 01/sub")}));
}

TEST(ScanFolder, CallbackExceptionReachesTheCaller) {
  const QString root = MakeTree();
  int calls = 0;
  EXPECT_THROW(ScanFolder(root, QStringLiteral(".m4a"), true,
                          [&](const QString&) {
                            ++calls;
                            throw std::runtime_error("alto");
                          }),
               std::runtime_error);
  // A count of one shows the walk stopped at the first throw instead of swallowing it and carrying
  // on.
  EXPECT_EQ(calls, 1);
}

TEST(ScanFolder, StopsWhenTheProgramIsClosing) {
  const QString root = MakeTree();
  QStringList files;
  ScanFolder(root, QString(), true, [&](const QString& f) {
    files << f;
    // Setting the flag from inside the first callback makes the walk return after that file.
    SetProgramClosing(true);
  });
  // The flag is process-wide, so it is cleared before any later test runs.
  SetProgramClosing(false);
  EXPECT_EQ(files.size(), 1);
}
