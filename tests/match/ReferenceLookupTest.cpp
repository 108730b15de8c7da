/*
 * Checks how FindReference picks the reference audio for a logged airing from two sources. It
 * first maps the booth's logged Windows path through pathMap entries of the form "windows
 * prefix=local prefix", ignoring case and slash direction. Failing that, it looks for a file named
 * by the key in sources_.folder, trimming it and ignoring case, and it refuses keys holding
 * wildcards or path parts. An unknown key or empty sources gives an empty string, and
 * PathMapEntryError rejects entries missing either side.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestEnv.h"
#include "match/ReferenceLookup.h"

namespace {
// Creates an empty file at path, making its folders first, and returns the path so it can be kept
// for comparisons.
QString Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) ADD_FAILURE() << path.toStdString();
  return path;
}

class ReferenceLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = TestEnv::NewTempFolder(QStringLiteral("referencias"));
    mounted_ = Touch(root_ + QStringLiteral("/cabina/Comerciales/spot0001.mp3"));
    byKey_ = Touch(root_ + QStringLiteral("/claves/A123.wav"));
    // A name that only extends A123 exists too, so a lookup for A123 must take the exact name and
    // not a prefix match.
    Touch(root_ + QStringLiteral("/claves/A1234.wav"));
    sources_.folder = root_ + QStringLiteral("/claves");
    sources_.pathMap = {QStringLiteral("E:\\OTRO\\=") + root_ + QStringLiteral("/nada"),
                        QStringLiteral("d:\\audio\\=") + root_ + QStringLiteral("/cabina/")};
  }
  QString root_, mounted_, byKey_;
  TReferenceSources sources_;
};

TEST_F(ReferenceLookup, ABoothsWindowsPathIsMappedIgnoringCaseAndSlashes) {
  // Both uppercase backslashes and mixed-case forward slashes must land on the same mounted file.
  for (const QString& logged : {QStringLiteral("D:\\AUDIO\\COMERCIALES\\SPOT0001.MP3"),
                                QStringLiteral("D:/Audio/comerciales/Spot0001.mp3")})
    EXPECT_EQ(FindReference(sources_, logged, QStringLiteral("A123")), mounted_) << logged.toStdString();
}

TEST_F(ReferenceLookup, WithoutTheBoothsFileTheKeyIsLookedForInTheFolder) {
  EXPECT_EQ(
      FindReference(sources_, QStringLiteral("D:\\AUDIO\\COMERCIALES\\FALTA.MP3"), QStringLiteral("A123")),
      byKey_);
  EXPECT_EQ(FindReference(sources_, QString(), QStringLiteral("a123")), byKey_);
  // A logged path that maps nowhere falls back to the key, which is matched after trimming spaces
  // and ignoring case.
  EXPECT_EQ(FindReference(sources_, QStringLiteral("C:\\SIN\\MAPA.MP3"), QStringLiteral(" A123 ")), byKey_);
}

TEST_F(ReferenceLookup, NothingIsFoundForAnUnknownOrUnusableKey) {
  // Wildcards, a relative path and an empty key must all find nothing, even though A123.wav exists
  // beside them.
  for (const QString& key : {QStringLiteral("B9"), QStringLiteral("A12*"), QStringLiteral("../claves/A123"),
                             QStringLiteral("A1?3"), QString()})
    EXPECT_EQ(FindReference(sources_, QString(), key), QString()) << key.toStdString();
  // Default sources, with no folder and no path map, find nothing even for a path that maps in the
  // fixture.
  EXPECT_EQ(FindReference(TReferenceSources{}, QStringLiteral("D:\\AUDIO\\COMERCIALES\\SPOT0001.MP3"),
                          QStringLiteral("A123")),
            QString());
}

TEST(ReferencePathMap, EntriesNeedBothSides) {
  // A valid entry gives an empty error; an entry without '=', with nothing before it, or with only
  // spaces after it gives a message.
  EXPECT_EQ(PathMapEntryError(QStringLiteral("D:\\AUDIO\\=/mnt/audio/")), QString());
  for (const QString& entry :
       {QStringLiteral("D:\\AUDIO\\"), QStringLiteral("=/mnt/audio"), QStringLiteral("D:\\AUDIO\\=  ")})
    EXPECT_FALSE(PathMapEntryError(entry).isEmpty()) << entry.toStdString();
}
}  // namespace
