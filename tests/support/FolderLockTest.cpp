// The folder lock: exclusive between holders, and released by the system when its holder dies.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "TestEnv.h"
#include "support/FolderLock.h"

TEST(FolderLock, OneHolderAtATime) {
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("lock"));
  {
    TFolderLock first(folder);
    ASSERT_TRUE(first.Acquire(0));
    TFolderLock second(folder);
    EXPECT_FALSE(second.Acquire(300));
  }
  TFolderLock again(folder);
  EXPECT_TRUE(again.Acquire(0));
  EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(TFolderLock::FileName())));
}

TEST(FolderLock, AHolderThatIsKilledReleasesIt) {
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("lock"));
  // Another process takes the same lock the same way, says so, and holds it until it is killed.
  QProcess holder;
  holder.start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                           QStringLiteral("import fcntl, sys, time\n"
                                                          "f = open(sys.argv[1], 'a')\n"
                                                          "fcntl.flock(f, fcntl.LOCK_EX)\n"
                                                          "print('held', flush=True)\n"
                                                          "time.sleep(600)\n"),
                                           QDir(folder).filePath(TFolderLock::FileName())});
  ASSERT_TRUE(holder.waitForReadyRead(60000));
  ASSERT_EQ(holder.readAll().trimmed(), "held");
  TFolderLock lock(folder);
  EXPECT_FALSE(lock.Acquire(300));
  holder.kill();
  holder.waitForFinished();
  EXPECT_TRUE(lock.Acquire(0));
}
