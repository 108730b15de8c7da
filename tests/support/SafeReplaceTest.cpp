// Temporary names beside a file, their owner's process id, and the rename that replaces a file whole.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "TestEnv.h"
#include "support/SafeReplace.h"

namespace {
// ASSERT_TRUE returns only from this helper; the file is closed when it goes out of scope.
void Write(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// Gives an empty result when the file cannot be opened, so a missing file reads like an empty one.
QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

// Two calls for one target give distinct names; each is hidden by a leading dot, lies in the
// target's folder and holds the target's name, then this process id and a hyphen, and keeps the
// extension after .tmp, or ends in .tmp when there is none.
TEST(SafeReplace, TemporaryNamesLieBesideTheTargetAndNameTheirWriter) {
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("replace"));
  const QString target = folder + QStringLiteral("/Norte_20231116_101530.m4a");
  const QString first = TemporarySiblingName(target);
  const QString second = TemporarySiblingName(target);
  EXPECT_NE(first, second);
  const QString pid = QString::number(QCoreApplication::applicationPid());
  EXPECT_EQ(QFileInfo(first).path(), folder);
  EXPECT_TRUE(QFileInfo(first).fileName().startsWith(".Norte_20231116_101530.m4a." + pid + "-"));
  EXPECT_TRUE(first.endsWith(QStringLiteral(".tmp.m4a")));
  EXPECT_EQ(TemporarySiblingOwner(QFileInfo(first).fileName()), QCoreApplication::applicationPid());
  EXPECT_TRUE(
      QFileInfo(TemporarySiblingName(folder + QStringLiteral("/sin extension"))).fileName().endsWith(".tmp"));
  // Each of these names reads as owner 0: the plain target, a bare dotfile, text after the
  // extension, a non-numeric id, no leading dot, or a different suffix.
  for (const char* other : {"Norte_20231116_101530.m4a", ".oculto", ".a.m4a.12-3.tmp.m4a.99.partial",
                            ".a.m4a.x-3.tmp.m4a", "a.m4a.12-3.tmp.m4a", ".a.m4a.anterior"})
    EXPECT_EQ(TemporarySiblingOwner(QString::fromUtf8(other)), 0) << other;
}

// On success the temporary is gone and the target holds its content; a missing source fails with a
// reason, and the target keeps its content.
TEST(SafeReplace, ReplaceSwapsTheWholeFileAndKeepsTheTargetWhenItCannot) {
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("replace"));
  const QString target = folder + QStringLiteral("/clip.m4a");
  const QString temporary = TemporarySiblingName(target);
  Write(target, "earlier");
  Write(temporary, "new");
  QString reason;
  EXPECT_TRUE(ReplaceFile(temporary, target, reason)) << reason.toStdString();
  EXPECT_EQ(Read(target), "new");
  EXPECT_FALSE(QFileInfo::exists(temporary));

  EXPECT_FALSE(ReplaceFile(folder + QStringLiteral("/falta.m4a"), target, reason));
  EXPECT_FALSE(reason.isEmpty());
  EXPECT_EQ(Read(target), "new");
}

TEST(SafeReplace, ProcessesThatEndedAreToldFromLiveOnes) {
  EXPECT_TRUE(ProcessIsAlive(QCoreApplication::applicationPid()));
  QProcess ended;
  // Runs a process that exits at once; if its id already reads 0 after finishing, 999999 is
  // checked instead, and id 0 is never alive.
  ended.start(QStringLiteral("true"), {});
  ASSERT_TRUE(ended.waitForFinished());
  EXPECT_FALSE(ProcessIsAlive(ended.processId() ? ended.processId() : 999999));
  EXPECT_FALSE(ProcessIsAlive(0));
}

// Both ways of creating a new file refuse an existing target; a refused temporary stays where it
// is.
TEST(SafeReplace, ANewFileNeverTakesTheNameOfAnExistingOne) {
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("replace"));
  const QString target = folder + QStringLiteral("/clarigos_20231116_101530.json");
  QString reason;
  EXPECT_TRUE(WriteNewFile(target, "first", reason)) << reason.toStdString();
  EXPECT_FALSE(WriteNewFile(target, "second", reason));
  EXPECT_EQ(reason, QStringLiteral("ya existe"));
  EXPECT_EQ(Read(target), "first");
  const QString temporary = TemporarySiblingName(target);
  Write(temporary, "third");
  EXPECT_FALSE(PlaceNewFile(temporary, target, reason));
  EXPECT_EQ(Read(target), "first");
  EXPECT_EQ(Read(temporary), "third") << "what could not be placed stays where it was";
  // Hidden entries are included so the dot-named temporary is counted: target plus temporary makes
  // 2.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
  const QString other = folder + QStringLiteral("/otro.json");
  EXPECT_TRUE(PlaceNewFile(temporary, other, reason)) << reason.toStdString();
  EXPECT_EQ(Read(other), "third");
  EXPECT_FALSE(QFileInfo::exists(temporary));
}

// Numbering starts at _2 before the extension, and names with the listed extensions also count as
// taken: with _2.pdf present, _3 is chosen, while without the list _2 is still free.
TEST(SafeReplace, AnUnusedNameGetsTheFirstFreeNumber) {
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("unused"));
  const QString json = folder + QStringLiteral("/clarigos_20231116_101530.json");
  EXPECT_EQ(UnusedFileName(json, {".pdf"}), json);
  Write(json, "{}");
  EXPECT_EQ(UnusedFileName(json, {".pdf"}), folder + QStringLiteral("/clarigos_20231116_101530_2.json"));
  // A pair's other file takes the name as well.
  Write(folder + QStringLiteral("/clarigos_20231116_101530_2.pdf"), "%PDF");
  EXPECT_EQ(UnusedFileName(json, {".pdf"}), folder + QStringLiteral("/clarigos_20231116_101530_3.json"));
  EXPECT_EQ(UnusedFileName(json), folder + QStringLiteral("/clarigos_20231116_101530_2.json"));
}
